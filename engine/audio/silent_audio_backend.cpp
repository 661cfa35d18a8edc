// The silent backend: voices are records whose progress is read off the game clock, so a
// voice needs no ticking and time stopped by timeScale holds it too.
#include "engine/audio/silent_audio_backend.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"

namespace engine {

namespace {
// The game clock is a float stepped in fixed increments; 25 steps of 0.02 s must finish a
// half-second clip even though they add up to a hair less than 0.5.
constexpr double END_TOLERANCE = 1e-4;
// A long headless run plays thousands of sounds; keep the record from growing without end.
constexpr std::size_t MAX_CALLS = 100000;

double Now() { return static_cast<double>(Time::time); }
}  // namespace

VoiceId SilentAudioBackend::Play(const PlayRequest& request) {
    ForgetFinished();
    if (!request.clip) return 0;
    Voice v;
    v.clipName = request.clip->name;
    v.duration = request.clip->Duration();
    v.volume = request.volume;
    v.mute = request.mute;
    v.loop = request.loop;
    v.music = request.music;
    v.runningSince = Now();
    const VoiceId id = NextVoiceId();
    auto& stored = voices_[id] = v;
    Record(Call::Kind::PLAY, id, &stored);
    return id;
}

void SilentAudioBackend::Stop(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Record(Call::Kind::STOP, voice, &it->second);
    voices_.erase(it);
}

void SilentAudioBackend::Pause(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.paused) return;
    Hold(it->second);
    it->second.paused = true;
    Record(Call::Kind::PAUSE, voice, &it->second);
}

void SilentAudioBackend::Resume(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || !it->second.paused) return;
    it->second.paused = false;
    Release(it->second);
    Record(Call::Kind::RESUME, voice, &it->second);
}

void SilentAudioBackend::SetVolume(VoiceId voice, float volume, bool mute) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.volume = volume;
    it->second.mute = mute;
    Record(Call::Kind::SET_VOLUME, voice, &it->second);
}

bool SilentAudioBackend::IsPlaying(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && !Finished(it->second);
}

void SilentAudioBackend::PauseAll() {
    if (!allPaused_) {
        for (auto& [id, v] : voices_) Hold(v);
        allPaused_ = true;
    }
    Record(Call::Kind::PAUSE_ALL, 0, nullptr);
}

void SilentAudioBackend::ResumeAll() {
    if (allPaused_) {
        allPaused_ = false;
        for (auto& [id, v] : voices_) Release(v);
    }
    Record(Call::Kind::RESUME_ALL, 0, nullptr);
}

int SilentAudioBackend::CountCalls(Call::Kind kind, const std::string& clipName) const {
    int count = 0;
    for (const Call& call : calls_) {
        if (call.kind == kind && (clipName.empty() || call.clipName == clipName)) ++count;
    }
    return count;
}

int SilentAudioBackend::PlayingCount(const std::string& clipName) const {
    int count = 0;
    for (const auto& [id, v] : voices_) {
        if (!Finished(v) && (clipName.empty() || v.clipName == clipName)) ++count;
    }
    return count;
}

bool SilentAudioBackend::Info(VoiceId voice, VoiceInfo& out) const {
    auto it = voices_.find(voice);
    if (it == voices_.end() || Finished(it->second)) return false;
    const Voice& v = it->second;
    double elapsed = Elapsed(v);
    if (v.loop && v.duration > 0.0) elapsed = std::fmod(elapsed, v.duration);
    out = {v.clipName, v.volume, v.mute, v.loop, v.music, v.paused, static_cast<float>(elapsed)};
    return true;
}

double SilentAudioBackend::Elapsed(const Voice& v) const {
    // A clock that went back (a new engine resets it) counts as no time passed.
    const double running = Running(v) ? std::max(0.0, Now() - v.runningSince) : 0.0;
    return v.playedBefore + running;
}

bool SilentAudioBackend::Finished(const Voice& v) const {
    return !v.loop && Elapsed(v) + END_TOLERANCE >= v.duration;
}

void SilentAudioBackend::Hold(Voice& v) {
    if (!Running(v)) return;
    v.playedBefore = Elapsed(v);
}

void SilentAudioBackend::Release(Voice& v) {
    if (Running(v)) v.runningSince = Now();
}

void SilentAudioBackend::ForgetFinished() {
    std::erase_if(voices_, [this](const auto& entry) { return Finished(entry.second); });
}

void SilentAudioBackend::Record(Call::Kind kind, VoiceId voice, const Voice* v) {
    Call call{kind, voice};
    if (v) {
        call.clipName = v->clipName;
        call.volume = v->volume;
        call.mute = v->mute;
        call.loop = v->loop;
        call.music = v->music;
    }
    if (calls_.size() >= MAX_CALLS) calls_.erase(calls_.begin(), calls_.begin() + MAX_CALLS / 2);
    calls_.push_back(std::move(call));
}

}  // namespace engine
