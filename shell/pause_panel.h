// The panel a paused game shows: the screen dimmed, "Paused" and "tap to continue". It sits
// on a canvas of its own above everything (the banner included), kept across scene loads, and
// covers the whole screen so that nothing beneath can be pressed while it shows. Who pauses
// and who continues is up to the app's loop; the panel only shows it.
//
//   PausePanel::Show();     // focus lost or minimised
//   PausePanel::Hide();     // the tap that continues
#pragma once

#include <string>

#include "engine/core/component.h"

class PausePanel : public engine::ComponentOf<PausePanel> {
public:
    static inline const std::string OBJECT_NAME = "PausePanel";
    static inline const std::string TITLE_TEXT = "Paused";
    static inline const std::string HINT_TEXT = "tap to continue";
    static constexpr int SORT_ORDER = 1000;

    static void Show();
    static void Hide();
    static bool IsShowing();

private:
    void Build();
};
