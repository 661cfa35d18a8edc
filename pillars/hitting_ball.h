// A shot ball of the pillar game. It leaves the shooter at one and a half times the cruising
// speed along the shooter's aim and then keeps cruising: every fixed step brings its speed
// back into [ballSpeed, ballSpeed + speedDelta], a ball that has almost stopped gets a fresh
// diagonal push, and a ball caught bouncing between the side walls is sent up or down the
// board. Contacts reflect the velocity it had before the contact, flat on the board.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"

namespace engine {
class RigidBody;
}

class HittingBall : public engine::ComponentOf<HittingBall> {
public:
    static constexpr float BASE_SPEED = 20.0f;
    static constexpr float LAUNCH_FACTOR = 1.5f;
    static constexpr float STOPPED_SPEED = 0.25f;
    static constexpr float RESTART_COMPONENT = 5.0f;
    static constexpr float ESCAPE_Z_SPEED = 10.0f;
    // Farther than this from the board's origin a ball is off the board (which spans about
    // 6 x 10 units).
    static constexpr float OFF_BOARD_DISTANCE = 40.0f;
    static constexpr int SIDE_RUN_BEFORE_ESCAPE = 3;
    static inline const std::string SHOOTER_PATH = "Shooter";

    // Cruising speed of every ball, units per second; outlives scene loads.
    static inline float ballSpeed = BASE_SPEED;
    static void SetBallSpeed(float factor) { ballSpeed = factor * BASE_SPEED; }

    engine::Ref<engine::RigidBody> myBody;
    engine::Vec3 oldVel{0.0f};
    int hittingFrontWallCounter = 2;
    int wallHittingCounter = 0;
    float wallHittingFirstZPos = -100.0f;
    float speedDelta = 1.0f;

    void OnCreate() override;
    void OnFixedStep() override;
    void OnContactBegin(const engine::Contact& contact) override;

    // A touch of the front border; true when it takes the ball off the board.
    bool GotHit();

    // The velocity after a contact with a collider named `name` whose contact normal (toward
    // the ball) is `contactNormal`, for a ball that moved with `oldVelocity`.
    static engine::Vec3 VelocityAfterContact(const std::string& name, engine::Vec3 contactNormal,
                                             engine::Vec3 oldVelocity);
    // The keep-moving rule on this ball's body.
    void KeepMoving();

private:
    engine::Vec3 Velocity() const;
    void SetVelocity(engine::Vec3 velocity);
    void CountSideWall(const std::string& name);

    // A wall or cube turned the ball in the step whose contacts are being handled.
    bool reflectedThisStep_ = false;
    engine::Vec3 reflectedVelocity_{0.0f};
};
