// Plays short named animation clips on its object. A clip is a function of normalised time
// (0 at the start, 1 at the end) applied to the object, given the pose the object had when
// the clip began, so clips such as a scale pulse return the object to where it started.
// Clips are registered once by name for everyone, or added to one player.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class ClipPlayer : public ComponentOf<ClipPlayer> {
public:
    // The object's local pose when the clip started.
    struct Pose {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    struct Clip {
        std::function<void(SceneObject& object, const Pose& start, float t)> apply;
        float duration = 1.0f;  // seconds, when Play is not given one
    };

    // Shared clips by name; a later registration of the same name replaces the earlier one.
    static void RegisterClip(const std::string& name, Clip clip);
    static bool HasSharedClip(const std::string& name);
    // Built-in clips, available without registration:
    //   "ScalePulse"  grows to 1.2 times and back
    //   "Spin"        one full turn about the local z axis
    //   "PopIn"       grows from 0 to the start scale with a small overshoot
    //   "Shake"       a small left-right shake that ends where it started

    // A clip for this player only; found before the shared clips of the same name.
    void AddClip(const std::string& name, Clip clip) { clips_[name] = std::move(clip); }

    // Starts the clip from its beginning (the one playing is finished first: it is applied
    // at t = 1). A duration <= 0 takes the clip's own. False, with a log line, for an
    // unknown name.
    bool Play(const std::string& name, float duration = -1.0f);
    // Stops where the clip is; with `finish` the clip is first applied at its end.
    void Stop(bool finish = false);
    bool IsPlaying() const { return playing_; }
    bool IsPlaying(const std::string& name) const { return playing_ && current_ == name; }
    const std::string& CurrentClip() const { return current_; }

    // Starts again at the end instead of stopping.
    bool loop = false;
    // Runs on the unscaled clock, so it also plays while the game is paused.
    bool useUnscaledTime = false;

    void OnFrame() override;

private:
    const Clip* FindClip(const std::string& name) const;
    void Apply(float t);

    std::map<std::string, Clip> clips_;
    std::string current_;
    Clip active_;
    Pose start_{};
    float elapsed_ = 0.0f;
    float duration_ = 1.0f;
    bool playing_ = false;
};

}  // namespace engine
