// A named node of the scene: tag, layer, active flag, transform and ordered components.
// Objects are owned by the engine; keep an ObjectRef to hold one across frames.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/core/transform.h"

namespace engine {

class Engine;

class SceneObject {
public:
    SceneObject(Engine& engine, std::string name, int id);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    int Id() const { return id_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool ActiveSelf() const { return activeSelf_; }
    // Kept up to date on every change of an object's or an ancestor's flag and on reparenting,
    // so the per-frame loops read a flag instead of walking up the parents.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }
    Transform* Parent() const { return transform_.Parent(); }
    // Path from the scene root, "A/B/C".
    std::string Path() const;

    Engine& GetEngine() const { return engine_; }
    // True once Destroy was asked for (the object goes away at the end of the frame).
    bool IsDestroyRequested() const { return destroyRequested_; }
    bool IsPersistent() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    Component* AddClonedComponent(const Component& source);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) found.push_back(t);
        }
        return found;
    }
    // Depth first from this object; inactive objects are skipped unless asked for.
    template <class T>
    T* FindComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.Children()) {
            if (T* t = child->Object().template FindComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren<T>(found, includeInactive);
        return found;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Made on first use: most objects are never referred to by a handle.
    const std::shared_ptr<LifeAnchor>& Anchor() const;
    ObjectRef Ref() { return ObjectRef(this); }

private:
    friend class Engine;
    friend class Transform;

    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (T* t : GetComponents<T>()) found.push_back(t);
        for (Transform* child : transform_.Children()) {
            child->Object().template CollectInChildren<T>(found, includeInactive);
        }
    }
    void Attach(std::unique_ptr<Component> component);
    // Turns every handle to this object false, and those made from now on too.
    void EndLife();
    // Recomputes the cached flag of this object and its descendants from their own flags.
    void RefreshActiveInHierarchy();

    Engine& engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    int id_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
    bool persistent_ = false;
    bool lifeEnded_ = false;
    // Before the components, so that it outlives them: a component's destructor may still take
    // a handle to its object (which then reads false).
    mutable std::shared_ptr<LifeAnchor> anchor_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return owner_ ? owner_->GetComponent<T>() : nullptr;
}

}  // namespace engine
