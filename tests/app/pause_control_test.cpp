// The desktop loop's pause: the panel shows on focus loss, the loop draws once and then stands
// still, and the tap that continues reaches no game.
#include "app/pause_control.h"

#include <gtest/gtest.h>

#include "engine/testing/harness.h"
#include "engine/ui/label.h"
#include "shell/pause_panel.h"

namespace {

using Kind = engine::PointerEvent::Kind;

TEST(PauseControl, PausesDrawsOnceAndTheContinuingTapGoesToNoGame) {
    engine::Harness harness;
    harness.GetEngine().RegisterScene("Game", [](engine::Scene&) {});
    ASSERT_TRUE(harness.LoadScene("Game"));
    PauseControl pause;
    pause.Update(false);
    EXPECT_FALSE(pause.Paused());
    EXPECT_TRUE(pause.TakeRedraw());
    EXPECT_FALSE(pause.TakePointer({Kind::DOWN, {10, 10}, 0}));
    EXPECT_FALSE(pause.TakePointer({Kind::UP, {10, 10}, 0}));

    // Focus lost: paused, the panel up, one frame drawn, then none however long it lasts.
    pause.Update(true);
    EXPECT_TRUE(pause.Paused());
    ASSERT_TRUE(PausePanel::IsShowing());
    EXPECT_EQ(harness.Find("PausePanel/Title")->GetComponent<engine::Label>()->text, "Paused");
    EXPECT_EQ(harness.Find("PausePanel/Hint")->GetComponent<engine::Label>()->text,
              "tap to continue");
    EXPECT_TRUE(pause.TakeRedraw());
    for (int turn = 0; turn < 100; ++turn) {
        pause.Update(true);
        EXPECT_FALSE(pause.TakeRedraw());
    }
    // Exposed meanwhile: drawn once more.
    pause.RequestRedraw();
    EXPECT_TRUE(pause.TakeRedraw());
    EXPECT_FALSE(pause.TakeRedraw());

    // Back in front: drawn once, still paused until a tap.
    pause.Update(false);
    EXPECT_TRUE(pause.Paused());
    EXPECT_TRUE(pause.TakeRedraw());
    EXPECT_FALSE(pause.TakeRedraw());
    // The tap continues; its drags and release are the pause's too, the next press is not.
    EXPECT_TRUE(pause.TakePointer({Kind::DOWN, {100, 100}, 0}));
    EXPECT_FALSE(pause.Paused());
    EXPECT_FALSE(PausePanel::IsShowing());
    EXPECT_TRUE(pause.TakeRedraw());
    EXPECT_TRUE(pause.TakePointer({Kind::DRAG, {120, 100}, 0}));
    EXPECT_TRUE(pause.TakePointer({Kind::UP, {120, 100}, 0}));
    EXPECT_FALSE(pause.TakePointer({Kind::DOWN, {100, 100}, 0}));
    harness.StepFrames(1);
    EXPECT_EQ(harness.Find("PausePanel"), nullptr);
}

TEST(PauseControl, AKeyPressContinuesAsATapDoesAndReachesNoGame) {
    engine::Harness harness;
    harness.GetEngine().RegisterScene("Game", [](engine::Scene&) {});
    ASSERT_TRUE(harness.LoadScene("Game"));
    PauseControl pause;
    pause.Update(false);
    EXPECT_FALSE(pause.TakeKey({engine::KeyEvent::Kind::DOWN, engine::Key::SPACE}));

    pause.Update(true);
    ASSERT_TRUE(pause.Paused());
    // A key let go while paused is the pause's; it does not continue.
    EXPECT_TRUE(pause.TakeKey({engine::KeyEvent::Kind::UP, engine::Key::SPACE}));
    EXPECT_TRUE(pause.Paused());
    EXPECT_TRUE(pause.TakeKey({engine::KeyEvent::Kind::DOWN, engine::Key::RETURN}));
    EXPECT_FALSE(pause.Paused());
    EXPECT_FALSE(PausePanel::IsShowing());
    EXPECT_FALSE(pause.TakeKey({engine::KeyEvent::Kind::DOWN, engine::Key::RETURN}));
}

}  // namespace
