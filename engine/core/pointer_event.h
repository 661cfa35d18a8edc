// A finger or mouse button, in screen pixels with the origin at the bottom-left corner.
#pragma once

#include "engine/core/math.h"

namespace engine {

struct PointerEvent {
    enum class Kind { DOWN, DRAG, UP };
    Kind kind = Kind::DOWN;
    Vec2 position{0.0f, 0.0f};
    int pointerId = 0;
};

}  // namespace engine
