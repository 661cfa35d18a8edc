// Clip playback on the game clock, the shared clip library and the built-in clips.
#include "engine/render/clip_player.h"

#include <cmath>

#include "engine/core/debug_log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace engine {

namespace {
constexpr float PI = 3.14159265358979323846f;

// Each clip computes its result from the start pose and t, not from the object's current pose, so
// repeated calls do not accumulate and skipped frames do no harm.
std::map<std::string, ClipPlayer::Clip> BuiltInClips() {
    using Pose = ClipPlayer::Pose;
    std::map<std::string, ClipPlayer::Clip> clips;
    clips["ScalePulse"] = {
        [](SceneObject& o, const Pose& s, float t) {
            // The sine is 0 at both ends and 1 at t = 0.5, where the factor reaches 1.2.
            o.GetTransform().SetLocalScale(s.scale * (1.0f + 0.2f * std::sin(PI * t)));
        },
        0.3f};
    clips["Spin"] = {
        [](SceneObject& o, const Pose& s, float t) {
            // Multiplying on the right turns about the object's own z axis; t = 0.25 gives 90
            // degrees.
            o.GetTransform().SetLocalRotation(s.rotation * AngleAxis(360.0f * t, {0, 0, 1}));
        },
        0.5f};
    clips["PopIn"] = {[](SceneObject& o, const Pose& s, float t) {
                          // Ease-out-back: overshoots a little before settling at 1.
                          const float u = t - 1.0f;
                          const float k = 1.70158f;
                          // At t = 0, u is -1 and the terms cancel to 0; at t = 1, u is 0 and f is
                          // 1. In between f peaks near 1.1, at about t = 0.58.
                          const float f = 1.0f + (k + 1.0f) * u * u * u + k * u * u;
                          o.GetTransform().SetLocalScale(s.scale * f);
                      },
                      0.35f};
    clips["Shake"] = {[](SceneObject& o, const Pose& s, float t) {
                          // Three full swings, shrunk by (1 - t) so that the last ones die out.
                          const float offset = 0.1f * std::sin(6.0f * PI * t) * (1.0f - t);
                          o.GetTransform().SetLocalPosition(s.position + Vec3(offset, 0, 0));
                      },
                      0.4f};
    return clips;
}

std::map<std::string, ClipPlayer::Clip>& SharedClips() {
    // The built-ins go in before any registration can, so RegisterClip can replace one by using
    // its name.
    static std::map<std::string, ClipPlayer::Clip> clips = BuiltInClips();
    return clips;
}
}  // namespace

void ClipPlayer::RegisterClip(const std::string& name, Clip clip) {
    SharedClips()[name] = std::move(clip);
}

bool ClipPlayer::HasSharedClip(const std::string& name) { return SharedClips().count(name) > 0; }

// The pointer leads into a map and holds only until that entry is replaced; Play therefore copies
// the clip.
const ClipPlayer::Clip* ClipPlayer::FindClip(const std::string& name) const {
    if (auto it = clips_.find(name); it != clips_.end()) return &it->second;
    if (auto it = SharedClips().find(name); it != SharedClips().end()) return &it->second;
    return nullptr;
}

bool ClipPlayer::Play(const std::string& name, float duration) {
    const Clip* clip = FindClip(name);
    // A clip with an empty function counts as unknown. Returning here leaves the clip already
    // playing undisturbed.
    if (!clip || !clip->apply) {
        DebugLog::Log("ClipPlayer: no clip named \"" + name + "\"");
        return false;
    }
    // This must come before the pose is recorded below: a ScalePulse cut off at 1.2 would
    // otherwise make 1.2 the new resting scale.
    if (playing_) Apply(1.0f);
    active_ = *clip;
    current_ = name;
    duration_ = duration > 0.0f ? duration : clip->duration;
    elapsed_ = 0.0f;
    playing_ = true;
    if (HasObject()) {
        const Transform& t = GetTransform();
        start_ = {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
    }
    // Shows the first pose at once, so PopIn does not leave the object at full size until the next
    // OnFrame.
    Apply(0.0f);
    return true;
}

void ClipPlayer::Stop(bool finish) {
    if (playing_ && finish) Apply(1.0f);
    playing_ = false;
}

void ClipPlayer::OnFrame() {
    if (!playing_) return;
    elapsed_ += useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
    // The small margin keeps float sums of frame times (10 x 0.02 < 0.2) from costing a frame.
    if (duration_ <= 0.0f || elapsed_ + 1e-5f >= duration_) {
        Apply(1.0f);
        if (loop && duration_ > 0.0f) {
            // Time past the end carries into the next round: 0.52 s of a 0.5 s clip restarts at
            // 0.02. The start pose is not recorded again.
            elapsed_ = std::fmod(elapsed_, duration_);
            return;
        }
        playing_ = false;
        return;
    }
    Apply(elapsed_ / duration_);
}

void ClipPlayer::Apply(float t) {
    if (active_.apply && HasObject()) active_.apply(Object(), start_, t);
}

}  // namespace engine
