// Weak handles to scene objects and components. A handle turns false once its target has
// been destroyed (at the end of the frame in which Destroy was asked for), so code that keeps
// a handle across frames can always ask whether the target still exists.
#pragma once

#include <memory>

namespace engine {

class SceneObject;
class Component;

// Shared between a target and every handle to it; the target clears it when it goes away.
struct LifeAnchor {
    bool alive = true;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // T is SceneObject or a Component type; both hand out their anchor.
    Ref(T* target) : target_(target) {
        if (target_) anchor_ = target_->Anchor();
    }

    T* Get() const { return anchor_ && anchor_->alive ? target_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    void Reset() {
        anchor_.reset();
        target_ = nullptr;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    std::shared_ptr<LifeAnchor> anchor_;
    T* target_ = nullptr;
};

using ObjectRef = Ref<SceneObject>;

}  // namespace engine
