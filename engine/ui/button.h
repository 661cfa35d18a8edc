// A push button: its listeners run when a press is released over it.
#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button : public ComponentOf<Button, Selectable> {
public:
    UiEvent<> onClick;

    void OnUiClick(const UiPointer&) override;
};

}  // namespace engine
