#include "app/pause_control.h"

#include "shell/pause_panel.h"

void PauseControl::Update(bool windowInactive) {
    if (windowInactive && !windowInactive_) {
        paused_ = true;
        PausePanel::Show();
        redraw_ = true;
    } else if (!windowInactive && windowInactive_) {
        // Back in front: the panel (still up until a tap) is drawn once more.
        redraw_ = true;
    }
    windowInactive_ = windowInactive;
}

bool PauseControl::TakePointer(const engine::PointerEvent& event) {
    if (continuingPointer_ && event.pointerId == *continuingPointer_) {
        if (event.kind == engine::PointerEvent::Kind::UP) continuingPointer_.reset();
        return true;
    }
    if (!paused_) return false;
    // A press that reaches the window is the player back at it, whatever focus the window
    // system reports (without a window manager a window gets no focus back on a click).
    if (event.kind == engine::PointerEvent::Kind::DOWN) {
        paused_ = false;
        PausePanel::Hide();
        continuingPointer_ = event.pointerId;
    }
    return true;
}

bool PauseControl::TakeKey(const engine::KeyEvent& event) {
    if (!paused_) return false;
    if (event.kind == engine::KeyEvent::Kind::DOWN) {
        paused_ = false;
        PausePanel::Hide();
    }
    return true;
}

bool PauseControl::TakeRedraw() {
    if (!paused_) return true;
    const bool redraw = redraw_;
    redraw_ = false;
    return redraw;
}
