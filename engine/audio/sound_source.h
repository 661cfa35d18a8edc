// A component that plays a clip through the process's audio backend; one source is one voice,
// so Play() on a playing source restarts it. Disabling the component, deactivating its object
// or destroying it stops the sound. `mute` and `volume` reach a playing voice at once through
// SetMute/SetVolume, or at the next frame when set directly; `loop` and `music` at Play().
#pragma once

#include <memory>

#include "engine/audio/audio_backend.h"
#include "engine/audio/sound_clip.h"
#include "engine/core/component.h"

namespace engine {

class SoundSource : public ComponentOf<SoundSource> {
public:
    SoundSource() = default;
    explicit SoundSource(std::shared_ptr<SoundClip> clip) : clip(std::move(clip)) {}
    // A copy has the settings, not the voice: it is silent until played.
    SoundSource(const SoundSource& other);

    // Does nothing while the source is disabled or its object inactive, or without a clip.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Playing and not paused.
    bool IsPlaying() const;
    bool IsPaused() const;

    void SetMute(bool value);
    void SetVolume(float value);

    void OnActivate() override;
    void OnFrame() override;
    void OnDeactivate() override;
    void OnDestroy() override;

    std::shared_ptr<SoundClip> clip;
    bool loop = false;
    bool mute = false;
    float volume = 1.0f;
    // Plays on the music channel.
    bool music = false;
    // Starts playing whenever the source becomes active and enabled (unless it already
    // plays), so that enabling a music source is enough to hear it.
    bool playOnActivate = false;

private:
    bool HasVoice() const;
    void PushVolume();

    VoiceId voice_ = 0;
    bool paused_ = false;
    float sentVolume_ = 1.0f;
    bool sentMute_ = false;
};

}  // namespace engine
