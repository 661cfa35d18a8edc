// Named clips: played over their duration on the game clock, applied relative to the pose at
// the start, finished when replaced, and refused by an unknown name.
#include "engine/render/clip_player.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/testing/harness.h"

using namespace engine;

namespace {

class ClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.GetEngine().RegisterScene("Clips", [](Scene&) {
            SceneObject* object = CreateObject("Star");
            object->GetTransform().SetLocalScale({2, 2, 2});
            object->AddComponent<ClipPlayer>();
        });
        ASSERT_TRUE(h.LoadScene("Clips"));
        star = h.Find("Star");
        player = star->GetComponent<ClipPlayer>();
    }

    Harness h;  // 0.02 s frames
    SceneObject* star = nullptr;
    ClipPlayer* player = nullptr;
};

TEST_F(ClipTest, ScalePulsePlaysForItsDurationAndReturnsToTheStartScale) {
    ASSERT_TRUE(player->Play("ScalePulse", 0.2f));
    EXPECT_TRUE(player->IsPlaying("ScalePulse"));
    h.StepFrames(5);  // half way: the pulse is at its largest
    EXPECT_GT(star->GetTransform().LocalScale().x, 2.3f);
    h.StepFrames(5);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_NEAR(star->GetTransform().LocalScale().x, 2.0f, 1e-4f);
}

TEST_F(ClipTest, ARegisteredClipSeesNormalisedTimeAndTheStartPose) {
    std::vector<float> times;
    ClipPlayer::RegisterClip("RiseTest",
                             {[&times](SceneObject& o, const ClipPlayer::Pose& s, float t) {
                                  times.push_back(t);
                                  o.GetTransform().SetLocalPosition(s.position + Vec3(0, t, 0));
                              },
                              0.1f});
    star->GetTransform().SetLocalPosition({5, 0, 0});
    ASSERT_TRUE(player->Play("RiseTest"));  // the clip's own 0.1 s
    h.StepFrames(10);
    ASSERT_GE(times.size(), 3u);
    EXPECT_FLOAT_EQ(times.front(), 0.0f);
    EXPECT_FLOAT_EQ(times.back(), 1.0f);
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i], times[i - 1]);
    EXPECT_EQ(times.size(), 6u);  // start, 4 frames in between, the end; none after
    EXPECT_NEAR(star->GetTransform().LocalPosition().y, 1.0f, 1e-5f);
    EXPECT_NEAR(star->GetTransform().LocalPosition().x, 5.0f, 1e-5f);
}

TEST_F(ClipTest, PlayingAnotherClipFinishesTheFirstAndUnknownNamesAreRefused) {
    ASSERT_TRUE(player->Play("ScalePulse", 1.0f));
    h.StepFrames(10);
    ASSERT_GT(star->GetTransform().LocalScale().x, 2.0f);
    ASSERT_TRUE(player->Play("Spin", 1.0f));
    EXPECT_NEAR(star->GetTransform().LocalScale().x, 2.0f, 1e-4f);
    EXPECT_TRUE(player->IsPlaying("Spin"));

    EXPECT_FALSE(player->Play("NoSuchClip"));
    EXPECT_TRUE(h.LogContains("NoSuchClip"));
    EXPECT_TRUE(player->IsPlaying("Spin"));  // a refused name leaves the clip that plays

    player->AddClip("Spin", {[](SceneObject& o, const ClipPlayer::Pose&, float) {
                                 o.GetTransform().SetLocalScale({9, 9, 9});
                             },
                             0.1f});
    ASSERT_TRUE(player->Play("Spin"));  // the player's own clip wins over the shared one
    EXPECT_FLOAT_EQ(star->GetTransform().LocalScale().x, 9.0f);
}

TEST_F(ClipTest, StopsWithTheGameClockUnlessUnscaled) {
    Time::timeScale = 0.0f;
    ASSERT_TRUE(player->Play("ScalePulse", 0.1f));
    h.StepFrames(10);
    EXPECT_TRUE(player->IsPlaying());
    player->useUnscaledTime = true;
    h.StepFrames(10);
    EXPECT_FALSE(player->IsPlaying());
    Time::timeScale = 1.0f;
}

}  // namespace
