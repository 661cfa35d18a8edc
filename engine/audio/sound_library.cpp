// The recipes of the named sounds: layered tones and noise, kept soft at the top and each
// normalised to its own loudness (frequent shots and pops sit lower than rare explosions).
// The music is 16 bars of a four-part chiptune at 120 bpm (32 s) mixed on a loop, so the
// tails of the last notes ring into the first bar and the loop has no seam.
#include "engine/audio/sound_library.h"

#include <cmath>
#include <functional>
#include <map>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stop_token>
#include <thread>
#include <numbers>

#include "engine/audio/synth.h"
#include "engine/core/debug_log.h"

namespace engine {

namespace {

using Wave = Synth::Wave;
using Env = Synth::Envelope;

// Vibrato and the noise seed are not among the parameters here, so recipes that need them
// (ExplodeAsteroid, ExplodePlayer, LevelFailed, AddMelody) fill a ToneDef themselves.
Signal Tone(Wave wave, float startHz, float endHz, float seconds, float volume, Env env,
            float duty = 0.5f) {
    Synth::ToneDef def;
    def.wave = wave;
    def.startHz = startHz;
    def.endHz = endHz;
    def.seconds = seconds;
    def.volume = volume;
    def.envelope = env;
    def.duty = duty;
    return Synth::Tone(def);
}

// Holds one pitch by passing the same frequency as start and end. Adding 12 to midi gives the
// octave above, which several recipes layer on top.
Signal Note(Wave wave, int midi, float seconds, float volume, Env env, float duty = 0.5f) {
    const float hz = Synth::NoteHz(midi);
    return Tone(wave, hz, hz, seconds, volume, env, duty);
}

// A drum-like thump: a sine falling in pitch.
Signal Thump(float startHz, float endHz, float seconds, float volume) {
    return Tone(Wave::SINE, startHz, endHz, seconds, volume, Synth::Pluck(seconds));
}

// Noise struck and left to die away, its brightness falling with it.
Signal Burst(float seconds, float volume, float fromHz, float toHz, std::uint32_t seed) {
    // The pluck is as long as the noise itself. Layered bursts take different seeds, such as 41
    // and 42 in ExplodeMega.
    Signal s = Synth::Noise(seconds, volume, Synth::Pluck(seconds), seed);
    Synth::LowPassSweep(s, fromHz, toHz);
    return s;
}

// Last stage of the effect recipes. The order matters: filtering changes the peak, so it comes
// before Normalize, and the fade comes last so that nothing after it can lift the final samples
// again. A lowPassHz of 0 skips the filter.
Signal Finish(Signal s, float peak, float lowPassHz = 0.0f) {
    if (lowPassHz > 0.0f) Synth::LowPass(s, lowPassHz);
    Synth::Normalize(s, peak);
    Synth::FadeOut(s, 0.004f);  // no click if the last stage left a sample off zero
    return s;
}

// ---- Effects ----

Signal Shooting() {
    Signal s = Tone(Wave::SQUARE, 1800, 420, 0.14f, 0.5f, Synth::Pluck(0.13f), 0.25f);
    Synth::Mix(s, Tone(Wave::SINE, 900, 300, 0.14f, 0.4f, Synth::Pluck(0.13f)));
    return Finish(s, 0.42f, 4500);
}

Signal Hitting() {
    Signal s = Burst(0.05f, 0.5f, 4000, 2000, 11);
    Synth::Mix(s, Tone(Wave::TRIANGLE, 660, 440, 0.11f, 0.6f, Synth::Pluck(0.1f)));
    Synth::Mix(s, Tone(Wave::SINE, 1320, 1250, 0.07f, 0.25f, Synth::Pluck(0.06f)));
    return Finish(s, 0.5f, 6000);
}

Signal ExplodeFlyer() {
    Signal s = Burst(0.7f, 0.8f, 3000, 300, 21);
    Synth::Mix(s, Thump(160, 45, 0.35f, 0.9f));
    return Finish(s, 0.72f);
}

Signal ExplodeAsteroid() {
    Signal s = Burst(0.9f, 0.8f, 1800, 150, 31);
    // Filled in by hand because the noise needs its own seed, 32, apart from the burst's 31.
    Synth::ToneDef crackle;
    crackle.wave = Wave::NOISE;
    crackle.startHz = 900;
    crackle.endHz = 150;
    crackle.seconds = 0.5f;
    crackle.volume = 0.3f;
    crackle.envelope = Synth::Pluck(0.5f);
    crackle.seed = 32;
    Synth::Mix(s, Synth::Tone(crackle));
    Synth::Mix(s, Thump(120, 35, 0.45f, 0.9f));
    return Finish(s, 0.75f, 5000);
}

Signal ExplodeMega() {
    Signal s = Burst(2.0f, 0.8f, 4000, 120, 41);
    Synth::Mix(s, Thump(110, 28, 0.9f, 1.0f));
    // This burst and the next thump both start 0.25 s in, so they are heard as a second blast
    // inside the first. The burst ends at 1.45 s, within the 2 s of the opening one.
    Synth::Mix(s, Burst(1.2f, 0.55f, 2200, 100, 42), 0.25f);
    Synth::Mix(s, Thump(90, 30, 0.6f, 0.6f), 0.25f);
    Signal rumble = Tone(Wave::SAW, 80, 30, 1.6f, 0.35f, Env{0.05f, 0.3f, 0.6f, 1.0f});
    // Filtered before it is mixed, so the 400 Hz limit dulls only the saw and leaves the bursts
    // bright.
    Synth::LowPass(rumble, 400);
    Synth::Mix(s, rumble, 0.1f);
    return Finish(s, 0.85f);
}

Signal ExplodePlayer() {
    Synth::ToneDef fall;
    fall.wave = Wave::SQUARE;
    fall.startHz = 880;
    fall.endHz = 110;
    fall.seconds = 0.9f;
    fall.volume = 0.35f;
    fall.envelope = Env{0.005f, 0.6f, 0.3f, 0.25f};
    fall.vibratoHz = 9;
    fall.vibratoCents = 50;
    Signal s = Synth::Tone(fall);
    // Noise and thump come 0.05 s late, which lets the start of the falling square be heard alone.
    Synth::Mix(s, Burst(1.4f, 0.8f, 3000, 200, 51), 0.05f);
    Synth::Mix(s, Thump(140, 35, 0.5f, 0.8f), 0.05f);
    return Finish(s, 0.8f, 5000);
}

Signal Explosion() {
    Signal s = Burst(0.35f, 0.8f, 2500, 250, 61);
    Synth::Mix(s, Thump(180, 60, 0.2f, 0.8f));
    return Finish(s, 0.55f);
}

Signal ConsumeABooster() {
    Signal s;
    // C, E, G and the C above. They start 0.07 s apart while the first three last 0.09 s, so
    // neighbours overlap by 0.02 s; the last starts at 0.21 s and is held for 0.3 s.
    const int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        const float length = i == 3 ? 0.3f : 0.09f;
        Signal n = Note(Wave::SQUARE, notes[i], length, 0.3f, Synth::Pluck(length), 0.5f);
        Synth::Mix(n, Note(Wave::TRIANGLE, notes[i] + 12, length, 0.3f, Synth::Pluck(length)));
        Synth::Mix(s, n, 0.07f * static_cast<float>(i));
    }
    Synth::Mix(s, Tone(Wave::SINE, 400, 1600, 0.3f, 0.2f, Env{0.02f, 0.1f, 0.6f, 0.15f}));
    return Finish(s, 0.6f, 6000);
}

Signal Bomb() {
    Signal s = Thump(140, 30, 0.7f, 1.0f);
    Synth::Mix(s, Burst(1.0f, 0.7f, 5000, 150, 71));
    return Finish(s, 0.85f);
}

Signal Applause() {
    constexpr float LENGTH = 3.5f;
    Signal s = Synth::Noise(LENGTH, 0.12f, Env{0.4f, 0.2f, 0.8f, 1.6f}, 81);
    Synth::LowPass(s, 2000);
    // Claps arrive at random times, thickest in the middle and thinning out at the end.
    std::uint32_t state = 0x2545F491u;
    // A xorshift generator giving values from 0 to 1. The state starts from a fixed non-zero
    // number, so the applause is the same on each run; a zero state would stay zero for good. A
    // skipped clap draws two numbers and a kept one five, so adding or removing a draw changes the
    // claps after it.
    auto next01 = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 4294967296.0f;
    };
    for (int i = 0; i < 170; ++i) {
        // Starting at 3.45 s at the latest, a clap of 0.035 s still ends inside the 3.5 s of
        // background noise.
        const float t = next01() * (LENGTH - 0.05f);
        // The chance of keeping a clap: it climbs over the first 0.4 s, is 1 until 2 s, then falls
        // towards the end. At 0.2 s it is 0.5, and at 2.75 s it is 0.75 / 1.5 = 0.5 again. The
        // pieces meet at 1, so there is no jump in density.
        const float density = t < 0.4f ? t / 0.4f : (t > 2.0f ? (LENGTH - t) / 1.5f : 1.0f);
        if (next01() > density) continue;
        // Seeding by index gives the claps different noise; volume runs from 0.3 to 0.7.
        Signal clap = Synth::Noise(0.035f, 0.3f + 0.4f * next01(), Synth::Pluck(0.03f),
                                   1000u + static_cast<std::uint32_t>(i));
        // The high-pass lies between 700 and 1300 Hz and the low-pass between 2500 and 4500 Hz, so
        // the two ranges cannot cross and a band is left open for any draw.
        Synth::HighPass(clap, 700 + 600 * next01());
        Synth::LowPass(clap, 2500 + 2000 * next01());
        Synth::Mix(s, clap, t);
    }
    return Finish(s, 0.6f);
}

