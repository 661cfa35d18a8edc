// A ball dropped from above by the drop-balls tool. It takes the first pillar it lands on
// whole (the cube sees it by its name) and hides once it has fallen through the board.
#pragma once

#include "engine/core/component.h"

class FallingBall : public engine::ComponentOf<FallingBall> {
public:
    static constexpr float HIDE_BELOW_Y = -1.0f;

    void OnFixedStep() override;
};
