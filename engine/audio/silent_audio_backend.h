// A backend that makes no sound: it records every call for tests and lets a voice play for
// the length of its clip on the game clock (Time::time), so that game code sees sounds end as
// they would on a device. It is the backend in use until another is installed.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

class SilentAudioBackend : public AudioBackend {
public:
    struct Call {
        enum class Kind { PLAY, STOP, PAUSE, RESUME, SET_VOLUME, PAUSE_ALL, RESUME_ALL };
        Kind kind;
        VoiceId voice = 0;
        std::string clipName;  // the voice's clip, "" for the calls on all voices
        float volume = 1.0f;
        bool mute = false;
        bool loop = false;
        bool music = false;
    };

    // What a live voice is doing.
    struct VoiceInfo {
        std::string clipName;
        float volume = 1.0f;
        bool mute = false;
        bool loop = false;
        bool music = false;
        bool paused = false;
        float elapsed = 0.0f;  // seconds played so far (wraps for a loop)
    };

    VoiceId Play(const PlayRequest& request) override;
    void Stop(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume, bool mute) override;
    bool IsPlaying(VoiceId voice) const override;
    void PauseAll() override;
    void ResumeAll() override;

    const std::vector<Call>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    int CountCalls(Call::Kind kind, const std::string& clipName = "") const;
    // Voices still playing (paused ones included), all or of one clip.
    int PlayingCount(const std::string& clipName = "") const;
    // Empty for a voice that finished or was stopped.
    bool Info(VoiceId voice, VoiceInfo& out) const;
    bool AllPaused() const { return allPaused_; }

private:
    struct Voice {
        std::string clipName;
        double duration = 0.0;
        float volume = 1.0f;
        bool mute = false;
        bool loop = false;
        bool music = false;
        bool paused = false;
        double playedBefore = 0.0;  // seconds played up to `runningSince`
        double runningSince = 0.0;  // game time at which it last started running
    };

    bool Running(const Voice& v) const { return !v.paused && !allPaused_; }
    double Elapsed(const Voice& v) const;
    bool Finished(const Voice& v) const;
    void Hold(Voice& v);
    void Release(Voice& v);
    void ForgetFinished();
    void Record(Call::Kind kind, VoiceId voice, const Voice* v);

    std::unordered_map<VoiceId, Voice> voices_;
    std::vector<Call> calls_;
    bool allPaused_ = false;
};

}  // namespace engine
