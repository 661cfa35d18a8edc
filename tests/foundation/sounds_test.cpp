// Sound control in a scene built with the shared sound objects, over the silent backend:
// overlapping copies, restarts, the "Sounds" gate, KeepTail's window, the actions on all
// sounds, and background music that survives scene reloads without restarting.
#include "foundation/sounds.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/audio/sound_library.h"
#include "engine/audio/sound_source.h"
#include "engine/core/engine.h"
#include "foundation/app_settings.h"
#include "foundation/background_music.h"
#include "foundation/utils.h"
#include "foundation_fixture.h"

using engine::SceneObject;
using engine::SilentAudioBackend;
using engine::SoundSource;
using Kind = SilentAudioBackend::Call::Kind;

namespace {

// Drives Sounds and BackgroundMusic in a real scene while a silent backend records the plays and
// stops they cause. A test sets any options it needs, calls Load to build the scene and the Sounds
// object, acts, and steps the harness clock where time matters. Results are read from two sides:
// the scene, with templates under "Sounds" and copies under "Runtime/AllSounds", and the backend's
// calls and playing voices. The music plays through the same backend, so checks on effects name
// their clip or allow for "BackgroundMusic".
class SoundsTest : public FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        engine::Audio::SetBackend(backend);
        // Registering only supplies the builder. The objects appear when Load loads "Game", which
        // lets a test change options first.
        harness->GetEngine().RegisterScene("Game", [](engine::Scene&) {
            engine::CreateObject("Main");
            Sounds::CreateSceneObjects();
        });
    }
    // The base class tears down while the test backend is still installed; only then is it taken
    // away.
    void TearDown() override {
        FoundationTest::TearDown();
        engine::Audio::SetBackend(nullptr);
    }

    // sounds is null until this has run, and the scene must come first because Sounds works on the
    // objects in it.
    void Load() {
        ASSERT_TRUE(harness->LoadScene("Game"));
        sounds = std::make_unique<Sounds>();
    }
    SceneObject* Pivot(const std::string& name) const { return harness->Find("Sounds/" + name); }
    // The object is dereferenced unchecked, so the name must be that of a sound in the loaded
    // scene.
    SoundSource* PivotSource(const std::string& name) const {
        return Pivot(name)->GetComponent<SoundSource>();
    }
    engine::Transform& Copies() const { return harness->Find("Runtime/AllSounds")->GetTransform(); }
    std::vector<std::string> CopyNames() const {
        std::vector<std::string> names;
        for (engine::Transform* child : Copies().Children())
            names.push_back(child->Object().Name());
        return names;
    }

    // The fixture keeps its own reference so that the tests can query the backend they handed to
    // the engine.
    std::shared_ptr<SilentAudioBackend> backend = std::make_shared<SilentAudioBackend>();
    std::unique_ptr<Sounds> sounds;
};

TEST_F(SoundsTest, SceneHasEveryNamedSoundAndBothFolders) {
    Load();
    EXPECT_TRUE(sounds->allPivotSounds);
    EXPECT_TRUE(sounds->allRuntimeSounds);
    for (const std::string& name : engine::SoundLibrary::EffectNames()) {
        SCOPED_TRACE(name);
        SoundSource* source = PivotSource(name);
        ASSERT_NE(source, nullptr);
        ASSERT_NE(source->clip, nullptr);
        EXPECT_EQ(source->clip->name, name);
    }
    // Copies come only from PlayAsNew, so a fresh scene has the folder but nothing in it.
    EXPECT_EQ(Copies().ChildCount(), 0);
    // Building the scene plays no effect.
    EXPECT_EQ(backend->CountCalls(Kind::PLAY), backend->CountCalls(Kind::PLAY, "BackgroundMusic"));
}

TEST_F(SoundsTest, TwoCopiesInOneFrameOverlapAndAreGoneAfterTheirTime) {
    Load();
    sounds->PlayAsNew("Hitting", 0.25f);
    sounds->PlayAsNew("Hitting", 0.25f);
    EXPECT_EQ(Copies().ChildCount(), 2);
    EXPECT_EQ(backend->PlayingCount("Hitting"), 2);
    EXPECT_FALSE(PivotSource("Hitting")->IsPlaying());  // the copies play, not the template

    // The two steps bracket the 0.25 s lifetime: at 0.2 s both copies must still be there, at 0.26
    // s both must be gone.
    harness->StepSeconds(0.2f);
    EXPECT_EQ(Copies().ChildCount(), 2);
    harness->StepSeconds(0.06f);
    EXPECT_EQ(Copies().ChildCount(), 0);
    // The count of all playing voices equals that of the music alone, so no effect is left
    // sounding.
    EXPECT_EQ(backend->PlayingCount(), backend->PlayingCount("BackgroundMusic"));
}

