// The device backend on SDL2_mixer. With no sound device (CI, containers) it falls back to
// SDL's dummy driver (real-time mixing, no sound), and with no SDL audio at all to silent
// game-clock voices; either fallback is said once in the debug log. One channel is kept
// for music; effects share the rest, and when all are busy the oldest gives way.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"

namespace engine {

struct MixerDef {
    int effectChannels = 32;
    int chunkBytes = 1024;  // device buffer: a lower latency costs more wake-ups
};

class MixerAudioBackend : public AudioBackend {
public:
    enum class Mode {
        DEVICE,        // a real device
        DUMMY_DRIVER,  // SDL's dummy driver: real-time mixing, no sound
        SILENT,        // no SDL audio at all: the silent backend's game-clock voices
    };

    explicit MixerAudioBackend(MixerDef def = {});
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    Mode GetMode() const;
    // The SDL audio driver in use, "" when silent.
    std::string DriverName() const;

    VoiceId Play(const PlayRequest& request) override;
    void Stop(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume, bool mute) override;
    bool IsPlaying(VoiceId voice) const override;
    void PauseAll() override;
    void ResumeAll() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
