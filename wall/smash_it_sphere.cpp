// The exploding sphere hides itself after a short flash.
//
// The flash is timed on the physics clock, in the steps it took part in, not on the frame
// clock: the cubes it touches come loose after one step and are blown out of the wall by the
// next, so it must be there for both whatever the display's frame rate. On the frame clock a
// 60 Hz display often gave it a single step, and the loose cubes stayed in the wall.
#include "wall/smash_it_sphere.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/physics_world.h"

void SmashItSphere::OnActivate() {
    stepsWhenShown_ = StepCount();
    simulatedSeconds_ = 0.0f;
}

void SmashItSphere::OnFixedStep() {
    // Shown from a contact callback of this very step: it took no part in it.
    const std::int64_t steps = StepCount();
    if (steps != NO_WORLD && steps == stepsWhenShown_) return;
    simulatedSeconds_ += engine::Time::fixedDeltaTime;
    // A sum of float steps may fall just short of a whole number of them.
    if (simulatedSeconds_ >= SHOWN_SECONDS - 1e-4f) Object().SetActive(false);
}

std::int64_t SmashItSphere::StepCount() const {
    const engine::PhysicsWorld* world =
        Object().GetEngine().ActiveScene().FindSystem<engine::PhysicsWorld>();
    return world ? world->StepCount() : NO_WORLD;
}
