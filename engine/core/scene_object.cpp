/*
 * Keeps a scene node's handles, cached active flag and component list in step with its life.
 * Changes to the flag and new components are reported to the engine once the node's own state is
 * up to date.
 */
#include "engine/core/scene_object.h"

#include "engine/core/engine.h"

namespace engine {

SceneObject::SceneObject(Engine& engine, std::string name, int id)
    : engine_(engine), name_(std::move(name)), id_(id), transform_(*this) {}

SceneObject::~SceneObject() { EndLife(); }

const std::shared_ptr<LifeAnchor>& SceneObject::Anchor() const {
    // An anchor first asked for after EndLife starts out dead.
    if (!anchor_) anchor_ = std::make_shared<LifeAnchor>(LifeAnchor{!lifeEnded_});
    return anchor_;
}

void SceneObject::EndLife() {
    lifeEnded_ = true;
    if (anchor_) anchor_->alive = false;
}

void SceneObject::RefreshActiveInHierarchy() {
    const Transform* parent = transform_.Parent();
    // Set before the children are visited, because each child reads its parent's cached flag.
    activeInHierarchy_ = activeSelf_ && (!parent || parent->Object().activeInHierarchy_);
    for (Transform* child : transform_.Children()) child->Object().RefreshActiveInHierarchy();
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Read before the refresh overwrites the cached flag, so the engine can tell a real change
    // from one hidden by an inactive ancestor.
    const bool wasActive = ActiveInHierarchy();
    activeSelf_ = active;
    RefreshActiveInHierarchy();
    engine_.OnActiveChanged(*this, wasActive);
}

std::string SceneObject::Path() const {
    std::string path = name_;
    for (const Transform* t = transform_.Parent(); t; t = t->Parent()) {
        path = t->Object().Name() + "/" + path;
    }
    return path;
}

bool SceneObject::IsPersistent() const {
    const Transform* t = &transform_;
    while (t->Parent()) t = t->Parent();
    // Only the topmost ancestor's flag counts.
    return t->Object().persistent_;
}

Component* SceneObject::AddClonedComponent(const Component& source) {
    auto copy = source.Clone();
    Component* raw = copy.get();
    Attach(std::move(copy));
    return raw;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    component->owner_ = this;
    // Taken before the move, which leaves the pointer null.
    Component& ref = *component;
    components_.push_back(std::move(component));
    engine_.OnComponentAttached(ref);
}

}  // namespace engine
