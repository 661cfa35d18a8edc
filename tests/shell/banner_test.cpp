// The shared banner: how long it shows at several frame rates, that it outlives a scene load
// and fades, that a new one replaces it, and that it leaves pointers to the game beneath.
#include "shell/banner.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/testing/harness.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_builder.h"

namespace {

using engine::UiBuilder;
using engine::UiLayout;

int clicks = 0;

// A scene whose whole screen is one button.
void BuildButtonScene(engine::Scene&) {
    engine::Canvas* canvas = UiBuilder::MakeCanvas();
    UiBuilder::MakeButton(&canvas->Object(), "Button", UiLayout::Fill(), "", engine::colors::WHITE,
                          [] { ++clicks; });
}

class BannerTest : public ::testing::TestWithParam<float> {
protected:
    void SetUp() override {
        engine::HarnessDef def;
        def.frameSeconds = GetParam();
        harness = std::make_unique<engine::Harness>(def);
        harness->GetEngine().RegisterScene("Game", BuildButtonScene);
        ASSERT_TRUE(harness->LoadScene("Game"));
        harness->StepFrames(1);
        clicks = 0;
    }

    std::unique_ptr<engine::Harness> harness;
};

TEST_P(BannerTest, ShowsForItsSecondsAcrossASceneLoadThenGoes) {
    const float frame = GetParam();
    Banner::Show("Wall down!\n83 % of the wall came down", 2.0f);
    engine::LoadScene("Game");
    harness->StepFrames(1);
    Banner* banner = Banner::Current();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(harness->Find("Banner/Strip/Title")->GetComponent<engine::Label>()->text,
              "Wall down!");
    EXPECT_EQ(harness->Find("Banner/Strip/Detail")->GetComponent<engine::Label>()->text,
              "83 % of the wall came down");
    harness->StepSeconds(1.0f);
    ASSERT_EQ(Banner::Current(), banner);
    EXPECT_FLOAT_EQ(banner->Opacity(), 1.0f);
    engine::LoadScene("Game");
    harness->StepSeconds(0.85f);
    ASSERT_EQ(Banner::Current(), banner);
    EXPECT_LT(banner->Opacity(), 1.0f);  // fading out
    harness->StepSeconds(0.15f + 2.0f * frame);
    EXPECT_EQ(Banner::Current(), nullptr);
    EXPECT_EQ(harness->Find("Banner"), nullptr);
}

TEST_P(BannerTest, ANewBannerReplacesTheOneShowingAndPointersReachTheGame) {
    Banner::Show("Ship lost", 1.5f);
    harness->StepSeconds(0.5f);
    Banner* banner = Banner::Show("Level 3\nTry again", 1.6f);
    EXPECT_EQ(Banner::Current(), banner);
    EXPECT_EQ(banner->Text(), "Level 3\nTry again");
    EXPECT_FLOAT_EQ(banner->SecondsLeft(), 1.6f);
    int banners = 0;
    for (engine::SceneObject* root : harness->GetEngine().AllRoots()) {
        banners += root->Name() == Banner::OBJECT_NAME;
    }
    EXPECT_EQ(banners, 1);
    // A tap right on the banner's strip presses the game's button beneath it.
    harness->PointerDown(270.0f, 960.0f * 0.64f);
    harness->StepFrames(1);
    harness->PointerUp(270.0f, 960.0f * 0.64f);
    harness->StepFrames(1);
    EXPECT_EQ(clicks, 1);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, BannerTest,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f));

}  // namespace
