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
    if (event.kind == engine::PointerEvent::Kind::DOWN && !windowInactive_) {
        paused_ = false;
        PausePanel::Hide();
        continuingPointer_ = event.pointerId;
    }
    return true;
}

bool PauseControl::TakeRedraw() {
    if (!paused_) return true;
    const bool redraw = redraw_;
    redraw_ = false;
    return redraw;
}
