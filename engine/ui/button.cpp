// Push button.
#include "engine/ui/button.h"

namespace engine {

void Button::OnUiClick(const UiPointer&) { OnSubmit(); }

void Button::OnSubmit() {
    if (interactable) onClick.Invoke();
}

}  // namespace engine
