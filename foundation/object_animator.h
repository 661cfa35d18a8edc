// One speed-based animation of one object, run by a private engine with no owner: the moving
// pieces (bullets, bombs, boosters, asteroids) step it from their own per-frame code.
// Not copyable; a component that uses one makes it when it starts moving.
#pragma once

#include "engine/core/math.h"
#include "foundation/my_animator.h"

namespace engine {
class SceneObject;
}  // namespace engine

class ObjectAnimator {
public:
    // The duration is the distance from the object's present value of the driven property
    // to finalVector, divided by `speed` (units, or degrees, per second). A speed that is not
    // above zero leaves the object where it is (logged).
    ObjectAnimator(engine::SceneObject* sceneObject, int animType, engine::Vec3 finalVector,
                   float speed);

    // True up to and including the frame in which the animation finishes.
    bool Step() { return animator.Step(); }

    const MyAnimator& GetAnimator() const { return animator; }

private:
    MyAnimator animator{nullptr};
};
