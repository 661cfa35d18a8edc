// What the pointer router delivers to UI components, and how a component says which events it
// takes. Game code does not implement this: it binds functions with PointerHandlers.
#pragma once

#include "engine/core/math.h"

namespace engine {

// A pointer as the UI sees it, in screen pixels (origin bottom-left).
struct UiPointer {
    Vec2 position{0.0f, 0.0f};
    Vec2 pressPosition{0.0f, 0.0f};
    // Movement since the previous event of this pointer.
    Vec2 delta{0.0f, 0.0f};
    int pointerId = 0;
};

class PointerReceiver {
public:
    virtual ~PointerReceiver() = default;

    // Counts as a pointer target even without a raycast graphic on its object.
    virtual bool IsPointerTarget() const { return false; }
    // Takes presses: pointer down, up and click. The nearest object above the hit (itself
    // included) with such a component receives them; a press stops there.
    virtual bool TakesPress() const { return false; }
    // Takes drags: the nearest such object above the hit receives them.
    virtual bool TakesDrag() const { return false; }
    // False: the drag begins only once the pointer has moved the router's threshold, even when
    // this object also took the press (a scroll view lets a tap be a tap).
    virtual bool DragStartsAtOnce() const { return true; }

    virtual void OnUiPointerDown(const UiPointer&) {}
    virtual void OnUiPointerUp(const UiPointer&) {}
    // On release over the same press object, unless a drag elsewhere took the press away.
    virtual void OnUiClick(const UiPointer&) {}
    // At pointer down, on the object that would take the drag.
    virtual void OnUiPotentialDrag(const UiPointer&) {}
    virtual void OnUiBeginDrag(const UiPointer&) {}
    virtual void OnUiDrag(const UiPointer&) {}
    virtual void OnUiEndDrag(const UiPointer&) {}
};

}  // namespace engine