Signal EngineSound() {
    constexpr float LENGTH = 3.5f;
    // Shared by both saws and the roar so that the layers rise and fall together.
    const Env swell{0.6f, 0.3f, 0.8f, 1.4f};
    Signal s = Tone(Wave::SAW, 45, 75, LENGTH, 0.5f, swell);
    // The fundamentals start 0.5 Hz apart and end 1 Hz apart, so the beat quickens from one in two
    // seconds to one a second.
    Synth::Mix(s, Tone(Wave::SAW, 45.5f, 76, LENGTH, 0.4f, swell));  // beating adds body
    // Must come before the roar is mixed in, whose own sweep opens up to 1600 Hz.
    Synth::LowPass(s, 450);
    Signal roar = Synth::Noise(LENGTH, 0.6f, swell, 91);
    Synth::LowPassSweep(roar, 500, 1600);
    Synth::Mix(s, roar);
    return Finish(s, 0.6f);
}

Signal IslandRemoval() {
    Signal s = Tone(Wave::TRIANGLE, 700, 200, 0.45f, 0.25f, Env{0.01f, 0.1f, 0.6f, 0.2f});
    for (int i = 0; i < 6; ++i) {
        // Six rising chirps, each starting 90 Hz lower than the one before: 950 to 1520 Hz first,
        // 500 to 800 Hz last. They start 0.06 s apart and last 0.08 s, so they overlap slightly.
        const float from = 950.0f - 90.0f * static_cast<float>(i);
        Synth::Mix(s,
                   Tone(Wave::SINE, from, from * 1.6f, 0.08f, 0.5f, Synth::Pluck(0.075f, 0.001f)),
                   0.06f * static_cast<float>(i));
    }
    return Finish(s, 0.55f);
}

