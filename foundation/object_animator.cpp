// A private engine around one animation whose duration comes from a speed.
#include "foundation/object_animator.h"

#include <cmath>
#include <limits>

#include "foundation/utils.h"

ObjectAnimator::ObjectAnimator(engine::SceneObject* sceneObject, int animType,
                               engine::Vec3 finalVector, float speed) {
    // The record captures the start value exactly as the animation will use it.
    const int id = animator.AddAnim(sceneObject, animType, finalVector, 0.0f);
    MyAnimator::MyAnim& anim = *animator.GetAnimById(id);
    const float distance = glm::distance(anim.initialVector, anim.finalVector);
    if (distance == 0.0f) return;
    if (speed > 0.0f && std::isfinite(speed)) {
        anim.seconds = distance / speed;
        return;
    }
    Utils::Log("ObjectAnimator: speed " + std::to_string(speed) + " for \"" + anim.objectName +
               "\"; it stays where it is");
    anim.seconds = std::numeric_limits<float>::infinity();
}
