// An on/off switch: a click flips it. Its optional graphic object (a check mark) is active
// exactly while it is on.
#pragma once

#include "engine/core/object_ref.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Toggle : public ComponentOf<Toggle, Selectable> {
public:
    Ref<SceneObject> graphic;
    // Runs once per change of the state, with the new state.
    UiEvent<bool> onValueChanged;

    void OnCreate() override;
    void RemapReferences(const CloneMap& map) override;

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on);
    // Changes the state (and the graphic) without running the listeners.
    void SetIsOnWithoutNotify(bool on);

    void OnUiClick(const UiPointer&) override;
    bool TakesSubmit() const override { return true; }
    void OnSubmit() override;

private:
    void ShowGraphic() const;
    bool isOn_ = true;
};

}  // namespace engine
