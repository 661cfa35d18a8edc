// The desktop loop's pause. When the window loses focus or is minimised the game stands still
// (no frames, no sound) and shows the pause panel; once the panel has been drawn nothing more
// is drawn until the window needs it again (it comes back, or is exposed), so a paused game
// costs nothing. A tap continues the game: that tap (down, drags and up) goes to no game.
//
//   pause.Update(window.IsPaused());
//   for (event : events) if (!pause.TakePointer(event)) engine.QueuePointerEvent(event);
//   if (!pause.Paused()) engine.Frame(dt);
//   if (pause.TakeRedraw()) { render; present; } else { window.WaitEvents(...); }
#pragma once

#include <optional>

#include "engine/core/key.h"
#include "engine/core/pointer_event.h"

class PauseControl {
public:
    // Once per turn of the loop: whether the window is without focus or minimised.
    void Update(bool windowInactive);
    // The window needs drawing again (exposed, resized) while paused.
    void RequestRedraw() { redraw_ = true; }
    // True when the pause takes this pointer event (the tap that continues, to its release).
    bool TakePointer(const engine::PointerEvent& event);
    // True when the pause takes this key event: while paused a key press continues the game
    // as a tap does, and goes to no game.
    bool TakeKey(const engine::KeyEvent& event);

    bool Paused() const { return paused_; }
    // Whether this turn draws: always while playing; while paused only once per request.
    bool TakeRedraw();

private:
    bool paused_ = false;
    bool windowInactive_ = false;
    bool redraw_ = false;
    // The pointer whose press ended the pause; its drags and release are swallowed too.
    std::optional<int> continuingPointer_;
};
