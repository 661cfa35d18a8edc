/*
 * The cleanup runs at once on activation, skipping what the scene lacks, and a sequence then
 * carries out the delayed exit.
 */
#include "pillars/dialog_animation_exit.h"

#include "engine/core/time.h"
#include "foundation/sounds.h"
#include "pillars/balls.h"
#include "pillars/main.h"
#include "server/game_reporter.h"

void DialogAnimationExit::OnActivate() {
    if (Main* main = Main::FromScene()) {
        if (main->balls) main->balls->HideActiveBalls();
        if (main->sounds) main->sounds->AllChildrenApplyAction(Sounds::MUTE);
    }
    // Reset before the sequence starts, so its wait begins with the clock at normal speed.
    engine::Time::timeScale = 1.0f;
    StartSequence(ExitLater());
}

engine::Sequence DialogAnimationExit::ExitLater() {
    co_await engine::Wait{EXIT_DELAY};
    GameReporter::ExitGame();
}
