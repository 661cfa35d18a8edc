// The pillar game's keys in the real scene: left and right turn the aim the way the slider
// would, Space fires the volley; while a dialog covers the slider the same keys work the
// dialog's focus and neither aim nor fire, and after a win they go on to the next level.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/key.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_focus_navigator.h"
#include "foundation/utils.h"
#include "pillars/balls.h"
#include "tests/pillars/pillar_fixture.h"

namespace {

using Keys = PillarTest;

float AimValue(const Main& main) { return main.shooterSlider ? main.shooterSlider->Value() : 0.0f; }

TEST_F(Keys, LeftAndRightTurnTheAimAndSpaceFiresTheVolley) {
    ASSERT_TRUE(main->pillarsReady);
    harness->KeyDown(engine::Key::LEFT);
    harness->StepSeconds(0.5f);
    harness->KeyUp(engine::Key::LEFT);
    harness->StepFrames(1);
    EXPECT_NEAR(AimValue(*main), -Main::KEY_AIM_SPEED * 0.5f, 0.03f);
    // The shooter follows the slider, whoever moved it.
    EXPECT_NEAR(Find("Shooter")->GetTransform().Forward().x,
                std::sin(glm::radians(AimValue(*main) * Main::SHOOTER_MAX_DEGREES)), 1e-4f);

    // Held past the end, the aim stops there.
    harness->KeyDown(engine::Key::RIGHT);
    harness->StepSeconds(4.0f);
    harness->KeyUp(engine::Key::RIGHT);
    harness->StepFrames(1);
    EXPECT_FLOAT_EQ(AimValue(*main), 1.0f);

    EXPECT_EQ(main->balls->shootingMode, Main::Balls::ShootingMode::BallsLoaded);
    harness->TapKey(engine::Key::SPACE);
    harness->StepFrames(2);
    EXPECT_EQ(main->balls->shootingMode, Main::Balls::ShootingMode::Shooting);
    EXPECT_TRUE(main->needToPushPillarsDown);
}

TEST_F(Keys, UnderADialogTheKeysWorkTheFocusAndNeitherAimNorFire) {
    main->OpenSettingsDialog();
    harness->StepFrames(1);
    harness->KeyDown(engine::Key::RIGHT);
    harness->StepSeconds(0.5f);
    harness->KeyUp(engine::Key::RIGHT);
    harness->TapKey(engine::Key::SPACE);
    harness->StepFrames(3);
    EXPECT_FLOAT_EQ(AimValue(*main), 0.0f);
    EXPECT_EQ(main->balls->shootingMode, Main::Balls::ShootingMode::BallsLoaded);
    EXPECT_NE(engine::UiFocusNavigator::Current().FocusedObject(), nullptr);
}

// After a win the first key shows the focus on Next and the second goes on to the next level.
TEST_F(Keys, AfterAWinSpaceGoesOnToTheNextLevel) {
    RemoveAllPillars();
    harness->StepSeconds(1.1f);
    ASSERT_TRUE(Find("Canvas/Dialogs/DialogLevelCompleted")->ActiveSelf());
    harness->TapKey(engine::Key::SPACE);
    harness->StepFrames(2);
    engine::SceneObject* focused = engine::UiFocusNavigator::Current().FocusedObject();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->Name(), "ButtonNextLevel");
    harness->TapKey(engine::Key::SPACE);
    harness->StepSeconds(0.5f);
    EXPECT_EQ(Utils::CurrentLevel(), 2);
}

}  // namespace
