// Pressed state and tint shared by buttons, toggles and sliders.
#include "engine/ui/selectable.h"

#include "engine/core/clone_map.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"

namespace engine {

// Keeps a pressed flag that pointer down sets and pointer up or deactivation clears, and chooses
// the tint from it and interactable.
void Selectable::OnCreate() { EnsureUiRect(Object()); }

void Selectable::OnDeactivate() { pressed_ = false; }

void Selectable::RemapReferences(const CloneMap& map) {
    targetGraphic = map.Map(targetGraphic.Get());
}

UiRect* Selectable::Rect() const { return GetComponent<UiRect>(); }

Image* Selectable::TargetGraphic() const {
    if (Image* graphic = targetGraphic.Get()) return graphic;
    return GetComponent<Image>();
}

Color Selectable::CurrentTint() const {
    // Being disabled wins over a press still held.
    if (!interactable) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

void Selectable::OnUiPointerDown(const UiPointer&) {
    if (interactable) pressed_ = true;
}

// Clears without asking interactable, so a control disabled during a press does not stay pressed.
void Selectable::OnUiPointerUp(const UiPointer&) { pressed_ = false; }

}  // namespace engine
