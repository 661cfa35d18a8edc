// Replays: pointer events at given times, one a line, "<seconds> <down|drag|up> <x> <y>",
// x and y in window pixels from the window's top-left corner (on the logical screen's
// backdrop when the window is wider or taller than the portrait screen), "#" starting a
// comment; and keys, "<seconds> <keydown|keyup> <key name>" with the engine's (SDL's) key
// names ("Right", "Space", "Gamepad A"). The times count unscaled seconds from the start of
// the run, so a replay also drives a paused game. Keys go through the engine's input queue
// as live ones do.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/key.h"
#include "engine/core/pointer_event.h"
#include "engine/core/screen_pointer_filter.h"

struct ReplayEvent {
    float seconds = 0.0f;
    engine::PointerEvent::Kind kind = engine::PointerEvent::Kind::DOWN;
    float x = 0.0f;  // from the left
    float y = 0.0f;  // from the top
    // Set for a key line; the pointer fields are then unused.
    std::optional<engine::KeyEvent> key;
};

struct ParsedReplay {
    std::vector<ReplayEvent> events;  // in time order
    std::string error;                // "line N: ..." for the first bad line; empty when good
};

ParsedReplay ParseReplay(const std::string& text);

// Feeds due events to the running engine, turning top-left window pixels into positions on
// the logical screen, as the window does with real pointers.
class ReplayPlayer {
public:
    explicit ReplayPlayer(std::vector<ReplayEvent> events) : events_(std::move(events)) {}
    // Queues every event whose time has come by `seconds`.
    void QueueDue(float seconds);
    bool Finished() const { return next_ >= events_.size(); }

private:
    std::vector<ReplayEvent> events_;
    std::size_t next_ = 0;
    engine::ScreenPointerFilter filter_;
};
