// The background music object. Deciding in OnCreate matters: a newcomer deactivates itself
// before its own source can start, so the survivor's track on the music channel is never
// taken over, not even for a moment.
#include "foundation/background_music.h"

#include <algorithm>

#include "engine/audio/sound_library.h"
#include "engine/audio/sound_source.h"
#include "engine/core/engine.h"
#include "foundation/app_settings.h"

using engine::SceneObject;
using engine::SoundSource;

namespace {

// Music at this level sits under the effects.
constexpr float MUSIC_VOLUME = 0.6f;

void ApplyTo(SceneObject& object) {
    SoundSource* source = object.GetComponent<SoundSource>();
    if (!source) return;
    const bool on = BackgroundMusic::MusicOn();
    source->SetEnabled(on);
    if (on && !source->IsPlaying() && !source->IsPaused()) source->Play();
}

}  // namespace

SceneObject* BackgroundMusic::Create() {
    SceneObject* object = engine::CreateObject(NAME);
    object->SetTag(TAG);
    // This component first, so a newcomer removes itself before its source wakes.
    object->AddComponent<BackgroundMusic>();
    auto* source =
        object->AddComponent<SoundSource>(engine::SoundLibrary::Make(engine::SoundLibrary::MUSIC));
    source->loop = true;
    source->music = true;
    source->playOnActivate = true;
    source->volume = MUSIC_VOLUME;
    source->SetEnabled(MusicOn());
    return object;
}

void BackgroundMusic::Apply() {
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    if (!engine) return;
    for (SceneObject* object : engine->FindObjectsWithTag(TAG)) ApplyTo(*object);
}

bool BackgroundMusic::MusicOn() { return AppSettings::GetValueBool("Music", true); }

void BackgroundMusic::OnCreate() {
    SceneObject& self = Object();
    const std::vector<SceneObject*> tagged = self.GetEngine().FindObjectsWithTag(TAG);
    const bool another =
        std::any_of(tagged.begin(), tagged.end(), [&self](SceneObject* o) { return o != &self; });
    if (another) {
        self.SetActive(false);
        self.GetEngine().Destroy(&self);
        return;
    }
    self.GetEngine().KeepAcrossScenes(&self);
    ApplyTo(self);
}

void BackgroundMusic::OnStart() { ApplyTo(Object()); }
