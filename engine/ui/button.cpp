// Push button.
#include "engine/ui/button.h"

namespace engine {

void Button::OnUiClick(const UiPointer&) {
    if (interactable) onClick.Invoke();
}

}  // namespace engine
