// The keys the engine knows: the keyboard keys the games and menus use, the buttons of a
// game controller, and the analog stick read as four direction keys once it is pushed past
// half way. Names are SDL's key names ("Right", "Space", "Return") so that replay files read
// like the desktop's own; controller buttons are "Gamepad A", "Gamepad Up", ..., the stick
// "Stick Left", ....
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class Key {
    // clang-format off
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    DIGIT_0, DIGIT_1, DIGIT_2, DIGIT_3, DIGIT_4, DIGIT_5, DIGIT_6, DIGIT_7, DIGIT_8, DIGIT_9,
    LEFT, RIGHT, UP, DOWN, SPACE, RETURN, KEYPAD_ENTER, ESCAPE, TAB, BACKSPACE, AC_BACK,
    GAMEPAD_A, GAMEPAD_B, GAMEPAD_X, GAMEPAD_Y, GAMEPAD_START, GAMEPAD_BACK,
    GAMEPAD_UP, GAMEPAD_DOWN, GAMEPAD_LEFT, GAMEPAD_RIGHT,
    STICK_LEFT, STICK_RIGHT, STICK_UP, STICK_DOWN,
    // clang-format on
    COUNT
};

inline constexpr int KEY_COUNT = static_cast<int>(Key::COUNT);

struct KeyEvent {
    enum class Kind { DOWN, UP };
    Kind kind = Kind::DOWN;
    Key key = Key::SPACE;
};

std::string KeyName(Key key);
// Any letter case; nothing for a name the engine does not know.
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace engine
