// The SDL2_mixer backend on whatever this machine offers: a device, SDL's dummy driver, or
// nothing (then the test is skipped). Sound runs in real time here, so the tests wait for
// things that must happen (with a generous deadline) rather than timing them.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/mixer_audio_backend.h"
#include "engine/audio/sound_library.h"
#include "engine/audio/sound_source.h"
#include "engine/audio/synth.h"
#include "engine/core/debug_log.h"
#include "engine/core/engine.h"
#include "engine/testing/harness.h"

using namespace engine;

namespace {

// Polls the condition every 5 ms and tests it before looking at the clock, so a condition that
// already holds returns at once and the wait lasts only as long as it has to. The steady clock
// keeps a change of the system time from stretching or cutting the deadline. False means the
// condition still failed after the deadline.
bool WaitFor(const std::function<bool()>& condition, double seconds = 5.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Start and end pitch are the same, so the tone does not glide. The pitch parameter lets a test
// with several sounds keep them distinct.
std::shared_ptr<const SoundClip> Beep(float seconds, float hz = 660.0f) {
    Synth::ToneDef def;
    def.startHz = def.endHz = hz;
    def.seconds = seconds;
    def.volume = 0.2f;
    return Synth::ToClip("Beep", Synth::Tone(def));
}

PlayRequest Quiet(std::shared_ptr<const SoundClip> clip, bool loop = false, bool music = false) {
    PlayRequest r;
    r.clip = std::move(clip);
    r.loop = loop;
    r.volume = 0.1f;
    r.music = music;
    return r;
}

class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink goes in before the backend is built, so lines logged while the device opens are
        // caught too. It appends under the mutex because a line may come from another thread than
        // the one reading the log.
        previousSink_ = DebugLog::SetSink([this](const std::string& line) {
            std::lock_guard lock(mutex_);
            log_.push_back(line);
        });
        mixer = std::make_unique<MixerAudioBackend>();
        // A skip here leaves out the test body, but TearDown still runs, so the sink is put back
        // in that case as well.
        if (mixer->GetMode() == MixerAudioBackend::Mode::SILENT) {
            GTEST_SKIP() << "SDL audio cannot start here, not even on the dummy driver";
        }
    }
    void TearDown() override {
        // The backend goes first, while its log lines still have a sink to land in. The sink must
        // then be replaced, because its lambda holds a pointer to this fixture.
        mixer.reset();
        DebugLog::SetSink(previousSink_);
    }
    std::vector<std::string> Log() {
        // Returns a copy made under the lock, so a test can walk the lines while the sink goes on
        // appending.
        std::lock_guard lock(mutex_);
        return log_;
    }

    std::unique_ptr<MixerAudioBackend> mixer;

private:
    DebugLog::Sink previousSink_;
    std::mutex mutex_;
    std::vector<std::string> log_;
};

TEST_F(MixerTest, OpensAndSaysOnceWhenItFellBack) {
    EXPECT_FALSE(mixer->DriverName().empty());
    int audioLines = 0;
    // rfind with position 0 can only match at the very start, so this counts the lines that begin
    // with the prefix.
    for (const std::string& line : Log()) audioLines += line.rfind("Audio:", 0) == 0 ? 1 : 0;
    if (mixer->GetMode() == MixerAudioBackend::Mode::DUMMY_DRIVER) {
        EXPECT_EQ(mixer->DriverName(), "dummy");
        EXPECT_EQ(audioLines, 1);
    } else {
        EXPECT_EQ(audioLines, 0);
    }
    // Playing afterwards says nothing more.
    mixer->Play(Quiet(Beep(0.05f)));
    int after = 0;
    for (const std::string& line : Log()) after += line.rfind("Audio:", 0) == 0 ? 1 : 0;
    EXPECT_EQ(after, audioLines);
}

TEST_F(MixerTest, ClipPlaysToItsEndAndStopEndsALoop) {
    const VoiceId shortVoice = mixer->Play(Quiet(Beep(0.1f)));
    ASSERT_NE(shortVoice, 0u);
    EXPECT_TRUE(mixer->IsPlaying(shortVoice));
    EXPECT_TRUE(WaitFor([&] { return !mixer->IsPlaying(shortVoice); }));

    const VoiceId loop = mixer->Play(Quiet(Beep(0.05f), true));
    // 200 ms is four lengths of the 50 ms clip, so a voice that did not loop would have ended by
    // now.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(mixer->IsPlaying(loop));
    mixer->Stop(loop);
    // Asked without WaitFor: a stopped voice has to count as ended as soon as Stop returns.
    EXPECT_FALSE(mixer->IsPlaying(loop));
}

