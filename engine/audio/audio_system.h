// The process's one audio backend. Until the app installs a device backend (or a test its
// own), a SilentAudioBackend serves, so headless runs and tests need no setup. Main thread.
#pragma once

#include <memory>

#include "engine/audio/audio_backend.h"

namespace engine {

class SilentAudioBackend;

class Audio {
public:
    static AudioBackend& Backend();
    // Installs a backend; nullptr goes back to the default silent one. Voices of the
    // backend being replaced are not carried over: sources see them as finished.
    static void SetBackend(std::shared_ptr<AudioBackend> backend);
    // The default backend, also when another is installed (tests read its record).
    static SilentAudioBackend& DefaultBackend();
};

}  // namespace engine
