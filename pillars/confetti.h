// Paper bits raining down the screen while the object is shown: the three-diamond cheer.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"

class Confetti : public engine::ComponentOf<Confetti> {
public:
    static constexpr int PIECES = 70;

    void OnActivate() override;
    void OnFrame() override;

private:
    struct Piece {
        engine::ObjectRef object;
        engine::Vec2 velocity;
        float spin = 0.0f;
    };
    std::vector<Piece> pieces_;
};
