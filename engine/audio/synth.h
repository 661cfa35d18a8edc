// A small synthesiser, so that no sound files ship with the app: band-limited oscillators
// with glides and vibrato, noise, ADSR envelopes, mixing and one-pole filters, on float mono
// signals at SoundClip::SAMPLE_RATE. Noise has its own seeded generator: making sounds never
// disturbs the game's random numbers, and the same call always gives the same clip.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/sound_clip.h"

namespace engine {

using Signal = std::vector<float>;

class Synth {
public:
    enum class Wave { SINE, SQUARE, TRIANGLE, SAW, NOISE };

    // Attack to full level, decay to the sustain level, hold, and release to silence at the
    // end of the sound. When the stages do not fit the sound's length they shrink to fit.
    struct Envelope {
        float attack = 0.005f;
        float decay = 0.05f;
        float sustain = 0.8f;  // 0..1 of full level
        float release = 0.05f;
    };
    // A struck sound: quick attack, then a fall to silence over `decay` seconds.
    static Envelope Pluck(float decay, float attack = 0.002f);

    struct ToneDef {
        Wave wave = Wave::SINE;
        float startHz = 440.0f;
        float endHz = 440.0f;  // the pitch glides exponentially from start to end
        float seconds = 0.2f;
        float volume = 0.5f;
        float duty = 0.5f;  // high part of a square wave's cycle
        Envelope envelope;
        float vibratoHz = 0.0f;
        float vibratoCents = 0.0f;
        std::uint32_t seed = 1;  // for NOISE
    };

    static Signal Tone(const ToneDef& def);
    static Signal Noise(float seconds, float volume, const Envelope& envelope,
                        std::uint32_t seed = 1);
    static Signal Silence(float seconds);

    // Adds `add` into `into` starting at `atSeconds`, growing `into` when needed.
    static void Mix(Signal& into, const Signal& add, float atSeconds = 0.0f, float gain = 1.0f);
    // The same on a loop of fixed length: what runs past the end comes in again at the start.
    static void MixLooped(Signal& loop, const Signal& add, float atSeconds, float gain = 1.0f);
    static Signal Concat(const std::vector<Signal>& parts);

    static void LowPass(Signal& signal, float cutoffHz);
    // A low-pass whose cutoff glides exponentially over the signal's length.
    static void LowPassSweep(Signal& signal, float startHz, float endHz);
    static void HighPass(Signal& signal, float cutoffHz);
    static void Gain(Signal& signal, float gain);
    // Scales so the loudest sample reaches `peak` (a silent signal is left alone).
    static void Normalize(Signal& signal, float peak);
    static void FadeOut(Signal& signal, float seconds);
    // Feedback echo: each repeat `delaySeconds` later at `feedback` times the level.
    static void Echo(Signal& signal, float delaySeconds, float feedback, int repeats);

    // Equal temperament, note 69 = A4 = 440 Hz.
    static float NoteHz(int midiNote);
    static std::size_t Samples(float seconds);

    static std::shared_ptr<SoundClip> ToClip(std::string name, const Signal& mono);
    static std::shared_ptr<SoundClip> ToClip(std::string name, const Signal& left,
                                             const Signal& right);
};

}  // namespace engine
