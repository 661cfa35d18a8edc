// On/off switch.
#include "engine/ui/toggle.h"

#include "engine/core/clone_map.h"
#include "engine/core/scene_object.h"

namespace engine {

void Toggle::OnCreate() {
    Selectable::OnCreate();
    ShowGraphic();
}

void Toggle::RemapReferences(const CloneMap& map) {
    Selectable::RemapReferences(map);
    graphic = map.Map(graphic.Get());
}

// Returning early on an unchanged state is what keeps listeners to real changes. They run after
// the state and the graphic are updated, so a listener that calls IsOn reads the new value.
void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::ShowGraphic() const {
    SceneObject* shown = graphic.Get();
    if (shown && shown->ActiveSelf() != isOn_) shown->SetActive(isOn_);
}

void Toggle::OnUiClick(const UiPointer&) { OnSubmit(); }

// The interactable check sits here because OnUiClick passes through too.
void Toggle::OnSubmit() {
    if (interactable) SetIsOn(!isOn_);
}

}  // namespace engine