Signal LevelCompleted() {
    struct Step {
        float at;
        int midi;
        float length;
    };
    // Each step starts where the previous one ends, for example 0.36 + 0.24 = 0.6. The last one,
    // at 0.72 s, coincides with the chord below; moving it means moving the chord's start too.
    const Step steps[] = {{0.0f, 67, 0.12f},  {0.12f, 72, 0.12f}, {0.24f, 76, 0.12f},
                          {0.36f, 79, 0.24f}, {0.6f, 76, 0.12f},  {0.72f, 79, 0.9f}};
    Signal s;
    for (const Step& step : steps) {
        // The last value is capped at half the note, so a 0.12 s step gets 0.06 s and the 0.9 s
        // one gets the full 0.3 s.
        const Env env{0.005f, 0.08f, 0.6f, std::min(0.3f, step.length * 0.5f)};
        Synth::Mix(s, Note(Wave::SQUARE, step.midi, step.length, 0.3f, env), step.at);
        Synth::Mix(s, Note(Wave::TRIANGLE, step.midi + 12, step.length, 0.15f, env), step.at);
    }
    const Env chord{0.01f, 0.2f, 0.6f, 0.4f};
    for (int midi : {64, 72, 76})
        Synth::Mix(s, Note(Wave::TRIANGLE, midi, 0.9f, 0.25f, chord), 0.72f);
    Synth::Mix(s, Note(Wave::TRIANGLE, 48, 0.9f, 0.4f, chord), 0.72f);
    // Applied to the finished mix, so melody and chord echo together, and before Finish, so the
    // echoes count towards the peak.
    Synth::Echo(s, 0.12f, 0.25f, 2);
    return Finish(s, 0.7f, 6000);
}

