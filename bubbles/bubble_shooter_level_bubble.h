// A bubble that fell with a large island: it drops under gravity from its push, bounces on
// the floor, fades, and removes itself at its third touch of the floor (its owner also
// destroys it after LIFETIME_SECONDS). The fall is integrated in game time, so it looks the
// same at any frame rate.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

class BubbleShooterLevelBubble : public engine::ComponentOf<BubbleShooterLevelBubble> {
public:
    static constexpr float LIFETIME_SECONDS = 5.0f;
    static constexpr float GRAVITY = 18.0f;
    static constexpr int FLOOR_TOUCHES = 3;

    void OnFrame() override;

    engine::Vec3 velocity{0.0f};
    float floorY = -10.0f;
    int floorTouches = 0;
    float age = 0.0f;
};
