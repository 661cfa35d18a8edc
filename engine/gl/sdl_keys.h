// SDL's keys and game-controller buttons as engine keys. Keys the engine does not know give
// nothing and are not passed on.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/key.h"

namespace engine::gl {

// An SDL_Keycode.
std::optional<Key> KeyFromSdlKeycode(std::int32_t keycode);
// An SDL_GameControllerButton.
std::optional<Key> KeyFromControllerButton(int button);

}  // namespace engine::gl