TEST_F(SoundsTest, CopyOfAMutedOrHiddenSoundIsShownUnmutedAndPlays) {
    Load();
    // The template is both muted and hidden, so a plain copy would inherit both states and stay
    // silent.
    PivotSource("Explosion")->SetMute(true);
    Pivot("Explosion")->SetActive(false);
    sounds->PlayAsNew("Explosion", 0.5f);
    ASSERT_EQ(Copies().ChildCount(), 1);
    SceneObject& copy = Copies().GetChild(0)->Object();
    EXPECT_TRUE(copy.ActiveSelf());
    EXPECT_FALSE(copy.GetComponent<SoundSource>()->mute);
    EXPECT_TRUE(copy.GetComponent<SoundSource>()->IsPlaying());
    EXPECT_FALSE(Pivot("Explosion")->ActiveSelf());  // the template is left as it was
}

TEST_F(SoundsTest, PlayRestartsASoundThatIsStillPlayingWithNoSecondInstance) {
    Load();
    sounds->Play("ExplodePlayer");
    harness->StepSeconds(0.5f);
    ASSERT_TRUE(PivotSource("ExplodePlayer")->IsPlaying());
    sounds->Play("ExplodePlayer");
    // One playing voice and one recorded stop together show that the second Play ended the first
    // voice instead of adding to it.
    EXPECT_EQ(backend->PlayingCount("ExplodePlayer"), 1);
    EXPECT_EQ(backend->CountCalls(Kind::STOP, "ExplodePlayer"), 1);
    // It plays its whole length again from the restart.
    const float length = PivotSource("ExplodePlayer")->clip->Duration();
    // Counted from the first Play this moment is length + 0.4 s, when the sound would be over; it
    // still plays only because the restart began it anew.
    harness->StepSeconds(length - 0.1f);
    EXPECT_TRUE(PivotSource("ExplodePlayer")->IsPlaying());
}

TEST_F(SoundsTest, PlayShowsAndUnmutesTheSoundAndStopStopsIt) {
    Load();
    Pivot("LevelFailed")->SetActive(false);
    PivotSource("LevelFailed")->SetMute(true);
    // Play has to undo both the hiding and the mute on the template itself, unlike PlayAsNew,
    // which leaves the template as it was.
    sounds->Play("LevelFailed");
    EXPECT_TRUE(Pivot("LevelFailed")->ActiveSelf());
    EXPECT_FALSE(PivotSource("LevelFailed")->mute);
    EXPECT_TRUE(PivotSource("LevelFailed")->IsPlaying());
    sounds->Stop("LevelFailed");
    EXPECT_FALSE(PivotSource("LevelFailed")->IsPlaying());
}

TEST_F(SoundsTest, WithSoundsOffNothingHappensAndWhatPlaysGoesOn) {
    Load();
    sounds->Play("Applause");
    sounds->PlayAsNew("Bomb", 2.0f);
    AppSettings::SetValue("Sounds", false);
    // Taken after the two sounds have started, so that any later difference comes from the calls
    // made with the option off.
    const int playsBefore = backend->CountCalls(Kind::PLAY);

    sounds->Play("Popping");
    sounds->PlayAsNew("Popping", 0.1f);
    // The option blocks stopping and the bulk actions as well as playing, so sounds already
    // running are left to finish.
    sounds->Stop("Applause");
    sounds->AllChildrenApplyAction(Sounds::MUTE);
    sounds->AllChildrenApplyAction(Sounds::DEACTIVATE);

    EXPECT_EQ(backend->CountCalls(Kind::PLAY), playsBefore);
    // The one copy is "Bomb" from before the switch; no frame has been stepped, so its 2 s have
    // not begun to run out.
    EXPECT_EQ(Copies().ChildCount(), 1);
    EXPECT_TRUE(PivotSource("Applause")->IsPlaying());
    EXPECT_TRUE(Copies().GetChild(0)->Object().GetComponent<SoundSource>()->IsPlaying());
    for (const std::string& name : engine::SoundLibrary::EffectNames()) {
        EXPECT_FALSE(PivotSource(name)->mute) << name;
        EXPECT_TRUE(Pivot(name)->ActiveSelf()) << name;
    }

    // The option is read at every call: switched back on, sounds play again.
    AppSettings::SetValue("Sounds", true);
    sounds->Play("Popping");
    EXPECT_TRUE(PivotSource("Popping")->IsPlaying());
}

