// Key and stick state, and the stick's direction keys.
#include "engine/core/input_state.h"

#include <cmath>

namespace engine {

void InputState::BeginFrame() {
    pressed_.reset();
    released_.reset();
}

void InputState::Apply(const KeyEvent& event) {
    const std::size_t i = Index(event.key);
    if (event.kind == KeyEvent::Kind::DOWN) {
        // A second down without an up (a lost release) is no new press.
        if (!held_[i]) pressed_[i] = true;
        held_[i] = true;
    } else {
        if (held_[i]) released_[i] = true;
        held_[i] = false;
    }
}

std::vector<KeyEvent> InputState::SetStick(Vec2 position) {
    stick_ = position;
    const std::pair<Key, bool> directions[] = {
        {Key::STICK_LEFT, position.x <= -STICK_PUSH},
        {Key::STICK_RIGHT, position.x >= STICK_PUSH},
        {Key::STICK_DOWN, position.y <= -STICK_PUSH},
        {Key::STICK_UP, position.y >= STICK_PUSH},
    };
    std::vector<KeyEvent> events;
    for (const auto& [key, pushed] : directions) {
        if (pushed != IsHeld(key)) {
            events.push_back({pushed ? KeyEvent::Kind::DOWN : KeyEvent::Kind::UP, key});
        }
    }
    return events;
}

Vec2 InputState::Stick() const {
    if (glm::length(stick_) < STICK_DEAD_ZONE) return Vec2(0.0f);
    return stick_;
}

}  // namespace engine
