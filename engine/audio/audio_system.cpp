// The backend access point and the process-wide voice id counter. Main thread, except the
// counter, which any backend may draw from.
#include "engine/audio/audio_system.h"

#include <atomic>

#include "engine/audio/silent_audio_backend.h"

namespace engine {

namespace {
std::shared_ptr<AudioBackend>& Installed() {
    static std::shared_ptr<AudioBackend> backend;
    return backend;
}
}  // namespace

VoiceId AudioBackend::NextVoiceId() {
    static std::atomic<VoiceId> next{1};
    return next++;
}

AudioBackend& Audio::Backend() {
    if (auto& installed = Installed()) return *installed;
    return DefaultBackend();
}

void Audio::SetBackend(std::shared_ptr<AudioBackend> backend) { Installed() = std::move(backend); }

SilentAudioBackend& Audio::DefaultBackend() {
    // Never destroyed: sources of objects torn down during exit may still stop their voices.
    static auto* backend = new SilentAudioBackend();
    return *backend;
}

}  // namespace engine
