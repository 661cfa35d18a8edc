// What plays sound: a set of voices, one per playing clip. Sources ask for a voice when they
// play and address it by its id afterwards; ids are unique in the process and never reused,
// so a voice that finished (and whose channel now plays something else) is simply gone.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/sound_clip.h"

namespace engine {

using VoiceId = std::uint64_t;  // 0 is no voice

struct PlayRequest {
    std::shared_ptr<const SoundClip> clip;
    bool loop = false;
    float volume = 1.0f;  // 0..1
    bool mute = false;
    // Music plays on a channel of its own, so that effects never take it over.
    bool music = false;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Starts the clip from its beginning on a new voice; 0 when it cannot play.
    virtual VoiceId Play(const PlayRequest& request) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume, bool mute) = 0;
    // True while the voice has not finished or been stopped; a paused voice still counts.
    virtual bool IsPlaying(VoiceId voice) const = 0;

    // For when the app loses focus: everything holds, and on return only what was not paused
    // on its own carries on.
    virtual void PauseAll() = 0;
    virtual void ResumeAll() = 0;

protected:
    static VoiceId NextVoiceId();
};

}  // namespace engine
