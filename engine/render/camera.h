// The scene's eye: perspective or orthographic projection from a left-handed frame (the
// camera looks along its own +z, x right, y up) onto the screen, whose pixels count from the
// bottom-left corner. Screen size comes from engine::Screen (the window's drawable size).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"

namespace engine {

class Camera : public ComponentOf<Camera> {
public:
    enum class Projection { PERSPECTIVE, ORTHOGRAPHIC };
    enum class ClearMode { SOLID_COLOR, DEPTH_ONLY, NOTHING };

    // A line from the camera through a screen point.
    struct Ray {
        Vec3 origin;
        Vec3 direction;  // unit length
    };

    Camera();
    Camera(const Camera& other);
    ~Camera() override;

    Projection projection = Projection::PERSPECTIVE;
    // Vertical field of view in degrees (perspective).
    float fieldOfView = 60.0f;
    // Half the visible height in world units (orthographic).
    float orthographicSize = 5.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    ClearMode clearMode = ClearMode::SOLID_COLOR;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    // Cameras draw in increasing depth; the one drawn last ends on top.
    int depth = 0;
    // Objects on layers outside the mask are not drawn by this camera.
    std::uint32_t cullingMask = Layers::ALL;

    // The first active, enabled camera on an object tagged "MainCamera"; nullptr when none.
    static Camera* Main();
    // Every active, enabled camera, ordered by depth (then creation).
    static std::vector<Camera*> AllActive();

    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    // World to camera space (camera at the origin looking along +z).
    Mat4 ViewMatrix() const;
    // Camera space to clip space with OpenGL's depth range (-1..1); no handedness flip.
    Mat4 ProjectionMatrix() const;
    Mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

    // Screen pixels (x, y) and a depth in world units along the camera's forward axis, to a
    // world point.
    Vec3 ScreenToWorldPoint(const Vec3& screenPixelsAndDepth) const;
    // World point to screen pixels (x, y) and its depth along the camera's forward axis;
    // a negative depth means the point lies behind the camera.
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    // Ray from the camera (the near plane for perspective) through a screen point.
    Ray ScreenPointToRay(const Vec2& screenPixels) const;

private:
    // Camera-space point seen at the screen point at that depth.
    Vec3 ScreenToCameraSpace(const Vec3& screenPixelsAndDepth) const;
};

}  // namespace engine
