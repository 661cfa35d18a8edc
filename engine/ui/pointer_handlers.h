// Pointer events of a UI element bound to functions: game code sets these to aim, steer or
// tap on a touch area. Positions are screen pixels (origin bottom-left, y up). Drags and the
// release go to the element that received the pointer down, wherever the finger moves.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/pointer_receiver.h"

namespace engine {

class PointerHandlers : public ComponentOf<PointerHandlers>, public PointerReceiver {
public:
    std::function<void(Vec2 screenPosition)> onPointerDown;
    std::function<void(Vec2 screenPosition)> onDrag;
    std::function<void(Vec2 screenPosition)> onPointerUp;

    void OnCreate() override;

    // A touch area takes presses even with no function bound; drags only with onDrag bound
    // (so a tappable element inside a scroll view still lets the list scroll).
    bool IsPointerTarget() const override { return true; }
    bool TakesPress() const override { return true; }
    bool TakesDrag() const override { return static_cast<bool>(onDrag); }

    void OnUiPointerDown(const UiPointer& pointer) override;
    void OnUiDrag(const UiPointer& pointer) override;
    void OnUiPointerUp(const UiPointer& pointer) override;
};

}  // namespace engine