Signal LevelFailed() {
    Signal s;
    // Three notes falling by semitones, then a fourth that slides from 64 to 63. They start 0.34 s
    // apart and last 0.32 s, which leaves a short gap between them; the slide starts at 3 * 0.34 =
    // 1.02 s.
    const int notes[] = {67, 66, 65};
    for (int i = 0; i < 3; ++i) {
        Synth::ToneDef def;
        def.wave = Wave::SAW;
        def.startHz = def.endHz = Synth::NoteHz(notes[i]);
        def.seconds = 0.32f;
        def.volume = 0.4f;
        def.envelope = Env{0.03f, 0.1f, 0.7f, 0.08f};
        Synth::Mix(s, Synth::Tone(def), 0.34f * static_cast<float>(i));
    }
    Synth::ToneDef last;
    last.wave = Wave::SAW;
    last.startHz = Synth::NoteHz(64);
    last.endHz = Synth::NoteHz(63);
    last.seconds = 1.0f;
    last.volume = 0.4f;
    last.envelope = Env{0.03f, 0.2f, 0.7f, 0.4f};
    last.vibratoHz = 6;
    last.vibratoCents = 30;
    Synth::Mix(s, Synth::Tone(last), 1.02f);
    return Finish(s, 0.65f, 1800);  // a muted, trumpet-like sound
}

Signal LineRemoval() {
    Signal s = Tone(Wave::SAW, 200, 2400, 0.35f, 0.4f, Env{0.01f, 0.3f, 0.0f, 0.0f});
    Synth::LowPassSweep(s, 800, 6000);
    Signal whoosh = Synth::Noise(0.35f, 0.3f, Synth::Pluck(0.35f), 101);
    // Applied to the noise alone: on the mix it would also cut the saw, which starts at 200 Hz.
    Synth::HighPass(whoosh, 1000);
    Synth::Mix(s, whoosh);
    Synth::Echo(s, 0.07f, 0.25f, 2);
    return Finish(s, 0.55f, 7000);
}

Signal Popping() {
    Signal s = Tone(Wave::SINE, 350, 1100, 0.09f, 0.8f, Synth::Pluck(0.085f, 0.001f));
    Signal click = Synth::Noise(0.01f, 0.2f, Synth::Pluck(0.01f, 0.0005f), 111);
    Synth::HighPass(click, 2000);
    Synth::Mix(s, click);
    return Finish(s, 0.5f);
}

