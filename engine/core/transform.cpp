/*
 * World values are worked out from local ones: the getters combine them up the parent chain, and
 * the world setters convert into the parent's space and store the result as local. The world
 * matrix is cached on first request, and a change to the local values has to end in Moved(), which
 * drops that cache here and below. Rotation and scale walk the chain without the cache.
 * Reparenting and the order of root objects go through the engine, since a root has no parent
 * whose child list could hold it.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace engine {

namespace {
template <class T>
void MoveWithin(std::vector<T*>& list, T* item, int index) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped after the erase, so the largest index is the end of the shortened list: with four
    // items, 1 << 30 becomes 3 and the item goes last, while a negative index puts it first.
    const int at = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + at, item);
}
}  // namespace

Vec3 Transform::Position() const {
    return parent_ ? Vec3(parent_->LocalToWorldMatrix() * Vec4(localPosition_, 1.0f))
                   : localPosition_;
}

void Transform::SetPosition(const Vec3& p) {
    localPosition_ = parent_ ? Vec3(parent_->WorldToLocalMatrix() * Vec4(p, 1.0f)) : p;
    Moved();
}

Quat Transform::Rotation() const {
    return parent_ ? glm::normalize(parent_->Rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(const Quat& q) {
    // World rotation is parent * local, so the parent's inverse has to stand on the left to leave
    // the local part.
    localRotation_ =
        glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * q : glm::normalize(q));
    Moved();
}

Vec3 Transform::LossyScale() const {
    return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

Mat4 Transform::LocalMatrix() const {
    // Built as translation * rotation * scale, so a point is scaled first, then turned, then
    // moved.
    Mat4 m = glm::translate(Mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

Mat4 Transform::LocalToWorldMatrix() const {
    if (!worldKnown_) {
        // Asking the parent first caches its matrix too, so a known matrix has known ones all the
        // way up. Moved() relies on that when it stops early.
        world_ = parent_ ? parent_->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
        worldKnown_ = true;
    }
    return world_;
}

void Transform::Moved() {
    if (!worldKnown_) return;
    worldKnown_ = false;
    for (Transform* child : children_) child->Moved();
}

Mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

Vec3 Transform::TransformPoint(const Vec3& p) const {
    return Vec3(LocalToWorldMatrix() * Vec4(p, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    return Vec3(WorldToLocalMatrix() * Vec4(p, 1.0f));
}

Vec3 Transform::TransformDirection(const Vec3& d) const { return Rotation() * d; }

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    // A zero axis gives no direction to turn about, so nothing changes.
    if (glm::length(axis) <= 0.0f) return;
    const Quat turn = AngleAxis(degrees, axis);
    // The offset from the point is turned and added back: at (3,0,0), half a turn about y through
    // (1,0,0) makes (2,0,0) into (-2,0,0) and lands at (-1,0,0).
    SetPosition(point + turn * (Position() - point));
    SetRotation(turn * Rotation());
}

void Transform::Rotate(const Vec3& eulerDegrees) {
    localRotation_ = glm::normalize(localRotation_ * QuatFromEuler(eulerDegrees));
    Moved();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Moving under itself or a descendant would close a loop, and the walks up the parents would
    // never end.
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this))) return;
    // Read before the move, because afterwards these would be derived from the new parent.
    const Vec3 worldPosition = Position();
    const Quat worldRotation = Rotation();
    const Vec3 worldScale = LossyScale();
    const bool wasActive = owner_.ActiveInHierarchy();
    owner_.GetEngine().Reparent(owner_, parent);
    owner_.RefreshActiveInHierarchy();
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        const Vec3 parentScale = parent_ ? parent_->LossyScale() : Vec3(1.0f);
        // Divides per axis: world scale 6 under a parent of 2 gives local 3. Under a parent scale
        // of 0 no local value can restore it, so the world scale is stored undivided.
        localScale_ = Vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                           parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                           parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z);
        Moved();
    }
    owner_.engine_.OnActiveChanged(owner_, wasActive);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view name) const {
    const auto slash = name.find('/');
    const std::string_view head = name.substr(0, slash);
    for (Transform* child : children_) {
        if (child->owner_.Name() == head) {
            // The first child with the name decides: for "a/b", if the first "a" has no "b", a
            // later sibling "a" is not tried.
            return slash == std::string_view::npos ? child : child->Find(name.substr(slash + 1));
        }
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        const auto& roots = owner_.GetEngine().RootListOf(owner_);
        auto it = std::find(roots.begin(), roots.end(), &owner_);
        return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
    }
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        auto& roots = owner_.GetEngine().RootListOf(owner_);
        MoveWithin(roots, &owner_, index);
        return;
    }
    MoveWithin(parent_->children_, this, index);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // Starts at this transform itself, so it counts as its own child.
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

}  // namespace engine
