// Key names, one table for both directions.
#include "engine/core/key.h"

#include <array>
#include <cctype>

namespace engine {

namespace {

// The table is built on the first call and indexed by the numeric value of Key, so KeyName is a
// plain lookup and KeyFromName a search of the same strings.
const std::array<std::string, KEY_COUNT>& Names() {
    static const std::array<std::string, KEY_COUNT> names = [] {
        std::array<std::string, KEY_COUNT> n;
        for (int i = 0; i < 26; ++i) {
            // Relies on A to Z being consecutive in the enum: i = 2 puts "C" at Key::A + 2. The
            // digits below need the same.
            n[static_cast<int>(Key::A) + i] = std::string(1, static_cast<char>('A' + i));
        }
        for (int i = 0; i < 10; ++i) {
            n[static_cast<int>(Key::DIGIT_0) + i] = std::string(1, static_cast<char>('0' + i));
        }
        // Each key outside the letters and digits needs a row here. One added to the enum without
        // a row would keep an empty name, and KeyFromName would return it for empty text.
        const std::pair<Key, const char*> named[] = {
            {Key::LEFT, "Left"},
            {Key::RIGHT, "Right"},
            {Key::UP, "Up"},
            {Key::DOWN, "Down"},
            {Key::SPACE, "Space"},
            {Key::RETURN, "Return"},
            {Key::KEYPAD_ENTER, "Keypad Enter"},
            {Key::ESCAPE, "Escape"},
            {Key::TAB, "Tab"},
            {Key::BACKSPACE, "Backspace"},
            {Key::AC_BACK, "AC Back"},
            {Key::GAMEPAD_A, "Gamepad A"},
            {Key::GAMEPAD_B, "Gamepad B"},
            {Key::GAMEPAD_X, "Gamepad X"},
            {Key::GAMEPAD_Y, "Gamepad Y"},
            {Key::GAMEPAD_START, "Gamepad Start"},
            {Key::GAMEPAD_BACK, "Gamepad Back"},
            {Key::GAMEPAD_UP, "Gamepad Up"},
            {Key::GAMEPAD_DOWN, "Gamepad Down"},
            {Key::GAMEPAD_LEFT, "Gamepad Left"},
            {Key::GAMEPAD_RIGHT, "Gamepad Right"},
            {Key::STICK_LEFT, "Stick Left"},
            {Key::STICK_RIGHT, "Stick Right"},
            {Key::STICK_UP, "Stick Up"},
            {Key::STICK_DOWN, "Stick Down"},
        };
        for (const auto& [key, name] : named) n[static_cast<int>(key)] = name;
        return n;
    }();
    return names;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, which a plain char above 127
        // can be, hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string KeyName(Key key) {
    const int index = static_cast<int>(key);
    // Key::COUNT or a value cast from outside the enum gives an empty string instead of reading
    // past the table.
    return index >= 0 && index < KEY_COUNT ? Names()[index] : std::string();
}

std::optional<Key> KeyFromName(std::string_view name) {
    for (int i = 0; i < KEY_COUNT; ++i) {
        if (SameIgnoringCase(Names()[i], name)) return static_cast<Key>(i);
    }
    return std::nullopt;
}

}  // namespace engine
