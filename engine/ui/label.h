// A UI text drawn inside its rectangle. The renderer lays out the lines; fontSize is the line
// height in canvas units (UiDrawItem::pixelScale turns it into pixels).
#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace engine {

enum class TextAlignment {
    UPPER_LEFT,
    UPPER_CENTER,
    UPPER_RIGHT,
    MIDDLE_LEFT,
    MIDDLE_CENTER,
    MIDDLE_RIGHT,
    LOWER_LEFT,
    LOWER_CENTER,
    LOWER_RIGHT,
};

class Label : public ComponentOf<Label, Graphic> {
public:
    // Texts do not catch pointers unless asked to: a caption over a button leaves the press
    // to the button's image, a score over the board leaves it to the game.
    Label() {
        color = colors::BLACK;
        raycastTarget = false;
    }

    std::string text;
    float fontSize = 40.0f;
    TextAlignment alignment = TextAlignment::MIDDLE_CENTER;
    bool bold = false;
    // Break lines at the rectangle's width; otherwise only at "\n".
    bool wrap = true;
    float lineSpacing = 1.0f;
};

}  // namespace engine
