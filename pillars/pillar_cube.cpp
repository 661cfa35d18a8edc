/*
 * Sorts what touches a cube by the name of the other object and passes the hit to the cube's
 * pillar. The names are thus part of the rules: renaming a ball or emitter changes what it does.
 */
#include "pillars/pillar_cube.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "pillars/pillar.h"

namespace {

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

Pillar* PillarCube::FindPillar() {
    // The creator normally sets the pillar; otherwise the nearest ancestor that has one is found
    // and kept for later hits.
    if (!parentPillar) {
        for (engine::Transform* t = Object().Parent(); t; t = t->Parent()) {
            if (Pillar* pillar = t->Object().GetComponent<Pillar>()) {
                parentPillar = pillar;
                break;
            }
        }
    }
    return parentPillar.Get();
}

void PillarCube::OnContactBegin(const engine::Contact& contact) {
    if (!contact.otherObject) return;
    const std::string& name = contact.otherObject->Name();
    Pillar* pillar = FindPillar();
    if (!pillar) return;
    if (StartsWith(name, "Falling")) {
        pillar->GotHitBySkyShooter();
    } else if (StartsWith(name, "Sh") && handleCollisions) {
        // The id is that of this component's own object, which GotHit looks up among the pillar's
        // cubes, so the component must sit on the cube itself.
        pillar->GotHit(Object().Id());
    }
}

void PillarCube::OnTriggerBegin(engine::Collider& other) {
    if (!StartsWith(other.Object().Name(), "Falling")) return;
    if (Pillar* pillar = FindPillar()) pillar->GotHitBySkyShooter();
}

void PillarCube::OnParticleHit(engine::SceneObject& emitter) {
    if (!StartsWith(emitter.Name(), "SkyShooter")) return;
    if (Pillar* pillar = FindPillar()) pillar->GotHitBySkyShooter();
}
