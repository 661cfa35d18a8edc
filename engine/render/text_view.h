// Text placed in the world (3D text): drawn in the object's x-y plane facing -z, one line
// `fontSize` world units high, horizontally aligned on the object's origin and vertically
// centred on it. "\n" breaks lines.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class TextView : public ComponentOf<TextView> {
public:
    enum class Alignment { LEFT, CENTER, RIGHT };

    TextView() = default;
    explicit TextView(std::string text, float fontSize = 1.0f, Color color = colors::WHITE)
        : text(std::move(text)), color(color), fontSize(fontSize) {}

    std::string text;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    // World units per line height.
    float fontSize = 1.0f;
    Alignment alignment = Alignment::CENTER;
    bool bold = false;
    int sortingOrder = 0;
};

}  // namespace engine
