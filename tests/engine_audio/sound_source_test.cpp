// Sound sources over the silent backend: play, restart, stop, pause, mute, loop, and the
// ways a source is silenced by its component or object; clip lengths on the game clock.
#include "engine/audio/sound_source.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/audio/synth.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/testing/harness.h"

using namespace engine;
using Kind = SilentAudioBackend::Call::Kind;

namespace {

// The samples are all zero, since only the length matters here: the silent backend counts time and
// needs nothing to hear.
std::shared_ptr<SoundClip> ClipOf(const std::string& name, float seconds) {
    return Synth::ToClip(name, Synth::Silence(seconds));
}

class SourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The backend is installed before the source exists, so every call the source makes ends
        // up in this fixture's call log.
        Audio::SetBackend(backend);
        object = CreateObject("Speaker");
        source = object->AddComponent<SoundSource>(ClipOf("Half", 0.5f));
    }
    // Runs before the members are destroyed, so the harness and its objects go down with the
    // default backend already back in place. It also keeps this backend from leaking into the next
    // test.
    void TearDown() override { Audio::SetBackend(nullptr); }

    // Walks the call log from the newest entry back to the latest PLAY. A test that needs an
    // earlier voice must store its id before the next Play. Gives 0 if nothing was played.
    VoiceId LastVoice() const {
        const auto& calls = backend->Calls();
        for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
            if (it->kind == Kind::PLAY) return it->voice;
        }
        return 0;
    }
    // Looks up the voice played last. If the backend no longer knows it, the test is marked as
    // failed but runs on with a default-made info, so later checks on it may fail as well.
    SilentAudioBackend::VoiceInfo Info() const {
        SilentAudioBackend::VoiceInfo info;
        EXPECT_TRUE(backend->Info(LastVoice(), info)) << "the voice is gone";
        return info;
    }

    std::shared_ptr<SilentAudioBackend> backend = std::make_shared<SilentAudioBackend>();
    Harness h;  // 0.02 s frames
    SceneObject* object = nullptr;
    SoundSource* source = nullptr;
};

TEST_F(SourceTest, PlaysForTheLengthOfItsClipOnTheGameClock) {
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    // 24 frames of 0.02 s make 0.48 s, one frame short of the clip's 0.5 s.
    h.StepFrames(24);
    EXPECT_TRUE(source->IsPlaying());
    h.StepFrames(1);  // 25 frames of 0.02 s add up to a hair under 0.5 s in float
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(backend->PlayingCount(), 0);
}

