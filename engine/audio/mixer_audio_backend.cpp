// SDL2_mixer backend. Clips become chunks through a WAV image built in memory, so the mixer
// converts them to the device format and owns the samples; a chunk lives as long as its clip.
// The channel records tell which voice owns a channel, so a finished voice never controls
// the sound that later reuses its channel.
#include "engine/audio/mixer_audio_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/audio/silent_audio_backend.h"
#include "engine/core/debug_log.h"

namespace engine {

namespace {

constexpr int MUSIC_CHANNEL = 0;

// WAV numbers are stored low byte first, and shifting gives that order on any host: 300 becomes 2C
// 01 00 00.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

// A canonical 16-bit PCM WAV file of the clip.
std::vector<std::uint8_t> WavImage(const SoundClip& clip) {
    const auto dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
    const auto channels = static_cast<std::uint16_t>(clip.channels);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes. Three mono
    // samples make 6 data bytes, a size of 42 here and an image of 50 bytes.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, channels);
    PutU32(out, SoundClip::SAMPLE_RATE);
    PutU32(out, SoundClip::SAMPLE_RATE * channels * 2u);
    PutU16(out, static_cast<std::uint16_t>(channels * 2));
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (std::int16_t s : clip.samples) PutU16(out, static_cast<std::uint16_t>(s));
    return out;
}

// Maps 0..1 onto the mixer's integer scale, where MIX_MAX_VOLUME is 128, so 0.5 gives 64. Values
// out of range are clamped first.
int MixerVolume(float volume, bool mute) {
    if (mute) return 0;
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

// Ownership is recorded twice, as channels[ch].voice and as voiceChannel[voice], and Play and
// Release must change both together. The index into `channels` is the mixer's own channel number.
struct MixerAudioBackend::Impl {
    struct Channel {
        VoiceId voice = 0;
        std::shared_ptr<const SoundClip> clip;  // keeps the chunk's clip alive while it plays
        // Set only by Pause on this voice, not by PauseAll, so that ResumeAll can tell which
        // channels must stay held.
        bool userPaused = false;
        std::uint64_t order = 0;  // when it started, to find the oldest effect
    };
    struct CachedChunk {
        // Weak, so the cache does not keep a clip alive and can notice when the clip behind an
        // address has gone.
        std::weak_ptr<const SoundClip> clip;
        Mix_Chunk* chunk = nullptr;
    };

    MixerDef def;
    // Settled by Open in the constructor and not changed afterwards, so a voice is handled by the
    // same side, mixer or `silent`, for its whole life.
    Mode mode = Mode::SILENT;
    bool audioSubsystem = false;
    bool mixerOpen = false;
    SilentAudioBackend silent;
    std::vector<Channel> channels;
    std::unordered_map<VoiceId, int> voiceChannel;
    std::unordered_map<const SoundClip*, CachedChunk> chunks;
    bool allPaused = false;
    std::uint64_t playOrder = 0;

    bool OpenMixer() {
        if (Mix_OpenAudio(SoundClip::SAMPLE_RATE, AUDIO_S16SYS, 2, def.chunkBytes) != 0)
            return false;
        mixerOpen = true;
        Mix_AllocateChannels(1 + def.effectChannels);
        // Keeps channel 0 out of the mixer's own choice of a free channel; PickEffectChannel
        // leaves it out by starting at 1.
        Mix_ReserveChannels(1);
        channels.assign(static_cast<std::size_t>(1 + def.effectChannels), Channel{});
        return true;
    }

    bool InitSubsystem() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        audioSubsystem = true;
        return true;
    }

    // Tries the real device, then the dummy driver, then settles for silence. The second step
    // depends on how the first failed: either the audio subsystem runs and only the mixer could
    // not open, or the subsystem itself did not start.
    void Open() {
        if (InitSubsystem() && OpenMixer()) {
            mode = Mode::DEVICE;
            return;
        }
        // Copied right away, because the SDL calls below can overwrite the error text.
        const std::string reason = SDL_GetError();
        bool dummy = false;
        if (audioSubsystem) {
            // Switch the running subsystem to the dummy driver in place: other code may hold
            // a reference on it, so quitting and re-initialising it might not reach zero.
            SDL_AudioQuit();
            dummy = SDL_AudioInit("dummy") == 0;
        } else {
            // SDL never picks the dummy driver by itself.
            SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
            dummy = InitSubsystem();
        }
        if (dummy && OpenMixer()) {
            mode = Mode::DUMMY_DRIVER;
            DebugLog::Log("Audio: no sound device (" + reason +
                          "); sounds play silently on SDL's dummy driver");
            return;
        }
        const std::string dummyReason = SDL_GetError();
        if (audioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // Cleared so that Close does not give the same subsystem reference back a second time.
        audioSubsystem = false;
        mode = Mode::SILENT;
        DebugLog::Log("Audio: SDL audio is unavailable (" + reason +
                      "; dummy driver: " + dummyReason + "); sounds play silently");
    }

    void Close() {
        if (mixerOpen) {
            // The order matters: playback stops before the chunks it reads are freed, and the
            // chunks are freed while the mixer is still open.
            Mix_HaltChannel(-1);
            for (auto& [key, cached] : chunks) Mix_FreeChunk(cached.chunk);
            chunks.clear();
            channels.clear();
            Mix_CloseAudio();
            mixerOpen = false;
        }
        if (audioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioSubsystem = false;
    }

    Mix_Chunk* ChunkFor(const std::shared_ptr<const SoundClip>& clip) {
        auto it = chunks.find(clip.get());
        if (it != chunks.end()) {
            // Comparing the live clip, not just its address, guards against a new clip allocated
            // where a dead one used to be, which would otherwise play the old sound.
            if (it->second.clip.lock() == clip) return it->second.chunk;
            // The address belongs to a new clip; the old one is gone, and no channel still
            // holds it, so its chunk is free.
            Mix_FreeChunk(it->second.chunk);
            chunks.erase(it);
        }
        ForgetDeadChunks();
        if (clip->samples.empty()) return nullptr;
        const std::vector<std::uint8_t> wav = WavImage(*clip);
        SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
        // The 1 makes the mixer close `rw` even when loading fails. `wav` has to last only until
        // this call returns, as the chunk gets its own converted samples.
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!chunk) {
            DebugLog::Log("Audio: the clip \"" + clip->name +
                          "\" could not be loaded: " + SDL_GetError());
            return nullptr;
        }
        // Only successes are cached, so a clip that fails to load is tried and logged again at
        // each Play.
        chunks[clip.get()] = {clip, chunk};
        return chunk;
    }

    // A channel record holds its clip until Release, even after the sound has finished, so an
    // expired clip has no channel left that could be playing its chunk.
    void ForgetDeadChunks() {
        for (auto it = chunks.begin(); it != chunks.end();) {
            if (it->second.clip.expired()) {
                Mix_FreeChunk(it->second.chunk);
                it = chunks.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Takes the first idle effect channel, or else the one with the lowest start order: with
    // channels 1 to 3 busy at orders 5, 3 and 9, channel 2 gives way. Paused channels count as
    // busy, since Mix_Playing ignores pausing.
    int PickEffectChannel() {
        int oldest = -1;
        for (int ch = 1; ch < static_cast<int>(channels.size()); ++ch) {
            if (!Mix_Playing(ch)) return ch;
            if (oldest < 0 || channels[ch].order < channels[oldest].order) oldest = ch;
        }
        return oldest;
    }

    void Release(int ch) {
        Channel& c = channels[static_cast<std::size_t>(ch)];
        if (c.voice != 0) voiceChannel.erase(c.voice);
        c = Channel{};
    }

    // The channel of a voice that still owns it, or -1.
    int Owned(VoiceId voice) const {
        auto it = voiceChannel.find(voice);
        if (it == voiceChannel.end()) return -1;
        return channels[static_cast<std::size_t>(it->second)].voice == voice ? it->second : -1;
    }
};

MixerAudioBackend::MixerAudioBackend(MixerDef def) : impl_(std::make_unique<Impl>()) {
    impl_->def = def;
    // At least one effect channel must exist, or PickEffectChannel would return -1 and Play would
    // index with it.
    impl_->def.effectChannels = std::max(1, def.effectChannels);
    impl_->Open();
}

MixerAudioBackend::~MixerAudioBackend() { impl_->Close(); }

MixerAudioBackend::Mode MixerAudioBackend::GetMode() const { return impl_->mode; }

std::string MixerAudioBackend::DriverName() const {
    if (impl_->mode == Mode::SILENT) return "";
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

VoiceId MixerAudioBackend::Play(const PlayRequest& request) {
    Impl& m = *impl_;
    if (m.mode == Mode::SILENT) return m.silent.Play(request);
    if (!request.clip) return 0;
    // Done before a channel is halted, so a clip that cannot load does not cut off a sound already
    // playing.
    Mix_Chunk* chunk = m.ChunkFor(request.clip);
    if (!chunk) return 0;
    const int ch = request.music ? MUSIC_CHANNEL : m.PickEffectChannel();
    Mix_HaltChannel(ch);
    // The displaced voice loses its claim here, so a later Stop or SetVolume with its id does
    // nothing to the new sound.
    m.Release(ch);
    Mix_Volume(ch, MixerVolume(request.volume, request.mute));
    if (Mix_PlayChannel(ch, chunk, request.loop ? -1 : 0) < 0) {
        DebugLog::Log("Audio: \"" + request.clip->name + "\" did not play: " + SDL_GetError());
        return 0;
    }
    // A sound started while everything is held waits too; its userPaused is false, so ResumeAll
    // lets it go.
    if (m.allPaused) Mix_Pause(ch);
    const VoiceId voice = NextVoiceId();
    m.channels[static_cast<std::size_t>(ch)] = {voice, request.clip, false, ++m.playOrder};
    m.voiceChannel[voice] = ch;
    return voice;
}

void MixerAudioBackend::Stop(VoiceId voice) {
    Impl& m = *impl_;
    if (m.mode == Mode::SILENT) return m.silent.Stop(voice);
    const int ch = m.Owned(voice);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    m.Release(ch);
}

void MixerAudioBackend::Pause(VoiceId voice) {
    Impl& m = *impl_;
    if (m.mode == Mode::SILENT) return m.silent.Pause(voice);
    const int ch = m.Owned(voice);
    if (ch < 0) return;
    m.channels[static_cast<std::size_t>(ch)].userPaused = true;
    Mix_Pause(ch);
}

void MixerAudioBackend::Resume(VoiceId voice) {
    Impl& m = *impl_;
    if (m.mode == Mode::SILENT) return m.silent.Resume(voice);
    const int ch = m.Owned(voice);
    if (ch < 0) return;
    m.channels[static_cast<std::size_t>(ch)].userPaused = false;
    // During PauseAll only the flag is cleared, and ResumeAll then starts the channel.
    if (!m.allPaused) Mix_Resume(ch);
}

void MixerAudioBackend::SetVolume(VoiceId voice, float volume, bool mute) {
    Impl& m = *impl_;
    if (m.mode == Mode::SILENT) return m.silent.SetVolume(voice, volume, mute);
    const int ch = m.Owned(voice);
    if (ch >= 0) Mix_Volume(ch, MixerVolume(volume, mute));
}

bool MixerAudioBackend::IsPlaying(VoiceId voice) const {
    const Impl& m = *impl_;
    if (m.mode == Mode::SILENT) return m.silent.IsPlaying(voice);
    const int ch = m.Owned(voice);
    // A voice that has finished still owns its channel until the channel is reused, so ownership
    // alone does not mean it is playing.
    return ch >= 0 && Mix_Playing(ch) != 0;
}

void MixerAudioBackend::PauseAll() {
    Impl& m = *impl_;
    if (m.mode == Mode::SILENT) return m.silent.PauseAll();
    m.allPaused = true;
    Mix_Pause(-1);
}

void MixerAudioBackend::ResumeAll() {
    Impl& m = *impl_;
    if (m.mode == Mode::SILENT) return m.silent.ResumeAll();
    m.allPaused = false;
    // Goes channel by channel because Mix_Resume(-1) would also wake voices that were paused on
    // their own.
    for (int ch = 0; ch < static_cast<int>(m.channels.size()); ++ch) {
        const auto& c = m.channels[static_cast<std::size_t>(ch)];
        if (c.voice != 0 && !c.userPaused) Mix_Resume(ch);
    }
}

}  // namespace engine
