/*
 * Steps one falling bubble each frame: speed first, then position, then a damped bounce at floorY,
 * and a fade worked out from its age.
 */
#include "bubbles/bubble_shooter_level_bubble.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/render/sprite_view.h"

namespace {

constexpr float BOUNCE = 0.45f;

}  // namespace

void BubbleShooterLevelBubble::OnFrame() {
    const float dt = engine::Time::deltaTime;
    age += dt;
    velocity.y -= GRAVITY * dt;
    engine::Transform& t = GetTransform();
    engine::Vec3 p = t.Position() + velocity * dt;
    if (p.y < floorY && velocity.y < 0.0f) {
        p.y = floorY;
        velocity.y = -velocity.y * BOUNCE;
        if (++floorTouches >= FLOOR_TOUCHES) {
            engine::Destroy(&Object());
            return;
        }
    }
    t.SetPosition(p);
    // Opaque until age 1, then down to 0 at age 3. The minimum below keeps a sprite that began
    // fainter from brightening.
    const float alpha = std::clamp(1.5f - age / 2.0f, 0.0f, 1.0f);
    for (auto* sprite : Object().FindComponentsInChildren<engine::SpriteView>(true)) {
        sprite->color.a = std::min(sprite->color.a, alpha);
    }
}
