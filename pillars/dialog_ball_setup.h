// The ball-setup panel: a carousel of ball looks (2D previews, one shown at a time) and the
// size and speed sliders. It does not pause play.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

class DialogBallSetup : public engine::ComponentOf<DialogBallSetup> {
public:
    static inline const std::string PREVIEWS = "Canvas/Dialogs/DialogBallSetup/Balls2D/BallsPro";
    static inline const std::string DEFAULT_ID = "3001";

    int currentChild = -1;
    engine::ObjectRef ballHolder;

    void OnActivate() override;
    void OnClick_Right();
    void OnClick_Left();

private:
    void Step(int by);
    // Shows the previews whose name holds the id; the index of the last one shown.
    int ShowMatching(const std::string& id);
};
