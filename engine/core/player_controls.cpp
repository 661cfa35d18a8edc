// Keys and stick folded into moves.
#include "engine/core/player_controls.h"

#include "engine/core/engine.h"
#include "engine/core/input_state.h"

namespace engine {

PlayerControls PlayerControls::Current() { return PlayerControls(Engine::Current().Input()); }

// Opposite keys cancel, so left and right held together give x 0.
Vec2 PlayerControls::Move() const {
    if (input_.GameKeysBlocked()) return Vec2(0.0f);
    auto held = [this](Key a, Key b, Key c) {
        return input_.IsHeld(a) || input_.IsHeld(b) || input_.IsHeld(c);
    };
    Vec2 move(0.0f);
    if (held(Key::LEFT, Key::A, Key::GAMEPAD_LEFT)) move.x -= 1.0f;
    if (held(Key::RIGHT, Key::D, Key::GAMEPAD_RIGHT)) move.x += 1.0f;
    if (held(Key::DOWN, Key::S, Key::GAMEPAD_DOWN)) move.y -= 1.0f;
    if (held(Key::UP, Key::W, Key::GAMEPAD_UP)) move.y += 1.0f;
    // The stick counts only when the keys sum to zero, which includes opposite keys held together.
    if (move == Vec2(0.0f)) move = input_.Stick();
    const float length = glm::length(move);
    // Right plus up gives (1, 1), about 1.414 long, and becomes about (0.707, 0.707), so diagonals
    // are no faster. Shorter moves pass unchanged, which also keeps a zero move from being divided
    // by zero.
    return length > 1.0f ? move / length : move;
}

bool PlayerControls::ShootPressed() const {
    return !input_.GameKeysBlocked() &&
           (input_.WasPressed(Key::SPACE) || input_.WasPressed(Key::GAMEPAD_A));
}

bool PlayerControls::ShootHeld() const {
    return !input_.GameKeysBlocked() &&
           (input_.IsHeld(Key::SPACE) || input_.IsHeld(Key::GAMEPAD_A));
}

bool PlayerControls::ShootReleased() const {
    // GameKeysBlocked() is left out on purpose: a shot begun before the block can still end.
    return input_.WasReleased(Key::SPACE) || input_.WasReleased(Key::GAMEPAD_A);
}

}  // namespace engine
