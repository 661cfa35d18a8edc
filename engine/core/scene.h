// One loaded scene: its root objects in order and the systems that serve it (the physics
// world, the pointer router, ...). Systems are made on first use and go with the scene.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/key.h"
#include "engine/core/pointer_event.h"

namespace engine {

class SceneObject;

// A per-scene service driven by the frame loop.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual void OnFrame() {}
    virtual void OnFixedStep() {}
    // The scene is being unloaded: its objects go next, then its systems. A system can let go
    // of everything at once here instead of object by object.
    virtual void OnSceneUnload() {}
    // True when the event was taken; later systems do not see it.
    virtual bool OnPointer(const PointerEvent&) { return false; }
    // A key or stick event, after the engine's Input() has taken it in. True when taken.
    virtual bool OnKey(const KeyEvent&) { return false; }
};

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& Name() const { return name_; }
    const std::vector<SceneObject*>& Roots() const { return roots_; }

    template <class T>
    T& GetSystem() {
        if (T* found = FindSystem<T>()) return *found;
        auto system = std::make_unique<T>();
        T& ref = *system;
        systems_.push_back({std::type_index(typeid(T)), std::move(system)});
        return ref;
    }
    template <class T>
    T* FindSystem() const {
        for (const auto& entry : systems_) {
            if (entry.type == std::type_index(typeid(T))) return static_cast<T*>(entry.system.get());
        }
        return nullptr;
    }
    template <class F>
    void ForEachSystem(F&& f) {
        // Systems made while iterating are visited too.
        for (std::size_t i = 0; i < systems_.size(); ++i) f(*systems_[i].system);
    }
    void DestroySystems() { systems_.clear(); }

private:
    friend class Engine;
    struct SystemEntry {
        std::type_index type;
        std::unique_ptr<SceneSystem> system;
    };
    std::string name_;
    std::vector<SceneObject*> roots_;
    std::vector<SystemEntry> systems_;
};

using SceneBuilder = std::function<void(Scene&)>;

}  // namespace engine