Signal ShootBall() {
    Signal s = Tone(Wave::SINE, 180, 520, 0.14f, 0.9f, Synth::Pluck(0.12f));
    Synth::Mix(s, Tone(Wave::TRIANGLE, 360, 1040, 0.14f, 0.3f, Synth::Pluck(0.1f)));
    Synth::Mix(s, Burst(0.04f, 0.25f, 2000, 1500, 121));
    return Finish(s, 0.5f);
}

Signal WinningStar() {
    Signal s;
    const int sparkle[] = {84, 88, 91};
    for (int i = 0; i < 3; ++i) {
        Synth::Mix(s, Note(Wave::SINE, sparkle[i], 0.08f, 0.25f, Synth::Pluck(0.08f)),
                   0.045f * static_cast<float>(i));
    }
    // A bell: a few inharmonic partials, the higher ones dying sooner.
    const float base = Synth::NoteHz(88);
    // The columns are the multiple of the base frequency, the volume and the length in seconds.
    const float partials[][3] = {
        {1.0f, 0.5f, 0.6f}, {2.0f, 0.25f, 0.4f}, {3.0f, 0.12f, 0.25f}, {4.2f, 0.07f, 0.15f}};
    for (const auto& p : partials) {
        Synth::Mix(s, Tone(Wave::SINE, base * p[0], base * p[0], p[2], p[1], Synth::Pluck(p[2])),
                   0.14f);
    }
    Synth::Echo(s, 0.11f, 0.3f, 1);
    return Finish(s, 0.55f);
}

// ---- Music ----

constexpr float BEAT = 0.5f;  // 120 beats per minute
// PROGRESSION and MELODY are sized by this. Raising it without adding entries compiles, but leaves
// the extra bars with zeroed chords and no melody.
constexpr int BARS = 16;
constexpr float LOOP_SECONDS = BARS * 4 * BEAT;

struct Chord {
    int bass;      // root for the bass line
    int tones[3];  // for the arpeggio
};

// The arpeggio tones are arranged to stay between 59 and 69 in all six chords, so the part moves
// by small steps when the chord changes. The bass roots are chosen separately, from 40 to 50.
const Chord C{48, {60, 64, 67}};
const Chord G{43, {59, 62, 67}};
const Chord AM{45, {60, 64, 69}};
const Chord F{41, {60, 65, 69}};
const Chord DM{50, {62, 65, 69}};
const Chord EM{40, {59, 64, 67}};
const Chord PROGRESSION[BARS] = {C, G, AM, F, C, G, AM, F, DM, G, EM, AM, F, G, C, G};

struct Tune {
    int midi;
    float beats;
};
// One row per bar, each adding up to 4 beats, as in 1 + 1 + 0.5 + 0.5 + 1. AddMelody starts each
// row at its own bar, so a wrong sum leaves a gap or overlaps the next bar but does not shift the
// rest of the tune.
const std::vector<Tune> MELODY[BARS] = {
    {{76, 1}, {79, 1}, {76, 0.5f}, {74, 0.5f}, {72, 1}},
    {{74, 1}, {67, 1}, {71, 1}, {74, 1}},
    {{72, 1}, {76, 1}, {81, 1.5f}, {79, 0.5f}},
    {{77, 1}, {76, 0.5f}, {74, 0.5f}, {72, 2}},
    {{76, 1}, {79, 1}, {84, 1}, {79, 1}},
    {{83, 1}, {81, 0.5f}, {79, 0.5f}, {74, 2}},
    {{76, 1}, {81, 1}, {79, 1}, {76, 1}},
    {{77, 1}, {76, 1}, {74, 2}},
    {{77, 1}, {74, 1}, {69, 1}, {74, 1}},
    {{79, 1}, {74, 1}, {71, 1}, {74, 1}},
    {{76, 1}, {79, 1}, {83, 1.5f}, {79, 0.5f}},
    {{81, 2}, {76, 2}},
    {{77, 1}, {81, 1}, {84, 1}, {81, 1}},
    {{79, 1}, {83, 1}, {86, 1}, {83, 1}},
    {{84, 1.5f}, {79, 0.5f}, {76, 1}, {79, 1}},
    {{79, 2}, {74, 1}, {71, 1}},
};

