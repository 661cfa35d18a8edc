// SDL key codes and controller buttons to engine keys.
#include "engine/gl/sdl_keys.h"

#include <SDL.h>

namespace engine::gl {

// Translates the codes SDL reports into the engine's own keys with two independent lookups that
// keep no state. Letters and digits go through arithmetic on code ranges, the rest through
// switches, and whatever matches nothing comes back as an empty optional.
std::optional<Key> KeyFromSdlKeycode(std::int32_t keycode) {
    if (keycode >= SDLK_a && keycode <= SDLK_z) {
        // SDL numbers its letters by their ASCII codes, so SDLK_c is 2 past SDLK_a and becomes
        // Key::A + 2. Key must keep its letters in one unbroken alphabetical run, or the wrong
        // keys come out.
        return static_cast<Key>(static_cast<int>(Key::A) + (keycode - SDLK_a));
    }
    if (keycode >= SDLK_0 && keycode <= SDLK_9) {
        // The digits of Key must run unbroken too: SDLK_7 becomes DIGIT_0 + 7.
        return static_cast<Key>(static_cast<int>(Key::DIGIT_0) + (keycode - SDLK_0));
    }
    switch (keycode) {
        case SDLK_LEFT:
            return Key::LEFT;
        case SDLK_RIGHT:
            return Key::RIGHT;
        case SDLK_UP:
            return Key::UP;
        case SDLK_DOWN:
            return Key::DOWN;
        case SDLK_SPACE:
            return Key::SPACE;
        case SDLK_RETURN:
            return Key::RETURN;
        case SDLK_KP_ENTER:
            return Key::KEYPAD_ENTER;
        case SDLK_ESCAPE:
            return Key::ESCAPE;
        case SDLK_TAB:
            return Key::TAB;
        case SDLK_BACKSPACE:
            return Key::BACKSPACE;
        case SDLK_AC_BACK:
            return Key::AC_BACK;
        default:
            return std::nullopt;
    }
}

// Matches by name, not by offset, so the order of Key's members does not matter here.
std::optional<Key> KeyFromControllerButton(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return Key::GAMEPAD_A;
        case SDL_CONTROLLER_BUTTON_B:
            return Key::GAMEPAD_B;
        case SDL_CONTROLLER_BUTTON_X:
            return Key::GAMEPAD_X;
        case SDL_CONTROLLER_BUTTON_Y:
            return Key::GAMEPAD_Y;
        case SDL_CONTROLLER_BUTTON_START:
            return Key::GAMEPAD_START;
        case SDL_CONTROLLER_BUTTON_BACK:
            return Key::GAMEPAD_BACK;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return Key::GAMEPAD_UP;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return Key::GAMEPAD_DOWN;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return Key::GAMEPAD_LEFT;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return Key::GAMEPAD_RIGHT;
        default:
            return std::nullopt;
    }
}

}  // namespace engine::gl
