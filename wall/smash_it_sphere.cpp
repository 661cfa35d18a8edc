// The exploding sphere hides itself after a short flash.
#include "wall/smash_it_sphere.h"

#include "engine/core/scene_object.h"

void SmashItSphere::OnActivate() { StartSequence(HideAgain()); }

engine::Sequence SmashItSphere::HideAgain() {
    co_await engine::Wait{SHOWN_SECONDS};
    Object().SetActive(false);
}