// Both channels start as silence of the full loop length, the span over which MixLooped places the
// notes.
struct Stereo {
    Signal left = Synth::Silence(LOOP_SECONDS);
    Signal right = Synth::Silence(LOOP_SECONDS);

    // pan -1 is left, 1 right; equal power between.
    void Add(const Signal& s, float atSeconds, float pan) {
        // Maps pan to an angle from 0 to 90 degrees. The squares of cosine and sine add up to 1,
        // so the power stays the same wherever a sound sits: the centre gives about 0.707 on both
        // sides, and the melody's -0.15 gives about 0.79 left and 0.62 right.
        const float angle = (pan + 1.0f) * std::numbers::pi_v<float> / 4.0f;
        Synth::MixLooped(left, s, atSeconds, std::cos(angle));
        Synth::MixLooped(right, s, atSeconds, std::sin(angle));
    }
};

float BarStart(int bar) { return static_cast<float>(bar) * 4.0f * BEAT; }

void AddMelody(Stereo& out) {
    for (int bar = 0; bar < BARS; ++bar) {
        float beat = 0.0f;
        for (const Tune& note : MELODY[bar]) {
            Synth::ToneDef def;
            def.wave = Wave::SQUARE;
            def.duty = 0.375f;
            def.startHz = def.endHz = Synth::NoteHz(note.midi);
            // Sounding for 95% of its time separates a note from the next: one beat lasts 0.475 s
            // of 0.5 s.
            def.seconds = note.beats * BEAT * 0.95f;
            def.volume = 0.22f;
            def.envelope = Env{0.01f, 0.12f, 0.6f, 0.08f};
            // Only held notes waver; the shorter ones stay plain.
            if (note.beats >= 1.5f) {
                def.vibratoHz = 5.0f;
                def.vibratoCents = 10.0f;
            }
            Signal s = Synth::Tone(def);
            Synth::LowPass(s, 3500);
            out.Add(s, BarStart(bar) + beat * BEAT, -0.15f);
            // Advances by the written length, not the shortened one, so the gaps do not add up and
            // pull the tune ahead of the beat.
            beat += note.beats;
        }
    }
}

void AddBass(Stereo& out) {
    struct Hit {
        float beat;
        int offset;  // semitones above the root
        float beats;
    };
    // Root, fifth and octave in a one-bar figure. Over the C chord, root 48, it plays 48, 55, 48,
    // 60, 55, 48. Lengths are 90% of the time to the next hit, so the notes do not run together.
    const Hit pattern[] = {{0, 0, 0.9f},  {1, 7, 0.45f}, {1.5f, 0, 0.45f},
                           {2, 12, 0.9f}, {3, 7, 0.45f}, {3.5f, 0, 0.45f}};
    for (int bar = 0; bar < BARS; ++bar) {
        for (const Hit& hit : pattern) {
            const float seconds = hit.beats * BEAT;
            Signal s = Note(Wave::TRIANGLE, PROGRESSION[bar].bass + hit.offset, seconds, 0.38f,
                            Env{0.005f, 0.1f, 0.7f, 0.04f});
            out.Add(s, BarStart(bar) + hit.beat * BEAT, 0.0f);
        }
    }
}

