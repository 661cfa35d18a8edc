// The player's moves as games read them, whatever the device: arrows, WASD, the d-pad and the
// analog stick move; Space or the controller's A button shoots. A game asks for what it needs
// (a ship moves with Move(), a gun that only turns aims with Aim()) and never sees a key.
// While a menu or dialog covers the game every move reads as none, so the keys that work the
// dialog's focus do not also steer the game; a release always comes through.
#pragma once

#include "engine/core/math.h"

namespace engine {

class InputState;

class PlayerControls {
public:
    explicit PlayerControls(const InputState& input) : input_(input) {}
    // The controls of the running engine.
    static PlayerControls Current();

    // -1..1 each way, y up, at most 1 long: full speed on a key, in between on the stick.
    Vec2 Move() const;
    // Left (-1) to right (1), for games that aim along a line.
    float Aim() const { return Move().x; }
    // Space or A went down this frame.
    bool ShootPressed() const;
    bool ShootHeld() const;
    // Space or A came up this frame.
    bool ShootReleased() const;

private:
    const InputState& input_;
};

}  // namespace engine
