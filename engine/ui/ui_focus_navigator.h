// The key focus of the UI: with the keyboard or a game controller, the arrows, the d-pad or
// the stick move a highlight between the controls and Enter, Space or A presses the one it
// rests on; Esc or B presses a dialog's cancel button. One per scene, made with the canvas,
// so every menu and dialog (present and coming) gets it without code of its own.
//
// Which controls: every active, interactable Button or Toggle that a finger could press, that
// is, whose centre is not covered by something drawn over it. A dialog's full-screen blocker
// thereby keeps the focus inside the dialog, and the focus follows a dialog as it opens.
//
// Games: a scene that plays with the keys names its play surface (the touch area that steers
// or aims). While a finger could reach that surface's centre the keys belong to the game and
// the focus leaves them alone; once a dialog or a map covers it, the keys work the focus and
// the game's PlayerControls read no moves.
//
// The highlight appears with the first key that works the focus (that key only shows it, on
// the control marked keyFocusFirst or else the top-left one) and is a frame of four bars,
// "KeyFocus", laid over the focused control as its last child.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/core/object_ref.h"
#include "engine/core/scene.h"

namespace engine {

class Selectable;

class UiFocusNavigator : public SceneSystem {
public:
    static inline const char* HIGHLIGHT_NAME = "KeyFocus";

    // The navigator of the running engine's active scene (made when missing).
    static UiFocusNavigator& Current();
    ~UiFocusNavigator() override;

    bool OnKey(const KeyEvent& event) override;
    // Keeps the focus on a control that can still be pressed, and the game's keys in step.
    void OnFrame() override;

    void SetGameSurface(SceneObject* surface) { gameSurface_ = surface; }
    // True while the keys belong to the game (its surface can be reached).
    bool GameHasKeys() const;

    // The control with the focus while the highlight shows; nullptr otherwise.
    SceneObject* FocusedObject() const;
    // The controls the focus can go to, in drawing order.
    std::vector<Selectable*> Candidates() const;
    // Puts the focus (and the highlight) on a control.
    void Focus(Selectable& target);

private:
    enum class Action { NONE, MOVE, SUBMIT, BACK };
    static Action ActionOf(Key key, Vec2& direction);

    // Where the focus shows first: a control marked keyFocusFirst, else the top-most, then
    // left-most one.
    static Selectable* FirstFocus(const std::vector<Selectable*>& candidates);
    bool Move(Vec2 direction);
    bool Submit();
    bool Back();
    void ShowHighlightOn(SceneObject& target);
    void HideHighlight();
    void UpdateGameKeys();

    Ref<Selectable> focused_;
    ObjectRef highlight_;
    ObjectRef gameSurface_;
};

}  // namespace engine