void AddArpeggio(Stereo& out) {
    // Up and down the chord in eighth notes: C gives 60, 64, 67, 64, twice a bar. A step takes
    // 0.25 s and the note 0.22 s.
    const int order[8] = {0, 1, 2, 1, 0, 1, 2, 1};
    for (int bar = 0; bar < BARS; ++bar) {
        for (int i = 0; i < 8; ++i) {
            const int midi = PROGRESSION[bar].tones[order[i]];
            Signal s = Note(Wave::SQUARE, midi, 0.22f, 0.08f, Synth::Pluck(0.2f), 0.25f);
            Synth::LowPass(s, 2500);
            out.Add(s, BarStart(bar) + static_cast<float>(i) * 0.5f * BEAT, 0.45f);
        }
    }
}

void AddDrums(Stereo& out) {
    // The three drum sounds are made once and mixed in repeatedly, since they are the same in
    // every bar.
    const Signal kick = Thump(120, 45, 0.18f, 0.5f);
    Signal snare = Synth::Noise(0.12f, 0.22f, Synth::Pluck(0.1f), 131);
    Synth::HighPass(snare, 1200);
    Synth::LowPass(snare, 6000);
    // Mixed in after the filters, because the 1200 Hz high-pass would take away most of this 220
    // Hz body.
    Synth::Mix(snare, Tone(Wave::TRIANGLE, 220, 180, 0.08f, 0.15f, Synth::Pluck(0.08f)));
    Signal hat = Synth::Noise(0.03f, 0.07f, Synth::Pluck(0.03f), 141);
    Synth::HighPass(hat, 6000);
    for (int bar = 0; bar < BARS; ++bar) {
        const float t = BarStart(bar);
        // Kicks fall on the first and third beats, snares on the second and fourth.
        out.Add(kick, t, 0.0f);
        out.Add(kick, t + 2 * BEAT, 0.0f);
        out.Add(snare, t + 1 * BEAT, 0.1f);
        out.Add(snare, t + 3 * BEAT, 0.1f);
        // The second half of the tune moves along with hats on every eighth.
        const int hats = bar >= 8 ? 8 : 4;
        for (int i = 0; i < hats; ++i) {
            // With four hats, i maps to eighths 1, 3, 5 and 7, the off-beats between kick and
            // snare. With eight, i is the eighth itself.
            const float eighth =
                hats == 8 ? static_cast<float>(i) : 2.0f * static_cast<float>(i) + 1.0f;
            out.Add(hat, t + eighth * 0.5f * BEAT, 0.3f);
        }
    }
}

// Mixes the four parts and scales the result. It does not go through Finish, whose fade at the end
// would put a dip at the loop's seam.
std::shared_ptr<SoundClip> Music() {
    Stereo out;
    AddMelody(out);
    AddBass(out);
    AddArpeggio(out);
    AddDrums(out);
    // One peak is taken over both channels and one gain applied to both, which keeps the panning.
    // With peaks of 1.5 left and 1.2 right the gain is 0.4, giving 0.6 and 0.48. The check below
    // avoids dividing by zero on silence.
    float loudest = 0.0f;
    for (const Signal* s : {&out.left, &out.right}) {
        for (float v : *s) loudest = std::max(loudest, std::abs(v));
    }
    if (loudest > 0.0f) {
        Synth::Gain(out.left, 0.6f / loudest);
        Synth::Gain(out.right, 0.6f / loudest);
    }
    return Synth::ToClip(SoundLibrary::MUSIC, out.left, out.right);
}

using Recipe = std::function<Signal()>;

// Built on first use, which the language makes safe between threads, and only read afterwards, so
// lookups need no lock. The music is left out because it is a stereo clip, not a single Signal;
// Has and Synthesise treat it separately.
const std::map<std::string, Recipe>& Recipes() {
    static const std::map<std::string, Recipe> recipes = {
        {"Applause", Applause},
        {"Bomb", Bomb},
        {"ConsumeABooster", ConsumeABooster},
        {"Engine", EngineSound},
        {"ExplodeAsteroid", ExplodeAsteroid},
        {"ExplodeFlyer", ExplodeFlyer},
        {"ExplodeMega", ExplodeMega},
        {"ExplodePlayer", ExplodePlayer},
        {"Explosion", Explosion},
        {"Hitting", Hitting},
        {"IslandRemoval", IslandRemoval},
        {"LevelCompleted", LevelCompleted},
        {"LevelFailed", LevelFailed},
        {"LineRemoval", LineRemoval},
        {"Popping", Popping},
        {"ShootBall", ShootBall},
        {"Shooting", Shooting},
        {"WinningStar", WinningStar},
    };
    return recipes;
}

