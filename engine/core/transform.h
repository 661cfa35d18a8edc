// Position, rotation and scale of a scene object relative to its parent, and the object's
// place among its parent's ordered children. World values are derived from the parent chain.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return owner_; }

    // Local values.
    const Vec3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& p) {
        localPosition_ = p;
        Moved();
    }
    const Quat& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q) {
        localRotation_ = glm::normalize(q);
        Moved();
    }
    Vec3 LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetLocalEulerAngles(const Vec3& e) {
        localRotation_ = QuatFromEuler(e);
        Moved();
    }
    const Vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const Vec3& s) {
        localScale_ = s;
        Moved();
    }

    // World values.
    Vec3 Position() const;
    void SetPosition(const Vec3& p);
    Quat Rotation() const;
    void SetRotation(const Quat& q);
    Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
    void SetEulerAngles(const Vec3& e) { SetRotation(QuatFromEuler(e)); }
    // World scale, ignoring the skew that rotated, unevenly scaled parents would add.
    Vec3 LossyScale() const;

    Mat4 LocalMatrix() const;
    Mat4 LocalToWorldMatrix() const;
    Mat4 WorldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const;

    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }

    // Turns the object by `degrees` about the line through `point` along `axis`: both its
    // position and its orientation turn.
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    // Turns by Euler angles in the object's own frame.
    void Rotate(const Vec3& eulerDegrees);
    void Translate(const Vec3& worldOffset) { SetPosition(Position() + worldOffset); }

    // Hierarchy.
    Transform* Parent() const { return parent_; }
    // Moves the object under a new parent (nullptr: the scene root). With worldPositionStays
    // its world position, rotation and scale are kept; otherwise its local values are.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return children_; }
    // Direct child by name, inactive children included; a name with "/" walks several levels.
    Transform* Find(std::string_view name) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    bool IsChildOf(const Transform& ancestor) const;
    Transform& Root();

private:
    friend class SceneObject;
    friend class Engine;

    // The local values or the parent changed: the world matrix, kept since it was last worked
    // out, is worked out anew, here and below. Where it is not known, it is not known below
    // either, so a second change stops at once.
    void Moved();

    SceneObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_ = IDENTITY_ROTATION;
    Vec3 localScale_{1.0f};
    // Asked for many times a frame (drawing, physics, game code), changed far less often.
    mutable Mat4 world_{1.0f};
    mutable bool worldKnown_ = false;
};

}  // namespace engine
