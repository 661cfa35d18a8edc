#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float DEG_TO_RAD = 3.14159265358979323846f / 180.0f;
constexpr float RAD_TO_DEG = 180.0f / 3.14159265358979323846f;
}  // namespace

Quat QuatFromEuler(const Vec3& e) {
    const Quat qx = glm::angleAxis(e.x * DEG_TO_RAD, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(e.y * DEG_TO_RAD, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(e.z * DEG_TO_RAD, Vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

Vec3 EulerFromQuat(const Quat& rotation) {
    // R = Ry * Rx * Rz; glm matrices are column-major, so m[col][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    const float r12 = m[2][1];
    const float sx = std::clamp(-r12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y = 0.0f;
    float z = 0.0f;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: the z turn folds into y.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {WrapDegrees(x * RAD_TO_DEG), WrapDegrees(y * RAD_TO_DEG), WrapDegrees(z * RAD_TO_DEG)};
}

Quat AngleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(degrees * DEG_TO_RAD, glm::normalize(axis));
}

float AngleBetween(const Vec3& a, const Vec3& b) {
    const float la = glm::length(a);
    const float lb = glm::length(b);
    if (la <= 1e-15f || lb <= 1e-15f) return 0.0f;
    const float c = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
    return std::acos(c) * RAD_TO_DEG;
}

Vec3 Reflect(const Vec3& direction, const Vec3& normal) {
    return direction - 2.0f * glm::dot(direction, normal) * normal;
}

float WrapDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // fmod of a tiny negative value can round up to exactly 360.
    if (d >= 360.0f) d -= 360.0f;
    // Values within float noise of a whole turn read back as 0, as a player would expect.
    if (d > 359.9995f) d = 0.0f;
    return d;
}

}  // namespace engine
