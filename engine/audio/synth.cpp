// Oscillators use PolyBLEP corrections on the square and saw edges, which removes most of the
// aliasing that makes naive chiptune waves sound harsh.
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// The rate as a float, so the sample arithmetic below needs no cast at each use.
constexpr float RATE = static_cast<float>(SoundClip::SAMPLE_RATE);
constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;

// Correction for a step at phase 0, where `t` is the phase in 0..1 and `dt` the phase advance per
// sample. It is nonzero only within one sample of the wrap: -1 at t = 0, rising to +1 just below t
// = 1. With dt = 0.01 and t = 0.005 it gives 0.5 + 0.5 - 0.25 - 1 = -0.25. `dt` must be above
// zero, and at most 0.5 so the two ranges do not overlap.
float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// xorshift32: small, fast and the same everywhere.
class NoiseSource {
public:
    // A zero state would stay zero through every shift and xor, giving a constant -1, so a zero
    // seed is replaced.
    explicit NoiseSource(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Dividing by 2^31 maps the 32-bit state to 0..2, and the subtraction centres it on zero.
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t state_;
};

// Level of the envelope at `t` seconds into a sound of `length` seconds.
class EnvelopeShape {
public:
    // Shrinks all three stages by one factor, keeping their proportions. For 0.1 s and stages of
    // 0.05, 0.1 and 0.05, k is 0.5 and the release starts at 0.075 s. The change is made on the
    // member's own copy, so the caller's envelope stays as it was.
    EnvelopeShape(const Synth::Envelope& e, float length) : e_(e), length_(length) {
        const float stages = e_.attack + e_.decay + e_.release;
        if (stages > length && stages > 0.0f) {
            const float k = length / stages;
            e_.attack *= k;
            e_.decay *= k;
            e_.release *= k;
        }
        releaseStart_ = length_ - e_.release;
    }

    // A stage of zero length is never entered for t >= 0, so neither division can be by zero.
    float At(float t) const {
        float level;
        if (t < e_.attack) {
            level = t / e_.attack;
        } else if (t < e_.attack + e_.decay) {
            const float x = 1.0f - (t - e_.attack) / e_.decay;  // 1 -> 0
            // Squaring makes the fall quick at first and flat near the end: halfway down to a
            // sustain of 0.8 the level is 0.8 + 0.2 * 0.25 = 0.85.
            level = e_.sustain + (1.0f - e_.sustain) * x * x;
        } else {
            level = e_.sustain;
        }
        // The release scales whatever level the earlier stages gave, so it joins them without a
        // jump.
        if (t >= releaseStart_ && e_.release > 0.0f) {
            const float x = std::max(0.0f, 1.0f - (t - releaseStart_) / e_.release);
            level *= x * x;
        }
        return t >= length_ ? 0.0f : level;
    }

private:
    Synth::Envelope e_;
    float length_;
    float releaseStart_;
};

std::int16_t ToPcm(float x) {
    // Half away from zero, as lround, without its library call on every sample.
    const float v = std::clamp(x, -1.0f, 1.0f) * 32767.0f;
    // The cast truncates toward zero, so the half is added with the sign of the value. Full scale
    // gives 32767.5, which still truncates to 32767 and cannot overflow.
    return static_cast<std::int16_t>(v >= 0.0f ? v + 0.5f : v - 0.5f);
}

}  // namespace

// With sustain and release at zero, the level stays at zero once the decay ends, however long the
// sound is. The envelope takes the attack first, the reverse of the parameter order here.
Synth::Envelope Synth::Pluck(float decay, float attack) {
    return Envelope{attack, decay, 0.0f, 0.0f};
}

// Rounds to the nearest sample and turns negative times into 0, so the cast to an unsigned type
// stays valid.
std::size_t Synth::Samples(float seconds) {
    return static_cast<std::size_t>(std::max(0.0f, seconds) * RATE + 0.5f);
}

// Twelve notes double the frequency: note 81 gives 440 * 2^(12/12) = 880 Hz.
float Synth::NoteHz(int midiNote) {
    return 440.0f * std::pow(2.0f, static_cast<float>(midiNote - 69) / 12.0f);
}

