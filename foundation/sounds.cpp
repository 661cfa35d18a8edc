// Sound control over the scene's sound objects. A sound or folder the scene lacks is a fault
// of its builder: it is logged and the call does nothing, so play goes on without it.
#include "foundation/sounds.h"

#include <vector>

#include "engine/audio/sound_library.h"
#include "engine/audio/sound_source.h"
#include "engine/core/debug_log.h"
#include "engine/core/engine.h"
#include "foundation/app_settings.h"
#include "foundation/background_music.h"
#include "foundation/utils.h"

using engine::SceneObject;
using engine::SoundSource;

namespace {
// Writes straight to the debug log rather than through Utils::Log, so these complaints add no line
// to the log file.
void Complain(const std::string& what) { engine::DebugLog::Log("Sounds: " + what); }
}  // namespace

// The folders are looked up once, here. A Sounds made before CreateSceneObjects has run keeps two
// empty references, and its calls then do nothing to the scene.
Sounds::Sounds()
    : allRuntimeSounds(Utils::Find(RUNTIME_FOLDER)), allPivotSounds(Utils::Find(PIVOT_FOLDER)) {
    if (!allPivotSounds) Complain("the scene has no \"" + PIVOT_FOLDER + "\" folder");
    if (!allRuntimeSounds) Complain("the scene has no \"" + RUNTIME_FOLDER + "\" folder");
}

bool Sounds::SoundsOn() { return AppSettings::GetValueBool("Sounds", true); }

void Sounds::Play(const std::string& sound) {
    if (!SoundsOn()) return;
    SoundSource* source = PivotSource(sound);
    if (!source) return;
    // An earlier DEACTIVATE or MUTE may have left this shared object inactive or silent, so both
    // are undone before playing.
    source->Object().SetActive(true);
    source->SetMute(false);
    source->Play();
}

void Sounds::PlayAsNew(const std::string& sound, float destroyAfterSeconds) {
    if (!SoundsOn()) return;
    SoundSource* pivot = PivotSource(sound);
    // Checked before anything is copied: without the runtime folder there is nowhere to put the
    // copy.
    if (!pivot || !allRuntimeSounds) return;
    SceneObject* copy = engine::Instantiate(pivot->Object(), allRuntimeSounds.Get());
    copy->SetActive(true);
    SoundSource* source = copy->GetComponent<SoundSource>();
    // The copy is made from a pivot that MUTE may have silenced. Only the copy is unmuted; the
    // pivot keeps its state.
    source->SetMute(false);
    source->Play();
    engine::Destroy(copy, destroyAfterSeconds);
}

void Sounds::Stop(const std::string& sound) {
    if (!SoundsOn()) return;
    if (SoundSource* source = PivotSource(sound)) source->Stop();
}

void Sounds::KeepTail(const std::string& sound) {
    if (!allRuntimeSounds) return;
    // The last 10 children are spared whatever their names. With 13 children the walk starts at
    // index 2 and looks at 2, 1 and 0; with 10 or fewer it starts below zero and removes nothing.
    engine::Transform& folder = allRuntimeSounds->GetTransform();
    // Destroying takes effect at the end of the frame, so the positions hold during the walk.
    for (int i = folder.ChildCount() - 11; i >= 0; --i) {
        SceneObject& child = folder.GetChild(i)->Object();
        if (child.Name().starts_with(sound)) engine::Destroy(&child);
    }
}

void Sounds::AllChildrenApplyAction(ChildrenAction action) {
    if (!SoundsOn()) return;
    ChildrenApplyAction(allRuntimeSounds.Get(), action);
    ChildrenApplyAction(allPivotSounds.Get(), action);
}

void Sounds::ChildrenApplyAction(SceneObject* parent, ChildrenAction action) {
    if (!parent) return;
    // The children are collected before any action runs, because switching an object on or off may
    // run code that adds or removes children and would upset a walk over the live list.
    std::vector<engine::ObjectRef> children;
    for (engine::Transform* child : parent->GetTransform().Children()) {
        children.push_back(child->Object().Ref());
    }
    for (const engine::ObjectRef& child : children) {
        // A child destroyed by an earlier action in this loop leaves an empty reference, which is
        // skipped.
        if (child) ChildAction(child.Get(), action);
    }
}

void Sounds::ChildAction(SceneObject* child, ChildrenAction action) {
    if (!child) return;
    // Handled ahead of the source lookup, so a child without a SoundSource can still be switched
    // on or off.
    if (action == ACTIVATE || action == DEACTIVATE) {
        child->SetActive(action == ACTIVATE);
        return;
    }
    SoundSource* source = child->GetComponent<SoundSource>();
    if (!source) {
        Complain("\"" + child->Path() + "\" has no sound source");
        return;
    }
    switch (action) {
        case PLAY:
            source->Play();
            break;
        case STOP:
            source->Stop();
            break;
        case PAUSE:
            source->Pause();
            break;
        case MUTE:
            source->SetMute(true);
            break;
        case UNMUTE:
            source->SetMute(false);
            break;
        default:
            // Reached only by a number cast to ChildrenAction from outside the enum; ACTIVATE and
            // DEACTIVATE have already returned.
            Complain("unknown action " + std::to_string(static_cast<int>(action)));
            break;
    }
}

SceneObject* Sounds::CreateSceneObjects() {
    SceneObject* folder = engine::CreateObject(PIVOT_FOLDER);
    for (const std::string& name : engine::SoundLibrary::EffectNames()) {
        SceneObject* sound = engine::CreateObject(name, folder);
        sound->AddComponent<SoundSource>(engine::SoundLibrary::Make(name));
    }
    SceneObject* runtime = Utils::Find("Runtime");
    if (!runtime) runtime = engine::CreateObject("Runtime");
    // An existing folder is kept, since a second one of the same name would make the lookup by
    // path ambiguous.
    if (!Utils::Find(*runtime, "AllSounds")) engine::CreateObject("AllSounds", runtime);
    BackgroundMusic::Create();
    return folder;
}

// A missing folder, a missing object and an object without a SoundSource all end in the same
// nullptr and log line.
SoundSource* Sounds::PivotSource(const std::string& sound) const {
    SceneObject* object = allPivotSounds ? Utils::Find(*allPivotSounds, sound) : nullptr;
    SoundSource* source = object ? object->GetComponent<SoundSource>() : nullptr;
    if (!source) Complain("no sound \"" + sound + "\" under \"" + PIVOT_FOLDER + "\"");
    return source;
}
