// A push button: its listeners run when a press is released over it.
#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button : public ComponentOf<Button, Selectable> {
public:
    UiEvent<> onClick;
    // Esc and the controller's B press it while a finger could (a dialog's Cancel).
    bool isCancelButton = false;

    void OnUiClick(const UiPointer&) override;
    bool TakesSubmit() const override { return true; }
    void OnSubmit() override;
};

}  // namespace engine