// The clips made so far, kept for the run, and the worker that makes the rest ahead of need.
// The worker is the last member: it is stopped and joined before the cache goes.
struct Library {
    // Guards the cache, the set of names in the making and the start of the worker.
    std::mutex mutex;
    std::condition_variable made;
    std::map<std::string, std::shared_ptr<SoundClip>> cache;
    // Names claimed by a thread that is synthesising them but has not stored the clip yet.
    std::set<std::string> making;
    std::jthread worker;
};

Library& TheLibrary() {
    static Library library;
    return library;
}

// Expects a name that Has accepts; for another one, at() throws.
std::shared_ptr<SoundClip> Synthesise(const std::string& name) {
    if (name == SoundLibrary::MUSIC) return Music();
    return Synth::ToClip(name, Recipes().at(name)());
}

}  // namespace

std::shared_ptr<SoundClip> SoundLibrary::Make(const std::string& name) {
    if (!Has(name)) {
        DebugLog::Log("SoundLibrary: no sound named \"" + name + "\"");
        return nullptr;
    }
    Library& library = TheLibrary();
    std::unique_lock lock(library.mutex);
    // Looks again after each wake-up: one condition serves all names, so the clip just finished
    // may be a different one.
    for (;;) {
        if (auto it = library.cache.find(name); it != library.cache.end()) return it->second;
        if (library.making.count(name) == 0) break;
        // Another thread is making it: wait rather than make it twice.
        library.made.wait(lock);
    }
    // Claimed under the same lock as the checks above, so two threads cannot both decide to make
    // the clip.
    library.making.insert(name);
    // Synthesis is slow, so it runs unlocked; other threads can meanwhile fetch cached clips or
    // make different ones.
    lock.unlock();
    std::shared_ptr<SoundClip> clip = Synthesise(name);
    lock.lock();
    // Dropping the claim and storing the clip happen under one lock. A waiter that saw neither
    // would make the clip a second time.
    library.making.erase(name);
    library.cache[name] = clip;
    // Wakes all waiters, since waking just one might pick a thread that wants another name.
    library.made.notify_all();
    return clip;
}

void SoundLibrary::MakeAllInBackground() {
    // The effects first: every game scene asks for all of them as it is built. The names (and
    // the recipes behind them) exist before the library, so they outlive its worker at exit.
    std::vector<std::string> names = EffectNames();
    names.push_back(MUSIC);
    Library& library = TheLibrary();
    std::lock_guard lock(library.mutex);
    // The worker is not joined before exit, so it stays joinable even after it has finished, and
    // later calls end here.
    if (library.worker.joinable()) return;
    // The thread owns its list of names. Its first Make waits for the lock held here until this
    // function returns.
    library.worker = std::jthread([names = std::move(names)](std::stop_token stop) {
        for (const std::string& name : names) {
            // Checked between clips, so at exit the join waits for the clip in progress but not
            // for the rest of the list.
            if (stop.stop_requested()) return;
            Make(name);
        }
    });
}

bool SoundLibrary::Has(const std::string& name) {
    return name == MUSIC || Recipes().count(name) > 0;
}

const std::vector<std::string>& SoundLibrary::EffectNames() {
    // The map iterates in key order, which is what makes the list alphabetical.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const auto& [name, recipe] : Recipes()) all.push_back(name);
        return all;
    }();
    return names;
}

}  // namespace engine