TEST_F(SourceTest, GameClockStoppedByTimeScaleHoldsTheSound) {
    source->Play();
    Time::timeScale = 0.0f;
    // Four clip lengths of stepping, none of which may count while the scale is zero.
    h.StepSeconds(2.0f);
    EXPECT_TRUE(source->IsPlaying());
    // The scale is a global, so it has to go back to 1 for the rest of this test and for the ones
    // that follow.
    Time::timeScale = 1.0f;
    // One 0.02 s frame more than the clip needs, which leaves room for rounding in the summed
    // time.
    h.StepSeconds(0.52f);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(SourceTest, LoopPlaysOnUntilStopped) {
    source->loop = true;
    source->Play();
    // Six times the clip's length, so only looping can keep the voice alive.
    h.StepSeconds(3.0f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(Info().loop);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(backend->PlayingCount(), 0);
}

TEST_F(SourceTest, PlayWhilePlayingRestartsFromTheBeginningWithOneVoice) {
    source->Play();
    h.StepSeconds(0.3f);
    // Stored now, because LastVoice gives the new voice once Play is called again.
    const VoiceId first = LastVoice();
    source->Play();
    EXPECT_NE(LastVoice(), first);
    // The restart has to end the old voice itself; otherwise two copies would sound on top of each
    // other.
    EXPECT_FALSE(backend->IsPlaying(first));
    EXPECT_EQ(backend->PlayingCount("Half"), 1);
    EXPECT_NEAR(Info().elapsed, 0.0f, 1e-6f);
    h.StepSeconds(0.4f);  // 0.7 s after the first start: a second full length is running
    EXPECT_TRUE(source->IsPlaying());
    // 0.52 s after the second start, so just past its end.
    h.StepSeconds(0.12f);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(SourceTest, PauseHoldsThePlaceAndUnPauseCarriesOn) {
    source->Play();
    h.StepSeconds(0.2f);
    source->Pause();
    // A source paused on its own does not count as playing, unlike one held by PauseAll, which
    // still does.
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->IsPaused());
    h.StepSeconds(1.0f);
    // The second stepped while paused must not count: the place stays at 0.2 s.
    EXPECT_NEAR(Info().elapsed, 0.2f, 1e-3f);
    source->UnPause();
    EXPECT_TRUE(source->IsPlaying());
    // 0.2 + 0.26 = 0.46 s, still inside the clip; the 0.06 s that follow bring it to 0.52 s and
    // past the end.
    h.StepSeconds(0.26f);
    EXPECT_TRUE(source->IsPlaying());
    h.StepSeconds(0.06f);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FALSE(source->IsPaused());
}

TEST_F(SourceTest, PauseAndUnPauseOfAStoppedSourceDoNothing) {
    source->Pause();
    source->UnPause();
    EXPECT_FALSE(source->IsPlaying());
    // The log must be quite empty: without a voice, the source does not even pass the pause on to
    // the backend.
    EXPECT_TRUE(backend->Calls().empty());
}

TEST_F(SourceTest, MuteAndVolumeReachThePlayingVoice) {
    source->volume = 0.4f;
    source->mute = true;
    source->Play();
    EXPECT_TRUE(Info().mute);
    // Mute and volume travel separately. The muted voice still carries 0.4, so unmuting needs no
    // other value to bring the level back.
    EXPECT_FLOAT_EQ(Info().volume, 0.4f);

    source->SetMute(false);  // at once
    EXPECT_FALSE(Info().mute);

    source->volume = 0.9f;  // a plain field: picked up at the source's next frame
    h.StepFrames(1);
    EXPECT_FLOAT_EQ(Info().volume, 0.9f);
    EXPECT_TRUE(source->IsPlaying());  // muting never stops a sound
}

TEST_F(SourceTest, MusicFlagGoesWithThePlay) {
    source->music = true;
    source->Play();
    EXPECT_TRUE(Info().music);
}

TEST_F(SourceTest, EveryWayOfSilencingTheSourceStopsItsVoice) {
    // Each entry pairs a label for the failure message with one way to silence a source. The first
    // three must work at once; the two that destroy something step one frame before the voices are
    // counted.
    const std::vector<
        std::pair<std::string, std::function<void(Harness&, SceneObject&, SoundSource&)>>>
        silencers = {
            {"disable the component",
             [](Harness&, SceneObject&, SoundSource& s) { s.SetEnabled(false); }},
            {"deactivate the object",
             [](Harness&, SceneObject& o, SoundSource&) { o.SetActive(false); }},
            {"deactivate the parent",
             [](Harness&, SceneObject& o, SoundSource&) { o.Parent()->Object().SetActive(false); }},
            {"destroy the object",
             [](Harness& harness, SceneObject& o, SoundSource&) {
                 Destroy(&o);
                 harness.StepFrames(1);
             }},
            {"destroy the component",
             [](Harness& harness, SceneObject& o, SoundSource& s) {
                 // Only the component goes here; its object stays in the scene.
                 o.GetEngine().Destroy(&s);
                 harness.StepFrames(1);
             }},
        };
    for (const auto& [label, silence] : silencers) {
        SCOPED_TRACE(label);
        // Each round builds its own parent and speaker, because some silencers leave them inactive
        // or destroyed.
        SceneObject* parent = CreateObject("Parent");
        SceneObject* speaker = CreateObject("Speaker", parent);
        auto* s = speaker->AddComponent<SoundSource>(ClipOf("Long", 10.0f));
        // A loop never ends by itself, so a count of zero below can only come from the silencer.
        s->loop = true;
        s->Play();
        ASSERT_EQ(backend->PlayingCount("Long"), 1);
        // After this call the speaker and its source may no longer exist, so only the parent is
        // used from here on.
        silence(h, *speaker, *s);
        EXPECT_EQ(backend->PlayingCount("Long"), 0);
        Destroy(parent);
        h.StepFrames(1);
    }
}

TEST_F(SourceTest, DisabledOrInactiveSourceDoesNotPlayAndNeitherDoesOneWithoutAClip) {
    source->SetEnabled(false);
    source->Play();
    // Each obstacle is cleared before the next is set up, so every Play below is refused for one
    // reason alone: disabled, inactive, or no clip.
    source->SetEnabled(true);
    object->SetActive(false);
    source->Play();
    object->SetActive(true);
    source->clip.reset();
    source->Play();
    // Counted in the log rather than by playing voices, so a voice that started and ended at once
    // would show up too.
    EXPECT_EQ(backend->CountCalls(Kind::PLAY), 0);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(SourceTest, ReEnablingDoesNotResumeAStoppedSound) {
    source->Play();
    source->SetEnabled(false);
    source->SetEnabled(true);
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(SourceTest, PlayOnActivateStartsWhenEnabledOrShownButNeverRestarts) {
    source->loop = true;
    source->playOnActivate = true;
    // The source was already active when the flag was set, so it is switched off and on again to
    // give it an activation to react to.
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());
    source->SetEnabled(true);
    EXPECT_TRUE(source->IsPlaying());
    h.StepSeconds(0.3f);
    source->SetEnabled(true);  // already on: no change, no restart
    EXPECT_NEAR(Info().elapsed, 0.3f, 1e-3f);
    object->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    object->SetActive(true);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(Info().elapsed, 0.0f, 1e-6f);
    // One PLAY from enabling the component and one from showing the object. The needless
    // SetEnabled in between must add none.
    EXPECT_EQ(backend->CountCalls(Kind::PLAY), 2);

    // Built in a scene, such a source plays as soon as the scene is there.
    h.GetEngine().RegisterScene("Radio", [](Scene&) {
        // The flag is set only after AddComponent has returned, so the start cannot happen inside
        // that call; it has to come later, once the scene is built.
        CreateObject("Radio")->AddComponent<SoundSource>(ClipOf("Tune", 1.0f))->playOnActivate =
            true;
    });
    ASSERT_TRUE(h.LoadScene("Radio"));
    EXPECT_EQ(backend->PlayingCount("Tune"), 1);
}

TEST_F(SourceTest, CopyIsSilentUntilPlayedThenBothPlayOnTheirOwn) {
    source->Play();
    // Copied while the original plays: the copy shares the clip but must not take over the running
    // voice.
    SceneObject* copy = Instantiate(*object);
    auto* copied = copy->GetComponent<SoundSource>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->clip, source->clip);
    EXPECT_FALSE(copied->IsPlaying());
    h.StepSeconds(0.3f);
    copied->Play();
    EXPECT_EQ(backend->PlayingCount("Half"), 2);
    // The original is now at 0.52 s and over, while the copy, started 0.3 s later, is only at 0.22
    // s.
    h.StepSeconds(0.22f);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(copied->IsPlaying());
    copied->Stop();
    EXPECT_EQ(backend->PlayingCount("Half"), 0);
}

TEST_F(SourceTest, PauseAllFreezesEverythingAndResumeAllKeepsOwnPausesPaused) {
    SceneObject* other = CreateObject("Other");
    auto* second = other->AddComponent<SoundSource>(ClipOf("Other", 0.5f));
    source->Play();
    // Stored before the second source plays, since LastVoice would then give that one's voice.
    const VoiceId first = LastVoice();
    second->Play();
    second->Pause();
    h.StepSeconds(0.2f);

    Audio::Backend().PauseAll();
    // Four clip lengths pass, yet the first voice must stay at 0.2 s and still count as playing.
    h.StepSeconds(2.0f);
    EXPECT_TRUE(source->IsPlaying());
    SilentAudioBackend::VoiceInfo info;
    ASSERT_TRUE(backend->Info(first, info));
    EXPECT_NEAR(info.elapsed, 0.2f, 1e-3f);
    Audio::Backend().ResumeAll();

    EXPECT_TRUE(second->IsPaused());
    // 0.2 + 0.32 = 0.52 s, so the first sound ends, while the second is still held by its own
    // pause.
    h.StepSeconds(0.32f);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(second->IsPaused());
    second->UnPause();
    // The second was paused before any frame passed, so it still has its whole 0.5 s to play.
    h.StepSeconds(0.52f);
    EXPECT_FALSE(second->IsPlaying());
}

TEST(AudioBackendAccess, DefaultsToTheSilentBackendAndGoesBackToIt) {
    // Addresses are compared, so it must be the very same object. This holds only if every earlier
    // test has put the default back, as the fixture's TearDown does.
    EXPECT_EQ(&Audio::Backend(), &Audio::DefaultBackend());
    auto mine = std::make_shared<SilentAudioBackend>();
    Audio::SetBackend(mine);
    EXPECT_EQ(&Audio::Backend(), mine.get());
    Audio::SetBackend(nullptr);
    EXPECT_EQ(&Audio::Backend(), &Audio::DefaultBackend());
}

}  // namespace