TEST_F(SoundsTest, KeepTailLeavesTheLastTenAndRemovesOlderCopiesOfThatSound) {
    Load();
    // Positions 0..14; "Hitting" at 0, 2, 4 (to go) and at 5, 9, 14 (to stay).
    const std::vector<std::string> order = {
        "Hitting",  "Shooting", "Hitting", "Bomb",     "Hitting", "Hitting",  "Shooting", "Bomb",
        "Shooting", "Hitting",  "Bomb",    "Shooting", "Bomb",    "Shooting", "Hitting"};
    for (const std::string& name : order) sounds->PlayAsNew(name, 5.0f);
    ASSERT_EQ(Copies().ChildCount(), 15);
    // With 15 copies the last ten are positions 5 to 14, whatever sound they hold. Only "Hitting"
    // copies before position 5 may go, so "Shooting" at 1 and "Bomb" at 3 stay.
    sounds->KeepTail("Hitting");
    harness->StepFrames(1);

    std::vector<std::string> expected;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Leaves 12 of the 15 names in their old order, each with the suffix that copies carry.
        if (!(i <= 4 && order[i] == "Hitting")) expected.push_back(order[i] + "(Clone)");
    }
    EXPECT_EQ(CopyNames(), expected);
    EXPECT_EQ(backend->PlayingCount("Hitting"), 3);
}

TEST_F(SoundsTest, KeepTailWithTenCopiesOrFewerTouchesNothing) {
    Load();
    // Ten is the edge of the window: all the copies fall inside it, even though every one is of
    // the named sound.
    for (int i = 0; i < 10; ++i) sounds->PlayAsNew("Hitting", 5.0f);
    sounds->KeepTail("Hitting");
    harness->StepFrames(1);
    EXPECT_EQ(Copies().ChildCount(), 10);
}

TEST_F(SoundsTest, EachActionReachesTheCopiesAndTheSounds) {
    struct Case {
        Sounds::ChildrenAction action;
        std::function<bool(SceneObject&)> holds;  // on each sound afterwards
    };
    // The conditions below capture this lambda by reference, so the table must not outlive it.
    auto source = [](SceneObject& o) { return o.GetComponent<SoundSource>(); };
    const std::vector<std::pair<std::string, Case>> cases = {
        {"PLAY", {Sounds::PLAY, [&](SceneObject& o) { return source(o)->IsPlaying(); }}},
        {"STOP", {Sounds::STOP, [&](SceneObject& o) { return !source(o)->IsPlaying(); }}},
        {"PAUSE", {Sounds::PAUSE, [&](SceneObject& o) { return source(o)->IsPaused(); }}},
        {"MUTE", {Sounds::MUTE, [&](SceneObject& o) { return source(o)->mute; }}},
        {"UNMUTE", {Sounds::UNMUTE, [&](SceneObject& o) { return !source(o)->mute; }}},
        {"DEACTIVATE", {Sounds::DEACTIVATE, [](SceneObject& o) { return !o.ActiveSelf(); }}},
        {"ACTIVATE", {Sounds::ACTIVATE, [](SceneObject& o) { return o.ActiveSelf(); }}},
    };
    Load();
    // The cases share one scene, so each round first puts back the state that the round before may
    // have changed, such as sounds stopped or hidden.
    for (const auto& [label, c] : cases) {
        SCOPED_TRACE(label);
        // Every sound playing, muted or not, and one copy of each of two sounds.
        sounds->AllChildrenApplyAction(Sounds::ACTIVATE);
        sounds->AllChildrenApplyAction(Sounds::PLAY);
        // UNMUTE needs something muted to undo; in every other round this clears the mute on
        // "Bomb" so that it starts audible.
        PivotSource("Bomb")->SetMute(label == "UNMUTE");
        // Copies are made after the setup actions and live 10 s, so they are still there when the
        // action under test runs.
        sounds->PlayAsNew("Bomb", 10.0f);
        sounds->PlayAsNew("Engine", 10.0f);
        // PlayAsNew unmutes its copy even when the template is muted, so the copy has to be muted
        // by hand afterwards.
        if (label == "UNMUTE")
            Copies().GetChild(0)->Object().GetComponent<SoundSource>()->SetMute(true);

        sounds->AllChildrenApplyAction(c.action);
        for (engine::Transform* copy : Copies().Children()) {
            EXPECT_TRUE(c.holds(copy->Object())) << copy->Object().Name();
        }
        for (const std::string& name : engine::SoundLibrary::EffectNames()) {
            EXPECT_TRUE(c.holds(*Pivot(name))) << name;
        }
        // The copies are removed and a frame stepped so that the next round starts with an empty
        // folder and its "Bomb" copy is child 0.
        for (engine::Transform* copy : Copies().Children()) engine::Destroy(&copy->Object());
        harness->StepFrames(1);
    }
}

