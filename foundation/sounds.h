// Sound control of a game scene. Effects are objects under "Sounds", one per sound, named
// after it and holding a SoundSource; Play uses one in place, PlayAsNew a throw-away copy
// under "Runtime/AllSounds" so that copies overlap. All of it obeys the player's "Sounds"
// option, read at every call; switching it off silences nothing that already plays.
#pragma once

#include <string>

#include "engine/core/object_ref.h"

namespace engine {
class SceneObject;
class SoundSource;
}  // namespace engine

class Sounds {
public:
    enum ChildrenAction {
        PLAY = 0,
        STOP = 1,
        PAUSE = 2,
        MUTE = 3,
        UNMUTE = 4,
        ACTIVATE = 5,
        DEACTIVATE = 6,
    };

    static inline const std::string PIVOT_FOLDER = "Sounds";
    static inline const std::string RUNTIME_FOLDER = "Runtime/AllSounds";

    // Finds the two folders of the active scene.
    Sounds();

    // Activates "Sounds/<sound>", unmutes it and plays it from the start.
    void Play(const std::string& sound);
    // Plays an unmuted copy of "Sounds/<sound>" in "Runtime/AllSounds", destroyed after
    // `destroyAfterSeconds` of game time.
    void PlayAsNew(const std::string& sound, float destroyAfterSeconds);
    void Stop(const std::string& sound);
    // Destroys the copies whose names begin with `sound`, except among the last 10 copies.
    // Not gated by the option: it only ever removes sounds.
    void KeepTail(const std::string& sound);
    // The action on every copy, then on every sound of "Sounds".
    void AllChildrenApplyAction(ChildrenAction action);
    void ChildrenApplyAction(engine::SceneObject* parent, ChildrenAction action);
    void ChildAction(engine::SceneObject* child, ChildrenAction action);

    // The "Sounds" option of the General settings, default on.
    static bool SoundsOn();

    // For scene builders: makes "Sounds" with one object per effect of the sound library,
    // the folder "Runtime/AllSounds" (and "Runtime" when the scene has none yet) and the
    // "BackgroundMusic" object. Returns the "Sounds" folder.
    static engine::SceneObject* CreateSceneObjects();

    engine::ObjectRef allRuntimeSounds;
    engine::ObjectRef allPivotSounds;

private:
    // The source of "Sounds/<sound>"; nullptr, logged, when the scene lacks it.
    engine::SoundSource* PivotSource(const std::string& sound) const;
};
