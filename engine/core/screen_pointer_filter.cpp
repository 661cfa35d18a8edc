/*
 * Translates pointer events to logical pixels, remembering by pointer id which presses began
 * outside so that their later events can be dropped.
 */
#include "engine/core/screen_pointer_filter.h"

#include "engine/core/screen.h"

namespace engine {

std::optional<PointerEvent> ScreenPointerFilter::Map(const PointerEvent& drawableEvent) {
    PointerEvent event = drawableEvent;
    event.position = Screen::FromDrawable(drawableEvent.position);
    const int id = event.pointerId;
    if (event.kind == PointerEvent::Kind::DOWN) {
        if (!Screen::Contains(event.position)) {
            outside_.insert(id);
            return std::nullopt;
        }
        // Clears a mark left behind if this pointer's earlier release never arrived.
        outside_.erase(id);
        return event;
    }
    if (outside_.count(id) != 0) {
        // The release is dropped too, but ends the ignoring.
        if (event.kind == PointerEvent::Kind::UP) outside_.erase(id);
        return std::nullopt;
    }
    event.position = Screen::Clamp(event.position);
    return event;
}

}  // namespace engine
