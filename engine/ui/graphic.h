// Base of the drawn UI elements (Image, Label): a colour and whether it catches pointers.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class UiRect;

class Graphic : public Component {
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    // A raycast target catches pointers over its rectangle, even when fully transparent: a
    // full-screen transparent image blocks everything below it.
    bool raycastTarget = true;

    // Adds a UiRect to the object when it has none.
    void OnCreate() override;
    UiRect* Rect() const;
};

}  // namespace engine
