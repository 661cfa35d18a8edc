// Brings pointer events from the window's drawable (pixels, bottom-left origin) onto the
// logical screen. A pointer that goes down on the backdrop beside the screen is ignored until
// it lifts; one that went down on the screen and is dragged off it is held at the screen's
// edge, so that its drags and its release still reach what it pressed.
#pragma once

#include <optional>
#include <set>

#include "engine/core/pointer_event.h"

namespace engine {

class ScreenPointerFilter {
public:
    // The event in logical screen pixels, or nothing when it is to be ignored.
    std::optional<PointerEvent> Map(const PointerEvent& drawableEvent);

private:
    std::set<int> outside_;  // pointers that went down on the backdrop
};

}  // namespace engine
