// Shared part of the drawn UI elements.
#include "engine/ui/graphic.h"

#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"

namespace engine {

void Graphic::OnCreate() { EnsureUiRect(Object()); }

UiRect* Graphic::Rect() const { return GetComponent<UiRect>(); }

}  // namespace engine
