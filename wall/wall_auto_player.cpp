/*
 * Plays by itself: picks a spot on the wall, works out where on the aiming pad a finger would have
 * to press to point the gun there, and queues that press. OnStart switches the automatic-fire
 * toggle off and delays the first tap. OnFrame then alternates between pressing and releasing,
 * calling ChooseTarget and PadPointFor before each press. Each press leaves a claim, which
 * ChooseTarget reads so that later shots go elsewhere until the claim expires.
 */
#include "wall/wall_auto_player.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_rect.h"
#include "foundation/utils.h"
#include "wall/level_wall_bombing.h"

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float DEGREES_PER_RADIAN = 57.29578f;

// Centres of the cubes still fixed in the wall.
std::vector<Vec3> StandingCubes() {
    std::vector<Vec3> standing;
    SceneObject* cubes = Utils::Find("LevelWallBombing/StandArea/Cubes");
    if (!cubes) return standing;
    for (engine::Transform* child : cubes->GetTransform().Children()) {
        const auto* body = child->Object().GetComponent<engine::RigidBody>();
        if (body && body->IsKinematic()) standing.push_back(child->Position());
    }
    return standing;
}

}  // namespace

void WallAutoPlayer::OnStart() {
    level_ = GetComponent<LevelWallBombing>();
    if (SceneObject* toggle = Utils::Find("Canvas/LevelWallBombingUI/ToggleAutoShoot")) {
        if (auto* t = toggle->GetComponent<engine::Toggle>()) t->SetIsOn(false);
    }
    nextTap_ = engine::Time::time + TAP_INTERVAL;
}

void WallAutoPlayer::OnFrame() {
    if (!level_) return;
    const float now = engine::Time::time;
    // The release waits for the next frame and uses the pressed point again, so down and up never
    // share a frame. Nothing new is chosen in that frame.
    if (pressed_) {
        engine::Engine::Current().QueuePointerEvent({engine::PointerEvent::Kind::UP, *pressed_, 0});
        pressed_.reset();
        return;
    }
    std::erase_if(claims_, [now](const Claim& c) { return c.until <= now; });
    // With no target or no pad point, nextTap_ stays as it is, so the search runs again on the
    // next frame.
    if (now < nextTap_ || level_->ballsCounter <= 1 || level_->isShootModeAutomatic) return;
    const std::optional<Vec3> target = ChooseTarget();
    if (!target) return;
    const std::optional<Vec2> pad = PadPointFor(*target);
    if (!pad) return;
    engine::Engine::Current().QueuePointerEvent({engine::PointerEvent::Kind::DOWN, *pad, 0});
    pressed_ = pad;
    claims_.push_back({*target, now + CLAIM_SECONDS});
    nextTap_ = now + TAP_INTERVAL;
}

std::optional<Vec3> WallAutoPlayer::ChooseTarget() const {
    std::vector<Vec3> standing = StandingCubes();
    // What shots on their way will take is as good as gone.
    std::erase_if(standing, [this](const Vec3& cube) {
        for (const Claim& c : claims_) {
            if (glm::distance(Vec2(cube), Vec2(c.target)) < BURST_REACH) return true;
        }
        return false;
    });
    std::vector<std::pair<int, Vec3>> scored;
    int best = 0;
    for (const Vec3& candidate : standing) {
        // Cubes the gun can't reach are no candidates, yet they still count below as neighbours of
        // one that is.
        if (!PadPointFor(candidate)) continue;
        int count = 0;
        for (const Vec3& cube : standing) {
            count += glm::distance(Vec2(cube), Vec2(candidate)) < BURST_REACH;
        }
        scored.emplace_back(count, candidate);
        best = std::max(best, count);
    }
    std::vector<Vec3> good;
    for (const auto& [count, candidate] : scored) {
        // A candidate counts itself, so the best is at least 1. With a best of 20 the bar is 18.4:
        // 19 cubes pass, 18 do not.
        if (static_cast<float>(count) >= GOOD_ENOUGH * static_cast<float>(best)) {
            good.push_back(candidate);
        }
    }
    if (good.empty()) return std::nullopt;
    return good[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(good.size()) - 1))];
}

std::optional<Vec2> WallAutoPlayer::PadPointFor(Vec3 target) const {
    const LevelWallBombing* level = GetComponent<LevelWallBombing>();
    SceneObject* gun = level ? level->gun.Get() : nullptr;
    SceneObject* pad = Utils::Find("Canvas/LevelWallBombingUI/AimTouchArea");
    engine::UiRect* rect = pad ? pad->GetComponent<engine::UiRect>() : nullptr;
    if (!gun || !rect) return std::nullopt;
    // The gun's forward for pitch p and yaw y is (sin y cos p, -sin p, cos y cos p).
    const Vec3 d = glm::normalize(target - gun->GetTransform().Position());
    // Undoes the formula above: x / z is tan y, as cos p cancels out, and -d.y is sin p because d
    // has unit length.
    const float yaw = std::atan2(d.x, d.z) * DEGREES_PER_RADIAN;
    const float pitch = std::asin(-d.y) * DEGREES_PER_RADIAN;
    const float ax = yaw / LevelWallBombing::AIM_YAW_DEGREES;
    const float ay =
        (pitch - LevelWallBombing::verticalOffset) / LevelWallBombing::AIM_PITCH_DEGREES;
    // Beyond 1 on either axis the pad can't ask for that angle, so the target is refused rather
    // than clamped to a wrong aim.
    if (std::fabs(ax) > 1.0f || std::fabs(ay) > 1.0f) return std::nullopt;
    return rect->LocalToScreenPoint(Vec2(ax, ay) * LevelWallBombing::AIM_AREA_REACH);
}