// Runs a phase from 0 to 1 once per cycle, shapes each wave from it and scales the result by
// volume and envelope. Pitch changes alter only the phase advance, so the wave stays continuous
// through glides and vibrato.
Signal Synth::Tone(const ToneDef& def) {
    const std::size_t n = Samples(def.seconds);
    Signal out(n);
    const EnvelopeShape env(def.envelope, def.seconds);
    NoiseSource noise(def.seed);
    // The 1 Hz floor on both ends keeps the ratio finite and the phase advance above zero, which
    // PolyBlep divides by.
    const float startHz = std::max(1.0f, def.startHz);
    const float ratio = std::max(1.0f, def.endHz) / startHz;
    // The glide multiplies the pitch by the same factor every sample.
    const double step = std::pow(static_cast<double>(ratio),
                                 1.0 / static_cast<double>(std::max<std::size_t>(1, n)));
    // Kept in double because rounding errors would build up over many multiplications. From 440 to
    // 880 Hz, n steps multiply it by 2 in total.
    double glide = startHz;
    float phase = 0.0f;
    float held = 0.0f;  // a noise wave holds one value per cycle, which pitches it
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / RATE;
        float hz = static_cast<float>(glide);
        glide *= step;
        if (def.vibratoHz > 0.0f) {
            // 1200 cents make an octave, so a swing of 100 cents peaks at 2^(1/12), about 1.06
            // times the pitch. Only this sample's `hz` is bent; `glide` is untouched, so the
            // vibrato cannot drift.
            hz *= std::exp2(def.vibratoCents / 1200.0f * std::sin(TWO_PI * def.vibratoHz * t));
        }
        // Half a cycle per sample is the highest pitch that sampling can represent.
        const float dt = std::min(0.5f, hz / RATE);
        float v = 0.0f;
        switch (def.wave) {
            case Wave::SINE:
                v = std::sin(TWO_PI * phase);
                break;
            case Wave::SQUARE: {
                const float duty = std::clamp(def.duty, 0.05f, 0.95f);
                v = phase < duty ? 1.0f : -1.0f;
                v += PolyBlep(phase, dt);
                // The falling edge sits at phase == duty, so the phase is shifted to bring that
                // edge to 0: with duty 0.5, phase 0.51 becomes 0.01.
                v -= PolyBlep(std::fmod(phase + 1.0f - duty, 1.0f), dt);
                break;
            }
            case Wave::TRIANGLE:
                // Runs from -1 at phase 0 to 1 at phase 0.5 and back. It has no jump, so it needs
                // no step correction.
                v = 1.0f - 4.0f * std::abs(phase - 0.5f);
                break;
            case Wave::SAW:
                // The saw drops at the wrap where the square rises, hence the opposite sign of the
                // correction.
                v = 2.0f * phase - 1.0f - PolyBlep(phase, dt);
                break;
            case Wave::NOISE:
                v = held;
                break;
        }
        out[i] = v * def.volume * env.At(t);
        phase += dt;
        // One subtraction is enough because `dt` is at most 0.5.
        if (phase >= 1.0f) {
            phase -= 1.0f;
            held = noise.Next();
        }
    }
    return out;
}

// Draws a new value for every sample, so unlike a NOISE tone it has no pitch.
Signal Synth::Noise(float seconds, float volume, const Envelope& envelope, std::uint32_t seed) {
    const std::size_t n = Samples(seconds);
    Signal out(n);
    const EnvelopeShape env(envelope, seconds);
    NoiseSource noise(seed);
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = noise.Next() * volume * env.At(static_cast<float>(i) / RATE);
    }
    return out;
}

Signal Synth::Silence(float seconds) { return Signal(Samples(seconds), 0.0f); }

void Synth::Mix(Signal& into, const Signal& add, float atSeconds, float gain) {
    const std::size_t offset = Samples(atSeconds);
    if (into.size() < offset + add.size()) into.resize(offset + add.size(), 0.0f);
    for (std::size_t i = 0; i < add.size(); ++i) into[offset + i] += add[i] * gain;
}

void Synth::MixLooped(Signal& loop, const Signal& add, float atSeconds, float gain) {
    // Also keeps the modulo below from dividing by zero.
    if (loop.empty()) return;
    const std::size_t offset = Samples(atSeconds) % loop.size();
    // In a loop of 100 samples, adding 20 at offset 90 puts the last ten at 0..9. An `add` longer
    // than the loop wraps more than once and piles up on itself.
    for (std::size_t i = 0; i < add.size(); ++i) loop[(offset + i) % loop.size()] += add[i] * gain;
}

