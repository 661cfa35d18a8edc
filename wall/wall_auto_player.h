// A built-in player for the wall game, for tests and demonstrations: in single-shot mode it
// taps the aiming pad, as a finger would (through the engine's pointer queue), at the centre
// of the densest part of the wall still standing. Shots on their way claim their part, so it
// can fire again before they land. It keeps its last ball: the 20th shot ends the level at
// once and never counts.
//
//   level->Object().AddComponent<WallAutoPlayer>();
#pragma once

#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class LevelWallBombing;

class WallAutoPlayer : public engine::ComponentOf<WallAutoPlayer> {
public:
    // Time between two taps, and how long a tapped target stays claimed (the shot's wait,
    // its flight and the burst).
    static constexpr float TAP_INTERVAL = 0.5f;
    static constexpr float CLAIM_SECONDS = 2.0f;
    // Cubes whose centres lie this near a burst come loose (the sphere's radius and a little).
    static constexpr float BURST_REACH = 0.95f;
    // Among targets at least this share as good as the best one, it picks one at random.
    static constexpr float GOOD_ENOUGH = 0.92f;

    void OnStart() override;
    void OnFrame() override;

    // The wall point to aim at next, or nothing when no standing cube is in reach.
    std::optional<engine::Vec3> ChooseTarget() const;
    // The screen point on the aiming pad that turns the gun toward `target`; nothing when the
    // gun's range does not reach it.
    std::optional<engine::Vec2> PadPointFor(engine::Vec3 target) const;

private:
    struct Claim {
        engine::Vec3 target;
        float until = 0.0f;
    };

    LevelWallBombing* level_ = nullptr;
    float nextTap_ = 0.0f;
    std::optional<engine::Vec2> pressed_;
    std::vector<Claim> claims_;
};
