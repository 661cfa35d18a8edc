// Sound sources: one voice each, held only while the source is active and enabled. The voice
// id is the only state shared with the backend.
#include "engine/audio/sound_source.h"

#include <algorithm>

#include "engine/audio/audio_system.h"

namespace engine {

SoundSource::SoundSource(const SoundSource& other)
    : ComponentOf<SoundSource>(other),
      clip(other.clip),
      loop(other.loop),
      mute(other.mute),
      volume(other.volume),
      music(other.music),
      playOnActivate(other.playOnActivate) {}

void SoundSource::Play() {
    if (!clip || !IsActiveAndEnabled()) return;
    // Gives up the old voice first; once voice_ is overwritten, this source could no longer stop
    // it.
    Stop();
    PlayRequest request;
    request.clip = clip;
    request.loop = loop;
    request.volume = std::clamp(volume, 0.0f, 1.0f);
    request.mute = mute;
    request.music = music;
    voice_ = Audio::Backend().Play(request);
    // Remembers the raw value, not the clamped one. PushVolume compares it with the raw field, so
    // a volume of 1.5 is sent once instead of on every frame.
    sentVolume_ = volume;
    sentMute_ = mute;
}

void SoundSource::Stop() {
    if (voice_ != 0) Audio::Backend().Stop(voice_);
    voice_ = 0;
    paused_ = false;
}

void SoundSource::Pause() {
    if (paused_ || !HasVoice()) return;
    Audio::Backend().Pause(voice_);
    paused_ = true;
}

void SoundSource::UnPause() {
    if (!paused_) return;
    // Cleared even if the voice is gone, so the source does not stay marked as paused.
    paused_ = false;
    if (HasVoice()) Audio::Backend().Resume(voice_);
}

bool SoundSource::IsPlaying() const { return !paused_ && HasVoice(); }

bool SoundSource::IsPaused() const { return paused_ && HasVoice(); }

void SoundSource::SetMute(bool value) {
    mute = value;
    PushVolume();
}

void SoundSource::SetVolume(float value) {
    volume = value;
    PushVolume();
}

void SoundSource::OnActivate() {
    // A paused voice counts as present and is not restarted.
    if (playOnActivate && !IsPlaying() && !IsPaused()) Play();
}

void SoundSource::OnFrame() { PushVolume(); }

void SoundSource::OnDeactivate() { Stop(); }

// After OnDeactivate has run this does nothing, as voice_ is already 0.
void SoundSource::OnDestroy() { Stop(); }

// A clip that ends by itself leaves voice_ set, so the backend has to be asked.
bool SoundSource::HasVoice() const { return voice_ != 0 && Audio::Backend().IsPlaying(voice_); }

void SoundSource::PushVolume() {
    if (voice_ == 0 || (volume == sentVolume_ && mute == sentMute_)) return;
    Audio::Backend().SetVolume(voice_, std::clamp(volume, 0.0f, 1.0f), mute);
    sentVolume_ = volume;
    sentMute_ = mute;
}

}  // namespace engine
