// The built-in player: plays the running pillar level in a harness by aiming each volley at
// the standing pillar nearest to the shooter and letting go, until the level ends.
#pragma once

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/testing/harness.h"
#include "engine/ui/slider.h"
#include "foundation/utils.h"
#include "pillars/balls.h"
#include "pillars/main.h"
#include "pillars/pillar.h"

enum class PillarOutcome { WON, FAILED, UNFINISHED };

// The scene must be loaded already, and the same scene must stay loaded throughout, because the
// controller, shooter and slider are looked up once. The time limit counts passes of 0.04, so a
// pass that fires steps two frames but adds one; 600 seconds is about 15000 passes.
inline PillarOutcome PlayPillarLevel(engine::Harness& harness, float maxSeconds) {
    Main* main = Main::FromScene();
    engine::SceneObject* shooter = harness.Find("Shooter");
    auto* slider = harness.Find("Canvas/ShooterSlider")->GetComponent<engine::Slider>();
    const float frame = 0.04f;
    for (float t = 0.0f; t < maxSeconds; t += frame) {
        if (main->levelWon) return PillarOutcome::WON;
        if (main->levelFailed) return PillarOutcome::FAILED;
        Main::Balls& balls = *main->balls;
        // Aiming waits until no ball is running and no push down is pending, so the pillar
        // positions read below are not about to shift.
        if (balls.shootingMode == Main::Balls::ShootingMode::BallsLoaded &&
            !balls.HasRunningBalls() && !main->needToPushPillarsDown) {
            const engine::Vec3 from = shooter->GetTransform().Position();
            Pillar* nearest = nullptr;
            float best = 1e9f;
            for (Pillar* pillar : main->StandingPillars()) {
                const float d = glm::length(pillar->GetTransform().Position() - from);
                if (d < best) {
                    best = d;
                    nearest = pillar;
                }
            }
            if (nearest) {
                const engine::Vec3 to = nearest->GetTransform().Position() - from;
                // The angle is measured from the forward z axis, positive toward x: an offset of x
                // 1 and z 1 gives 45 degrees. Dividing by the maximum turns it into slider units.
                const float degrees = glm::degrees(std::atan2(to.x, to.z));
                slider->SetValue(degrees / Main::SHOOTER_MAX_DEGREES);
                harness.StepFrames(1);  // the frame turns the shooter
                main->ShooterSliderPointerUp();
            }
        }
        harness.StepFrames(1);
    }
    return PillarOutcome::UNFINISHED;
}