TEST_F(MixerTest, FinishedVoiceDoesNotControlTheSoundThatReusesItsChannel) {
    const VoiceId done = mixer->Play(Quiet(Beep(0.03f)));
    ASSERT_TRUE(WaitFor([&] { return !mixer->IsPlaying(done); }));
    const VoiceId next = mixer->Play(Quiet(Beep(0.05f), true));  // takes the free channel
    // The id of an ended voice must be ignored, even though its old channel is in use again. If
    // ids were mere channel numbers, this Stop would end the new loop.
    mixer->Stop(done);
    mixer->Pause(done);
    mixer->SetVolume(done, 0.0f, true);
    EXPECT_TRUE(mixer->IsPlaying(next));
    EXPECT_FALSE(mixer->IsPlaying(done));
    mixer->Stop(next);
}

TEST_F(MixerTest, ManyOverlappingCopiesPlayAndTheOldestGiveWayWhileMusicKeepsItsChannel) {
    const VoiceId music = mixer->Play(Quiet(Beep(0.2f, 220.0f), true, true));
    const auto clip = Beep(2.0f);
    std::vector<VoiceId> voices;
    // Each clip lasts 2 s, so none should run out while the 40 are started, and a voice that is
    // gone by the count below was pushed out by a newer one.
    for (int i = 0; i < 40; ++i) voices.push_back(mixer->Play(Quiet(clip)));
    for (VoiceId v : voices) EXPECT_NE(v, 0u);
    int playing = 0;
    for (VoiceId v : voices) playing += mixer->IsPlaying(v) ? 1 : 0;
    // The fixture builds the backend with its default settings, so a default MixerDef gives the
    // number to expect. It has to stay below 40, or the first voice would never be pushed out.
    EXPECT_EQ(playing, MixerDef{}.effectChannels);
    EXPECT_FALSE(mixer->IsPlaying(voices.front()));
    EXPECT_TRUE(mixer->IsPlaying(voices.back()));
    EXPECT_TRUE(mixer->IsPlaying(music));

    // A second music voice replaces the first rather than stacking on it.
    const VoiceId nextMusic = mixer->Play(Quiet(Beep(0.2f, 330.0f), true, true));
    EXPECT_FALSE(mixer->IsPlaying(music));
    EXPECT_TRUE(mixer->IsPlaying(nextMusic));
}

TEST_F(MixerTest, PausedVoiceHoldsThroughResumeAllAndEndsAfterItsOwnResume) {
    const VoiceId held = mixer->Play(Quiet(Beep(0.15f)));
    const VoiceId other = mixer->Play(Quiet(Beep(0.15f, 440.0f)));
    // This voice is now held twice, by its own pause and by PauseAll, and ResumeAll may lift only
    // the second.
    mixer->Pause(held);
    mixer->PauseAll();
    // Twice the length of the 0.15 s clips: a voice that was not held would have ended. A held
    // voice still counts as playing.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(mixer->IsPlaying(other)) << "PauseAll did not hold it";
    mixer->ResumeAll();
    EXPECT_TRUE(WaitFor([&] { return !mixer->IsPlaying(other); }));
    EXPECT_TRUE(mixer->IsPlaying(held)) << "ResumeAll resumed a voice paused on its own";
    mixer->Resume(held);
    EXPECT_TRUE(WaitFor([&] { return !mixer->IsPlaying(held); }));
}

TEST_F(MixerTest, SourcesPlayTheLibraryThroughIt) {
    // Ownership moves out of the fixture, so the reset in TearDown finds nothing left to destroy.
    std::shared_ptr<MixerAudioBackend> shared(std::move(mixer));
    Audio::SetBackend(shared);
    {
        // The harness lives in an inner scope so that its objects and their sources are gone
        // before the backend is taken away.
        Harness h;
        SceneObject* object = CreateObject("Speaker");
        auto* source = object->AddComponent<SoundSource>(SoundLibrary::Make("Popping"));
        source->volume = 0.1f;
        source->Play();
        EXPECT_TRUE(source->IsPlaying());
        // No frames are stepped during this wait. The clip ends in real time on the mixer, and the
        // source has to learn of it by asking the backend.
        EXPECT_TRUE(WaitFor([&] { return !source->IsPlaying(); }));
        source->clip = SoundLibrary::Make(SoundLibrary::MUSIC);
        source->loop = true;
        source->music = true;
        source->Play();
        EXPECT_TRUE(source->IsPlaying());
        object->SetActive(false);
        EXPECT_FALSE(source->IsPlaying());
    }
    Audio::SetBackend(nullptr);
    // The local pointer must be the last owner. The mixer is then destroyed as this body returns,
    // before TearDown swaps the log sink.
    EXPECT_EQ(shared.use_count(), 1);
}

}  // namespace
