// Cameras keep a registry of themselves (constructed, not yet destroyed) so that Main() does
// not walk the scene; it filters by activity and tag at each call.
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>  // for perspectiveLH_NO, orthoLH_NO

#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace engine {

namespace {
// The vector is built on first use, so a camera constructed during static initialisation still
// finds it ready. Nothing locks it, so cameras must not be created, destroyed or listed on two
// threads at once.
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}

// The object test comes first and short-circuits, so Main() can call Object() on whatever passes.
bool IsLive(const Camera& camera) { return camera.HasObject() && camera.IsActiveAndEnabled(); }
}  // namespace

Camera::Camera() { Registry().push_back(this); }

// Written by hand because an implicit copy would take the fields but never enter the registry, and
// Main() and AllActive() would miss it. A field added to the class must be added to this list too,
// or copies fall back to its default.
Camera::Camera(const Camera& other)
    : ComponentOf<Camera>(other),
      projection(other.projection),
      fieldOfView(other.fieldOfView),
      orthographicSize(other.orthographicSize),
      nearClipPlane(other.nearClipPlane),
      farClipPlane(other.farClipPlane),
      clearMode(other.clearMode),
      backgroundColor(other.backgroundColor),
      depth(other.depth),
      cullingMask(other.cullingMask) {
    Registry().push_back(this);
}

// Removing the pointer here keeps the registry free of dangling entries; the remaining cameras
// keep their order, which both lookups rely on.
Camera::~Camera() {
    auto& cameras = Registry();
    cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
}

// The walk follows registration order, so of two live tagged cameras the earlier one wins,
// whatever their depth.
Camera* Camera::Main() {
    for (Camera* camera : Registry()) {
        if (IsLive(*camera) && camera->Object().CompareTag("MainCamera")) return camera;
    }
    return nullptr;
}

std::vector<Camera*> Camera::AllActive() {
    std::vector<Camera*> found;
    for (Camera* camera : Registry()) {
        if (IsLive(*camera)) found.push_back(camera);
    }
    // The sort must be stable to keep registration order among equal depths: A, B, C with depths
    // 1, 0, 1 come out as B, A, C. The list is a snapshot of unowned pointers, so it must not
    // outlive the cameras in it.
    std::stable_sort(found.begin(), found.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return found;
}

// The floor of 1 keeps the divisions by width and height here finite when the screen size is zero.
int Camera::PixelWidth() const { return std::max(Screen::width, 1); }
int Camera::PixelHeight() const { return std::max(Screen::height, 1); }
float Camera::Aspect() const {
    return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

Mat4 Camera::ViewMatrix() const {
    // Scale on the camera's object is ignored, so that the view is a rigid motion.
    const Transform& t = GetTransform();
    // The product rotates first, then moves; its inverse takes a world point into the camera's
    // frame. An unrotated camera at z = -10 sees the world point z = 5 at depth 15.
    const Mat4 cameraToWorld =
        glm::translate(Mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::inverse(cameraToWorld);
}

Mat4 Camera::ProjectionMatrix() const {
    if (projection == Projection::ORTHOGRAPHIC) {
        const float h = orthographicSize;
        // The size fixes the height and the aspect ratio gives the width: size 5 on a 1920 x 1080
        // screen shows 10 units vertically and about 17.8 horizontally.
        const float w = h * Aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), Aspect(), nearClipPlane, farClipPlane);
}

Vec3 Camera::ScreenToCameraSpace(const Vec3& s) const {
    // Maps pixels 0..width to -1..1: x = 600 on an 800-pixel screen gives 0.5, halfway from the
    // centre to the right edge.
    const float ndcX = 2.0f * s.x / static_cast<float>(PixelWidth()) - 1.0f;
    const float ndcY = 2.0f * s.y / static_cast<float>(PixelHeight()) - 1.0f;
    float halfHeight = orthographicSize;
    if (projection == Projection::PERSPECTIVE) {
        // In perspective the visible half height grows with depth: at 60 degrees and depth 10 it
        // is 10 * tan(30), about 5.77 units. At depth 0 every pixel maps to the camera's own
        // position.
        halfHeight = s.z * std::tan(glm::radians(fieldOfView) * 0.5f);
    }
    return {ndcX * halfHeight * Aspect(), ndcY * halfHeight, s.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screenPixelsAndDepth) const {
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * ScreenToCameraSpace(screenPixelsAndDepth);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Transform& t = GetTransform();
    // Undoes ScreenToWorldPoint in reverse order, position first and then rotation. Object scale
    // is left out of both, as in ViewMatrix().
    const Vec3 c = glm::inverse(t.Rotation()) * (world - t.Position());
    float halfHeight = orthographicSize;
    if (projection == Projection::PERSPECTIVE) {
        halfHeight = c.z * std::tan(glm::radians(fieldOfView) * 0.5f);
        // A point in the camera's plane has no screen position; keep the numbers finite.
        if (std::abs(halfHeight) < 1e-12f) halfHeight = halfHeight < 0.0f ? -1e-12f : 1e-12f;
    }
    // Behind a perspective camera halfHeight is negative, which mirrors x and y through the
    // centre. Such a point can still land within the screen's bounds, so check the sign of the
    // returned z first.
    const float ndcX = c.x / (halfHeight * Aspect());
    const float ndcY = c.y / halfHeight;
    return {(ndcX + 1.0f) * 0.5f * static_cast<float>(PixelWidth()),
            (ndcY + 1.0f) * 0.5f * static_cast<float>(PixelHeight()), c.z};
}

Camera::Ray Camera::ScreenPointToRay(const Vec2& screenPixels) const {
    const Transform& t = GetTransform();
    if (projection == Projection::ORTHOGRAPHIC) {
        // Orthographic rays are parallel: the pixel shifts only the origin on the near plane,
        // never the direction.
        return {ScreenToWorldPoint({screenPixels.x, screenPixels.y, nearClipPlane}), t.Forward()};
    }
    const Vec3 nearPoint = ScreenToWorldPoint({screenPixels.x, screenPixels.y, nearClipPlane});
    // The direction comes from the camera's position to the near point, so nearClipPlane must not
    // be 0 here: the two would coincide and leave no vector to normalise.
    return {nearPoint, glm::normalize(nearPoint - t.Position())};
}

}  // namespace engine