TEST_F(SoundsTest, MissingSoundIsLoggedAndIgnored) {
    Load();
    // Clearing first makes sure that the message found below comes from these three calls and not
    // from loading the scene.
    harness->ClearLog();
    sounds->Play("NoSuchSound");
    sounds->PlayAsNew("NoSuchSound", 1.0f);
    sounds->Stop("NoSuchSound");
    EXPECT_TRUE(harness->LogContains("no sound \"NoSuchSound\""));
    EXPECT_EQ(Copies().ChildCount(), 0);
}

// ---- Background music ----

engine::VoiceId MusicVoice(const SilentAudioBackend& backend) {
    // Zero means that no music was played; with several plays the last voice wins.
    engine::VoiceId voice = 0;
    for (const auto& call : backend.Calls()) {
        if (call.kind == Kind::PLAY && call.clipName == "BackgroundMusic") voice = call.voice;
    }
    return voice;
}

TEST_F(SoundsTest, ReloadsKeepOneMusicObjectWhoseTrackRunsOn) {
    Load();
    auto tagged = harness->GetEngine().FindObjectsWithTag(BackgroundMusic::TAG);
    ASSERT_EQ(tagged.size(), 1u);
    // The id tells whether the same object survives a reload, which a count of one could not: a
    // replacement would also count as one.
    const int survivorId = tagged[0]->Id();
    const engine::VoiceId voice = MusicVoice(*backend);
    ASSERT_NE(voice, 0u);
    EXPECT_TRUE(backend->IsPlaying(voice));

    // Each reload runs the scene builder again, so a second music object would show up in the tag
    // lookup if it were kept.
    for (int reload = 0; reload < 3; ++reload) {
        harness->StepSeconds(1.0f);
        harness->GetEngine().ReloadScene();
        harness->StepFrames(2);
        sounds = std::make_unique<Sounds>();
        BackgroundMusic::Apply();  // as every controller does at scene start

        tagged = harness->GetEngine().FindObjectsWithTag(BackgroundMusic::TAG);
        ASSERT_EQ(tagged.size(), 1u);
        EXPECT_EQ(tagged[0]->Id(), survivorId);
    }
    harness->StepFrames(1);
    // One play and no stop over all the reloads rules out a restart, which would add to these
    // counts.
    EXPECT_EQ(backend->CountCalls(Kind::PLAY, "BackgroundMusic"), 1);
    EXPECT_EQ(backend->CountCalls(Kind::STOP, "BackgroundMusic"), 0);
    SilentAudioBackend::VoiceInfo info;
    ASSERT_TRUE(backend->Info(voice, info));
    // Each of the three rounds takes 1 s plus two 0.02 s frames, which is 3.12 s, and the last
    // single frame makes 3.14 s.
    EXPECT_NEAR(info.elapsed, 3.14f, 0.01f);  // every second and frame since the first load
    EXPECT_TRUE(info.loop);
    EXPECT_TRUE(info.music);
}

TEST_F(SoundsTest, MusicOptionSwitchesTheMusicSource) {
    // Set before Load, because the point is that the music never starts, not that it is stopped
    // soon after.
    AppSettings::SetValue("Music", false);
    Load();
    SoundSource* music = harness->Find("BackgroundMusic")->GetComponent<SoundSource>();
    harness->StepFrames(1);
    EXPECT_FALSE(music->Enabled());
    EXPECT_EQ(backend->CountCalls(Kind::PLAY, "BackgroundMusic"), 0);  // not even a blip

    AppSettings::SetValue("Music", true);
    // The test calls Apply after each change of the option to bring the existing source in line
    // with it.
    BackgroundMusic::Apply();
    EXPECT_TRUE(music->Enabled());
    EXPECT_TRUE(music->IsPlaying());

    AppSettings::SetValue("Music", false);
    BackgroundMusic::Apply();
    EXPECT_FALSE(music->Enabled());
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_EQ(backend->PlayingCount("BackgroundMusic"), 0);
}

TEST_F(SoundsTest, MusicIsNotGatedByTheSoundsOption) {
    AppSettings::SetValue("Sounds", false);
    Load();
    harness->StepFrames(1);
    EXPECT_TRUE(harness->Find("BackgroundMusic")->GetComponent<SoundSource>()->IsPlaying());
}

}  // namespace
