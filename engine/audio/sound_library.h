// Ready-made clips by name: the games' sound effects and a looping chiptune for background
// music, all synthesised on first use and cached for the run (every call with a name returns
// the same clip). Scene builders call SoundLibrary::Make("Shooting"); the app starts making
// them all on a worker thread at launch, so that a scene start seldom waits for one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/sound_clip.h"

namespace engine {

class SoundLibrary {
public:
    static constexpr const char* MUSIC = "BackgroundMusic";

    // The clip of that name; nullptr (and a log line) for a name the library does not know.
    static std::shared_ptr<SoundClip> Make(const std::string& name);
    // Makes every clip on a worker thread, the effects first; Make waits only for a clip the
    // worker is making at that moment. Safe to call more than once.
    static void MakeAllInBackground();
    static bool Has(const std::string& name);
    // Every effect name, in alphabetical order (the music is not among them).
    static const std::vector<std::string>& EffectNames();
};

}  // namespace engine
