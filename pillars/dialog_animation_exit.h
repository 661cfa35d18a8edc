// The exit animation: opened by the settings dialog's Exit button, it takes the balls off the
// board, mutes every sound, lets the clock run again and ends the app half a second later.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/sequence.h"

class DialogAnimationExit : public engine::ComponentOf<DialogAnimationExit> {
public:
    static inline const std::string DIALOG_NAME = "DialogAnimationExit";
    static constexpr float EXIT_DELAY = 0.5f;

    void OnActivate() override;

private:
    engine::Sequence ExitLater();
};
