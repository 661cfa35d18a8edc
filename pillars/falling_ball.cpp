/*
 * Deactivates the object, without destroying it, once its y drops below -1.
 */
#include "pillars/falling_ball.h"

#include "engine/core/scene_object.h"

void FallingBall::OnFixedStep() {
    if (GetTransform().Position().y < HIDE_BELOW_Y) Object().SetActive(false);
}
