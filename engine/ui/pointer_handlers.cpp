// Bound pointer functions of a touch area.
#include "engine/ui/pointer_handlers.h"

#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"

namespace engine {

namespace {
// Called through a copy: the handler may rebind itself.
void Call(const std::function<void(Vec2)>& handler, Vec2 position) {
    if (!handler) return;
    const std::function<void(Vec2)> copy = handler;
    copy(position);
}
}  // namespace

void PointerHandlers::OnCreate() { EnsureUiRect(Object()); }

void PointerHandlers::OnUiPointerDown(const UiPointer& pointer) {
    Call(onPointerDown, pointer.position);
}

void PointerHandlers::OnUiDrag(const UiPointer& pointer) { Call(onDrag, pointer.position); }

void PointerHandlers::OnUiPointerUp(const UiPointer& pointer) {
    Call(onPointerUp, pointer.position);
}

}  // namespace engine
