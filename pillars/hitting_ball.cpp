#include "pillars/hitting_ball.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/rigid_body.h"
#include "foundation/utils.h"

using engine::Vec3;

namespace {

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

void HittingBall::OnCreate() {
    myBody = GetComponent<engine::RigidBody>();
    float angle = 0.0f;
    if (engine::SceneObject* shooter = Utils::Find(SHOOTER_PATH)) {
        angle = glm::radians(shooter->GetTransform().EulerAngles().y);
    }
    // The launch is also the velocity before the first step: the floor touched at once must
    // not stop the ball.
    oldVel = Vec3(std::sin(angle), 0.0f, std::cos(angle)) * ballSpeed * LAUNCH_FACTOR;
    SetVelocity(oldVel);
}

void HittingBall::OnFixedStep() {
    // A ball that got past the borders after all (a deep step into a corner) never comes
    // back: it is taken off, or its volley would never end.
    if (glm::length(GetTransform().Position()) > OFF_BOARD_DISTANCE) {
        engine::Destroy(&Object());
        return;
    }
    KeepMoving();
    oldVel = Velocity();
    reflectedThisStep_ = false;
}

Vec3 HittingBall::VelocityAfterContact(const std::string& name, Vec3 contactNormal,
                                       Vec3 oldVelocity) {
    if (name == "C") return oldVelocity;
    Vec3 normal = contactNormal;
    if (StartsWith(name, "Front")) {
        normal = {0.0f, 0.0f, -1.0f};
    } else if (StartsWith(name, "Back")) {
        normal = {0.0f, 0.0f, 1.0f};
    } else if (StartsWith(name, "Right")) {
        normal = {1.0f, 0.0f, 0.0f};
    } else if (StartsWith(name, "Left")) {
        normal = {-1.0f, 0.0f, 0.0f};
    } else if (glm::dot(oldVelocity, contactNormal) >= 0.0f) {
        // Already leaving (the cube above one just knocked out settled onto the ball): turned
        // back, the ball would knock the pillar down on the spot, one cube after another.
        return oldVelocity;
    }
    normal.y = 0.0f;
    // A contact from straight above or below has no direction on the board to reflect about.
    if (glm::length(normal) < 1e-6f) return oldVelocity;
    return engine::Reflect(oldVelocity, glm::normalize(normal));
}

void HittingBall::OnContactBegin(const engine::Contact& contact) {
    if (!contact.otherObject || contact.pointCount <= 0) return;
    const std::string& name =
        contact.other ? contact.other->Object().Name() : contact.otherObject->Name();
    // Two contacts in one step (a corner, a border beside a cube) turn the ball one after the
    // other: the second must not undo the first, or the ball is sent on through a border.
    // (The body's own velocity is no base for the second: the solver has already bounced it.)
    const Vec3 before = reflectedThisStep_ ? reflectedVelocity_ : oldVel;
    const Vec3 after = VelocityAfterContact(name, contact.GetContact(0).normal, before);
    SetVelocity(after);
    if (name != "C") {
        reflectedThisStep_ = true;
        reflectedVelocity_ = after;
    }
    CountSideWall(name);
    KeepMoving();
}

void HittingBall::CountSideWall(const std::string& name) {
    if (StartsWith(name, "Left") || StartsWith(name, "Right")) {
        if (wallHittingCounter == 0) wallHittingFirstZPos = GetTransform().Position().z;
        wallHittingCounter += 1;
    } else {
        wallHittingCounter = 0;
        wallHittingFirstZPos = -100.0f;
    }
}

void HittingBall::KeepMoving() {
    Vec3 v = Velocity();
    const float d = glm::length(v);
    if (d <= STOPPED_SPEED) {
        SetVelocity({RESTART_COMPONENT * static_cast<float>(Utils::randSign()), 0.0f,
                     RESTART_COMPONENT * static_cast<float>(Utils::randSign())});
        return;
    }
    if (d < ballSpeed || d > ballSpeed + speedDelta) v *= ballSpeed / d;
    if (wallHittingCounter > SIDE_RUN_BEFORE_ESCAPE &&
        std::fabs(GetTransform().Position().z - wallHittingFirstZPos) <= 1.0f && v.z > -1.0f &&
        v.z < 1.0f) {
        v.z = ESCAPE_Z_SPEED * static_cast<float>(Utils::randSign());
    }
    SetVelocity(v);
}

bool HittingBall::GotHit() {
    hittingFrontWallCounter -= 1;
    return hittingFrontWallCounter == 0;
}

Vec3 HittingBall::Velocity() const {
    engine::RigidBody* body = myBody.Get();
    return body ? body->Velocity() : Vec3(0.0f);
}

void HittingBall::SetVelocity(Vec3 velocity) {
    if (engine::RigidBody* body = myBody.Get()) body->SetVelocity(velocity);
}
