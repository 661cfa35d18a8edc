// What the keyboard and game controllers hold at this frame: the keys down, the keys that
// went down or up during the frame, and the analog stick. The engine feeds it from its input
// queue at the start of each frame (live keys, replays and tests all go the same way); games
// read it through PlayerControls rather than directly.
#pragma once

#include <bitset>
#include <vector>

#include "engine/core/key.h"
#include "engine/core/math.h"

namespace engine {

class InputState {
public:
    // Past this the stick counts as a push in its direction (the Stick keys) and moves a
    // menu's focus; below `STICK_DEAD_ZONE` it reads as centred.
    static constexpr float STICK_PUSH = 0.5f;
    static constexpr float STICK_DEAD_ZONE = 0.2f;

    // Forgets which keys went down or up: the start of a frame.
    void BeginFrame();
    void Apply(const KeyEvent& event);
    // The stick's position, -1..1 each way, y up. Returns the Stick key events its move
    // makes, to be applied and handed on like any other key.
    std::vector<KeyEvent> SetStick(Vec2 position);

    bool IsHeld(Key key) const { return held_[Index(key)]; }
    bool AnyHeld() const { return held_.any(); }
    bool WasPressed(Key key) const { return pressed_[Index(key)]; }
    bool WasReleased(Key key) const { return released_[Index(key)]; }
    // Centred within the dead zone; otherwise as the controller reports it.
    Vec2 Stick() const;

    // While a menu or dialog covers the game, the keys work its focus and games read no moves
    // (PlayerControls). Set by the UI each frame.
    bool GameKeysBlocked() const { return gameKeysBlocked_; }
    void SetGameKeysBlocked(bool blocked) { gameKeysBlocked_ = blocked; }

private:
    static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }

    std::bitset<KEY_COUNT> held_;
    std::bitset<KEY_COUNT> pressed_;
    std::bitset<KEY_COUNT> released_;
    Vec2 stick_{0.0f, 0.0f};
    bool gameKeysBlocked_ = false;
};

}  // namespace engine
