// Base of the controls a finger presses (Button, Toggle, Slider): interactable flag, the
// pressed state and the tint of the target graphic for the normal, pressed and disabled looks.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"
#include "engine/ui/pointer_receiver.h"

namespace engine {

class Image;
class UiRect;

class Selectable : public Component, public PointerReceiver {
public:
    bool interactable = true;
    // The graphic tinted by the state; when unset, the Image on the control's own object.
    Ref<Image> targetGraphic;
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void OnCreate() override;
    void OnDeactivate() override;
    void RemapReferences(const CloneMap& map) override;

    UiRect* Rect() const;
    Image* TargetGraphic() const;
    // While a pointer that went down on it is held (and no drag elsewhere took it).
    bool IsPressed() const { return pressed_; }
    // disabledColor when not interactable, pressedColor while pressed, else normalColor.
    Color CurrentTint() const;

    // The key focus starts here when it shows, if it can (a dialog's OK, the current level).
    bool keyFocusFirst = false;

    // Whether the key focus can rest on it and Enter press it (buttons and toggles).
    virtual bool TakesSubmit() const { return false; }
    // Enter or the controller's A while it has the key focus: what a click would do.
    virtual void OnSubmit() {}

    bool IsPointerTarget() const override { return interactable; }
    bool TakesPress() const override { return true; }
    void OnUiPointerDown(const UiPointer&) override;
    void OnUiPointerUp(const UiPointer&) override;

protected:
    bool pressed_ = false;
};

}  // namespace engine