Signal Synth::Concat(const std::vector<Signal>& parts) {
    Signal out;
    for (const Signal& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

void Synth::LowPass(Signal& signal, float cutoffHz) { LowPassSweep(signal, cutoffHz, cutoffHz); }

void Synth::LowPassSweep(Signal& signal, float startHz, float endHz) {
    // Two one-pole stages: a gentle 12 dB per octave.
    const float start = std::clamp(startHz, 10.0f, RATE * 0.45f);
    const float ratio = std::clamp(endHz, 10.0f, RATE * 0.45f) / start;
    const double n = static_cast<double>(std::max<std::size_t>(1, signal.size()));
    // The coefficient is refreshed every few samples: a glide needs no more, and exp is dear.
    constexpr std::size_t REFRESH = 32;
    // There are about n / 32 refreshes, so each takes that share of the glide: for 3200 samples,
    // 100 steps of ratio^0.01.
    const double step = std::pow(static_cast<double>(ratio), static_cast<double>(REFRESH) / n);
    double hz = start;
    float k = 0.0f;
    float a = 0.0f;
    float b = 0.0f;
    for (std::size_t i = 0; i < signal.size(); ++i) {
        // True at i = 0, so `k` is set before its first use.
        if (i % REFRESH == 0) {
            k = 1.0f - std::exp(-TWO_PI * static_cast<float>(hz) / RATE);
            hz *= step;
        }
        a += k * (signal[i] - a);
        b += k * (a - b);
        signal[i] = b;
    }
}

void Synth::HighPass(Signal& signal, float cutoffHz) {
    // The RC form: a zero at DC and an honest first-order slope above the cutoff.
    const float a = 1.0f / (1.0f + TWO_PI * std::clamp(cutoffHz, 1.0f, RATE * 0.45f) / RATE);
    float previousIn = 0.0f;
    float previousOut = 0.0f;
    for (float& s : signal) {
        // The input is saved before `s` is overwritten, as the next sample needs the unfiltered
        // value.
        const float in = s;
        previousOut = a * (previousOut + in - previousIn);
        previousIn = in;
        s = previousOut;
    }
}

void Synth::Gain(Signal& signal, float gain) {
    for (float& s : signal) s *= gain;
}

void Synth::Normalize(Signal& signal, float peak) {
    float loudest = 0.0f;
    for (float s : signal) loudest = std::max(loudest, std::abs(s));
    // The threshold avoids dividing by almost nothing. Quiet signals are raised too: a loudest
    // sample of 0.25 and a peak of 0.5 give a gain of 2.
    if (loudest > 1e-6f) Gain(signal, peak / loudest);
}

void Synth::FadeOut(Signal& signal, float seconds) {
    const std::size_t n = std::min(signal.size(), Samples(seconds));
    for (std::size_t i = 0; i < n; ++i) {
        const float x = static_cast<float>(i) / static_cast<float>(n);
        // Counts back from the end: with n = 4 the last four samples are scaled by 0.75, 0.5, 0.25
        // and 0.
        signal[signal.size() - 1 - i] *= x;
    }
}

void Synth::Echo(Signal& signal, float delaySeconds, float feedback, int repeats) {
    const std::size_t delay = Samples(delaySeconds);
    if (delay == 0 || repeats <= 0) return;
    const std::size_t original = signal.size();
    signal.resize(original + delay * static_cast<std::size_t>(repeats), 0.0f);
    // Must run forwards in place: the sample read has already received its own echo, which yields
    // the series 0.5, 0.25, 0.125 for a feedback of 0.5. `repeats` only sets how much tail is
    // added.
    for (std::size_t i = delay; i < signal.size(); ++i) signal[i] += signal[i - delay] * feedback;
}

std::shared_ptr<SoundClip> Synth::ToClip(std::string name, const Signal& mono) {
    std::vector<std::int16_t> pcm(mono.size());
    std::transform(mono.begin(), mono.end(), pcm.begin(), ToPcm);
    return std::make_shared<SoundClip>(std::move(name), 1, std::move(pcm));
}

std::shared_ptr<SoundClip> Synth::ToClip(std::string name, const Signal& left,
                                         const Signal& right) {
    // The shorter channel is padded with silence, and samples are interleaved left first.
    const std::size_t n = std::max(left.size(), right.size());
    std::vector<std::int16_t> pcm(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        pcm[2 * i] = ToPcm(i < left.size() ? left[i] : 0.0f);
        pcm[2 * i + 1] = ToPcm(i < right.size() ? right[i] : 0.0f);
    }
    return std::make_shared<SoundClip>(std::move(name), 2, std::move(pcm));
}

}  // namespace engine
