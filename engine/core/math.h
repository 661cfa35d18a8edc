// Vector, rotation and colour types of the engine, with the conventions every game relies on:
// left-handed, x right, y up, z away from the viewer; a positive angle about +z turns +x
// toward +y; Euler angles in degrees are applied z, then x, then y.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// RGBA, each channel 0..1.
using Color = glm::vec4;

namespace colors {
inline constexpr Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color BLACK{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color CLEAR{0.0f, 0.0f, 0.0f, 0.0f};
}  // namespace colors

inline constexpr Quat IDENTITY_ROTATION{1.0f, 0.0f, 0.0f, 0.0f};

// Rotation from Euler angles in degrees, applied z first, then x, then y.
Quat QuatFromEuler(const Vec3& eulerDegrees);

// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 EulerFromQuat(const Quat& rotation);

// Rotation of `degrees` about `axis` (any length but zero).
Quat AngleAxis(float degrees, const Vec3& axis);

// Unsigned angle in degrees between two vectors; 0 when either is zero.
float AngleBetween(const Vec3& a, const Vec3& b);

// Reflection of `direction` about a surface with the given normal.
Vec3 Reflect(const Vec3& direction, const Vec3& normal);

// Wraps an angle in degrees into [0, 360).
float WrapDegrees(float degrees);

}  // namespace engine
