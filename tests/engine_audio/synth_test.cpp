// The synthesiser's building blocks measured on their output (pitch, envelope, filters,
// mixing), and the named sounds of the library checked for the faults a listener would hear:
// silence, clipping, clicks at the ends, and a seam in the music loop.
#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "engine/audio/sound_library.h"
#include "engine/core/random.h"

using namespace engine;
using Wave = Synth::Wave;

namespace {

// Kept as a float so that a sample position turns into seconds by plain division: 5.0f / RATE is
// the time of sample 5.
constexpr float RATE = static_cast<float>(SoundClip::SAMPLE_RATE);

// Counts the steps from below zero to zero or above, which is one per cycle for a simple wave.
// Zero belongs to the upper side, so -0.1, 0, 0.1 counts once and not twice. The scan starts at 1
// at the earliest, because it looks one sample back, and stops before the given end or at the end
// of the signal.
int UpwardZeroCrossings(const Signal& s, std::size_t from, std::size_t to) {
    int count = 0;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < to && i < s.size(); ++i) {
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) ++count;
    }
    return count;
}

// Root mean square from the given sample to the end, summed in double so that long signals lose
// little precision. The start must lie before the end of the signal, or the division has no valid
// count.
float Rms(const Signal& s, std::size_t from = 0) {
    double sum = 0.0;
    for (std::size_t i = from; i < s.size(); ++i) sum += static_cast<double>(s[i]) * s[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size() - from)));
}

// Largest distance from zero on either side; an empty signal gives 0.
float Peak(const Signal& s) {
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::abs(v));
    return peak;
}

// A tone that can be measured anywhere: no glide, and an envelope with no attack, decay or release
// and full sustain, so the level is the same from the first sample to the last.
Synth::ToneDef Steady(Wave wave, float hz, float seconds) {
    Synth::ToneDef def;
    def.wave = wave;
    def.startHz = def.endHz = hz;
    def.seconds = seconds;
    def.volume = 0.5f;
    def.envelope = {0.0f, 0.0f, 1.0f, 0.0f};
    return def;
}

TEST(Synth, EveryWaveSoundsAtItsPitch) {
    for (Wave wave : {Wave::SINE, Wave::SQUARE, Wave::TRIANGLE, Wave::SAW}) {
        for (float hz : {110.0f, 440.0f, 1000.0f}) {
            SCOPED_TRACE(testing::Message() << "wave " << static_cast<int>(wave) << " at " << hz);
            Signal s = Synth::Tone(Steady(wave, hz, 1.0f));
            ASSERT_EQ(s.size(), static_cast<std::size_t>(RATE));
            // Take the DC offset out so crossings count cycles for every wave shape.
            double mean = 0.0;
            for (float v : s) mean += v;
            for (float& v : s) v -= static_cast<float>(mean / static_cast<double>(s.size()));
            // Over exactly one second, the number of upward crossings is the pitch in hertz. The
            // tolerance of 2 covers a cycle cut off at either end.
            EXPECT_NEAR(UpwardZeroCrossings(s, 0, s.size()), hz, 2.0f);
            // Measured after the mean was taken out, which can shift the peak a little, hence the
            // tenth of slack above the set volume of 0.5.
            EXPECT_LE(Peak(s), 0.5f * 1.1f);
        }
    }
}

TEST(Synth, SweepGlidesExponentiallyFromStartToEnd) {
    Synth::ToneDef def = Steady(Wave::SINE, 200, 1.0f);
    def.endHz = 800;
    const Signal s = Synth::Tone(def);
    const std::size_t tenth = s.size() / 10;
    // Over each tenth the pitch is about the geometric mean of its ends.
    const float first = static_cast<float>(UpwardZeroCrossings(s, 0, tenth)) * 10.0f;
    // The sound lasts 1 s, so a tenth of it holds a tenth of the cycles, and ten times the count
    // is the pitch. One crossing is therefore worth 10 Hz, which is why the tolerances are 15 Hz
    // and more.
    const float middle = static_cast<float>(UpwardZeroCrossings(s, 5 * tenth, 6 * tenth)) * 10.0f;
    const float last = static_cast<float>(UpwardZeroCrossings(s, 9 * tenth, s.size())) * 10.0f;
    EXPECT_NEAR(first, 200.0f * std::pow(4.0f, 0.05f), 15.0f);
    // The pitch at time t is 200 * 4^t, read at the middle of each tenth: about 214, 429 and 746
    // Hz. A glide in equal steps of hertz would already be at 530 Hz here, well outside the
    // tolerance.
    EXPECT_NEAR(middle, 200.0f * std::pow(4.0f, 0.55f), 20.0f);
    EXPECT_NEAR(last, 200.0f * std::pow(4.0f, 0.95f), 25.0f);
}

TEST(Synth, EnvelopeRisesHoldsAtSustainAndEndsInSilence) {
    // A square wave stays close to its full height all through the cycle, so the peak of a short
    // stretch shows the envelope and not the phase of the wave.
    Synth::ToneDef def = Steady(Wave::SQUARE, 500, 1.0f);
    def.envelope = {0.1f, 0.1f, 0.5f, 0.2f};
    const Signal s = Synth::Tone(def);
    // Reads the envelope as the peak of 200 samples from the given time. At 500 Hz a cycle is
    // about 88 samples, so the window holds two whole cycles but is still short beside the 0.1 s
    // stages.
    auto levelAt = [&s](float t) {
        const auto i = static_cast<std::size_t>(t * RATE);
        float peak = 0.0f;
        for (std::size_t k = i; k < i + 200 && k < s.size(); ++k)
            peak = std::max(peak, std::abs(s[k]));
        return peak;
    };
    EXPECT_LT(std::abs(s.front()), 0.01f);
    EXPECT_NEAR(levelAt(0.05f), 0.25f, 0.05f);  // half-way up the attack
    EXPECT_NEAR(levelAt(0.1f), 0.5f, 0.05f);    // full level
    EXPECT_NEAR(levelAt(0.5f), 0.25f, 0.03f);   // sustain: half of full
    EXPECT_LT(levelAt(0.99f), 0.01f);
}

TEST(Synth, EnvelopeStagesLongerThanTheSoundShrinkToFit) {
    Synth::ToneDef def = Steady(Wave::SINE, 300, 0.1f);
    // The attack, decay and release add up to 0.6 s in a sound of only 0.1 s. Cut off rather than
    // shrunk, the tone would stop in the middle of its attack and end with a click.
    def.envelope = {0.2f, 0.2f, 0.5f, 0.2f};
    const Signal s = Synth::Tone(def);
    EXPECT_GT(Peak(s), 0.3f);
    EXPECT_LT(std::abs(s.back()), 0.01f);
}

TEST(Synth, LowPassCutsHighTonesAndKeepsLowOnes) {
    Signal high = Synth::Tone(Steady(Wave::SINE, 8000, 0.5f));
    Signal low = Synth::Tone(Steady(Wave::SINE, 100, 0.5f));
    // The filters change the signal in place, so the level before has to be taken first.
    const float highBefore = Rms(high);
    const float lowBefore = Rms(low);
    Synth::LowPass(high, 500);
    Synth::LowPass(low, 500);
    // The first 1000 samples are left out so that the filter has settled. 8000 Hz is 16 times the
    // cutoff: a simple first-order filter would still pass about 1/16, or 6%, so the 1% limit
    // needs a steeper slope.
    EXPECT_LT(Rms(high, 1000), highBefore * 0.01f);
    EXPECT_GT(Rms(low, 1000), lowBefore * 0.9f);
}

TEST(Synth, HighPassCutsLowTonesAndKeepsHighOnes) {
    Signal high = Synth::Tone(Steady(Wave::SINE, 8000, 0.5f));
    Signal low = Synth::Tone(Steady(Wave::SINE, 25, 0.5f));
    const float highBefore = Rms(high);
    const float lowBefore = Rms(low);
    Synth::HighPass(high, 500);
    Synth::HighPass(low, 500);
    EXPECT_GT(Rms(high, 1000), highBefore * 0.9f);
    // 25 Hz is a twentieth of the cutoff, so even a first-order slope leaves about 5%, half of
    // what is allowed.
    EXPECT_LT(Rms(low, 1000), lowBefore * 0.1f);
}

TEST(Synth, MixPlacesAtAnOffsetAndGrowsAndTheLoopedMixWrapsAround) {
    Signal into(10, 1.0f);
    const Signal add(Synth::Samples(0.001f), 0.5f);  // 44 samples
    // Starts at sample 5 with a gain of 2, so each added sample counts 0.5 * 2 = 1. Where the two
    // overlap the sum is 2, and in the grown part beyond the old end it is 1 alone.
    Synth::Mix(into, add, 5.0f / RATE, 2.0f);
    ASSERT_EQ(into.size(), 5 + add.size());
    EXPECT_FLOAT_EQ(into[4], 1.0f);
    EXPECT_FLOAT_EQ(into[5], 2.0f);
    EXPECT_FLOAT_EQ(into.back(), 1.0f);

    Signal loop(30, 0.0f);
    // 44 samples from position 20 of 30: 20..29, then all of 0..29, then 0..3 a third time.
    Synth::MixLooped(loop, add, 20.0f / RATE);
    // The 44 samples fall as 10 up to the end, 30 for one whole round and 4 more. Positions 20 to
    // 29 and 0 to 3 are therefore hit twice and reach 1.0, while 4 to 19 are hit once and stay at
    // 0.5.
    EXPECT_FLOAT_EQ(loop[19], 0.5f);
    EXPECT_FLOAT_EQ(loop[20], 1.0f);
    EXPECT_FLOAT_EQ(loop[29], 1.0f);
    EXPECT_FLOAT_EQ(loop[0], 1.0f);
    EXPECT_FLOAT_EQ(loop[3], 1.0f);
    EXPECT_FLOAT_EQ(loop[4], 0.5f);
    // Unlike Mix, the looped mix never grows its target, since the length of the loop is fixed.
    EXPECT_EQ(loop.size(), 30u);

    const Signal joined = Synth::Concat({Signal(3, 0.1f), Signal(2, 0.2f)});
    EXPECT_EQ(joined, (Signal{0.1f, 0.1f, 0.1f, 0.2f, 0.2f}));
}

TEST(Synth, NoiseRepeatsBySeedAndLeavesTheGameRandomNumbersAlone) {
    Random::Seed(7);
    const int expected = Random::Range(0, 1000000);
    // Seeded again so that the draw after the noise calls must repeat the first one. It would
    // differ if Noise had taken even one number from the game's generator.
    Random::Seed(7);
    const Signal a = Synth::Noise(0.1f, 1.0f, {0, 0, 1, 0}, 3);
    const Signal b = Synth::Noise(0.1f, 1.0f, {0, 0, 1, 0}, 3);
    const Signal c = Synth::Noise(0.1f, 1.0f, {0, 0, 1, 0}, 4);
    EXPECT_EQ(Random::Range(0, 1000000), expected);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_GT(Rms(a), 0.4f);  // uniform in -1..1 has an rms of 0.577
    EXPECT_LE(Peak(a), 1.0f);
}

TEST(Synth, ClipsClampAndInterleaveStereo) {
    const auto mono = Synth::ToClip("m", Signal{0.0f, 0.5f, 2.0f, -3.0f});
    EXPECT_EQ(mono->channels, 1);
    // Values are first held to -1..1 and then scaled by 32767: 0.5 gives 16383.5, rounded to
    // 16384, and -3 gives -32767, so the scale is the same on both sides of zero.
    EXPECT_EQ(mono->samples, (std::vector<std::int16_t>{0, 16384, 32767, -32767}));

    // The right channel is shorter than the left and is filled up with zeros, so the clip has as
    // many frames as the longer one: six samples, three frames.
    const auto stereo = Synth::ToClip("s", Signal{1.0f, 1.0f, 1.0f}, Signal{-1.0f});
    EXPECT_EQ(stereo->channels, 2);
    EXPECT_EQ(stereo->samples, (std::vector<std::int16_t>{32767, -32767, 32767, 0, 32767, 0}));
    EXPECT_EQ(stereo->FrameCount(), 3u);
    EXPECT_FLOAT_EQ(stereo->Duration(), 3.0f / RATE);
}

// ---- The library ----

struct ClipStats {
    // Peak, edges and rms are all in 16-bit sample units, where full scale is 32767.
    int peak = 0;
    int edgeStart = 0;
    int edgeEnd = 0;
    double rms = 0.0;
};

// Needs a clip with at least one sample, since it divides by the count and reads both ends.
// Samples are widened to int before abs, so -32768 is handled too. In a stereo clip the first edge
// is a left sample and the last a right one.
ClipStats Measure(const SoundClip& clip) {
    ClipStats stats;
    double sum = 0.0;
    for (std::int16_t s : clip.samples) {
        stats.peak = std::max(stats.peak, std::abs(static_cast<int>(s)));
        sum += static_cast<double>(s) * s;
    }
    stats.rms = std::sqrt(sum / static_cast<double>(clip.samples.size()));
    stats.edgeStart = std::abs(static_cast<int>(clip.samples.front()));
    stats.edgeEnd = std::abs(static_cast<int>(clip.samples.back()));
    return stats;
}

TEST(SoundLibrary, EveryEffectIsAnAudibleUnclippedClickFreeMonoClip) {
    // The count is fixed on purpose: an effect added to the library or dropped from it has to be
    // matched here.
    ASSERT_EQ(SoundLibrary::EffectNames().size(), 18u);
    for (const std::string& name : SoundLibrary::EffectNames()) {
        SCOPED_TRACE(name);
        const auto clip = SoundLibrary::Make(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name, name);
        EXPECT_EQ(clip->channels, 1);
        EXPECT_GT(clip->Duration(), 0.05f);
        EXPECT_LT(clip->Duration(), 4.0f);
        const ClipStats stats = Measure(*clip);
        // The peak must lie between 6553 and 29490, that is, between a fifth and nine tenths of
        // full scale.
        EXPECT_GT(stats.peak, 32767 / 5) << "too quiet to hear over the others";
        EXPECT_LT(stats.peak, 32767 * 9 / 10) << "no headroom: it would clip when mixed";
        EXPECT_GT(stats.rms, 150.0);
        // The start may be rougher than the end: about 2.4% of full scale here, against 0.3% for
        // the last sample.
        EXPECT_LT(stats.edgeStart, 800) << "starts with a click";
        EXPECT_LT(stats.edgeEnd, 100) << "ends with a click";
    }
}

TEST(SoundLibrary, SoundsTheGamesPlayAsShortCopiesFitTheirCopiesLifetime) {
    // Copies of these are destroyed after the given seconds; a longer clip would be cut off.
    const std::pair<const char*, float> lifetimes[] = {{"Hitting", 0.25f},
                                                       {"Popping", 0.1f},
                                                       {"IslandRemoval", 0.5f},
                                                       {"LineRemoval", 0.5f},
                                                       {"Explosion", 0.5f},
                                                       {"WinningStar", 1.0f},
                                                       {"Bomb", 1.0f},
                                                       {"LevelCompleted", 2.0f},
                                                       {"Shooting", 2.0f},
                                                       {"ExplodeFlyer", 2.0f},
                                                       {"ExplodeAsteroid", 2.0f},
                                                       {"ExplodeMega", 2.0f},
                                                       {"ConsumeABooster", 2.0f},
                                                       {"Applause", 6.0f},
                                                       {"Engine", 15.0f}};
    for (const auto& [name, seconds] : lifetimes) {
        SCOPED_TRACE(name);
        // The result is used without a null check, so every name in the table must exist in the
        // library.
        EXPECT_LE(SoundLibrary::Make(name)->Duration(), seconds);
    }
}

TEST(SoundLibrary, ClipsAreMadeOnceAndUnknownNamesGiveNothing) {
    // Compares the pointers and not the samples: the second call has to hand out the very same
    // clip.
    EXPECT_EQ(SoundLibrary::Make("Shooting"), SoundLibrary::Make("Shooting"));
    EXPECT_NE(SoundLibrary::Make("Shooting"), SoundLibrary::Make("Hitting"));
    EXPECT_EQ(SoundLibrary::Make("NoSuchSound"), nullptr);
    EXPECT_FALSE(SoundLibrary::Has("NoSuchSound"));
    EXPECT_TRUE(SoundLibrary::Has("Popping"));
    EXPECT_TRUE(SoundLibrary::Has(SoundLibrary::MUSIC));
}

TEST(SoundLibrary, MusicIsAStereoLoopWithoutASeam) {
    const auto music = SoundLibrary::Make(SoundLibrary::MUSIC);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->channels, 2);
    EXPECT_GE(music->Duration(), 20.0f);
    EXPECT_LE(music->Duration(), 40.0f);
    const ClipStats stats = Measure(*music);
    EXPECT_GT(stats.peak, 32767 / 3);
    EXPECT_LT(stats.peak, 32767 * 9 / 10);
    // Across the seam the wave moves no more than it commonly does between samples inside:
    // a note cut off at the end, or one missing its start, would show as a jump.
    const auto& pcm = music->samples;
    std::vector<int> steps;
    // Left and right samples alternate, so the previous sample of the same channel is two places
    // back.
    for (std::size_t i = 2; i < pcm.size(); ++i) steps.push_back(std::abs(pcm[i] - pcm[i - 2]));
    // Puts the 99th percentile in its place without sorting everything. One step in a hundred may
    // be larger, so a few sharp note attacks do not loosen the limit for the seam.
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    const int commonStep = steps[steps.size() * 99 / 100];
    for (std::size_t channel = 0; channel < 2; ++channel) {
        // From the last frame back to the first within the same channel, which is the step a
        // listener hears when the loop starts over.
        const int seam = std::abs(pcm[channel] - pcm[pcm.size() - 2 + channel]);
        EXPECT_LE(seam, commonStep) << "channel " << channel;
    }
    // The parts are panned apart, so the channels differ.
    double difference = 0.0;
    for (std::size_t i = 0; i + 1 < pcm.size(); i += 2) difference += std::abs(pcm[i] - pcm[i + 1]);
    // The mean gap between left and right per frame, set against the clip's own loudness, so the
    // check does not depend on how loud the music is.
    EXPECT_GT(difference / static_cast<double>(pcm.size() / 2), 0.02 * stats.rms);
}

}  // namespace

TEST(SoundLibrary, TheBackgroundWorkerAndCallersShareOneClipPerName) {
    // Callers race the worker for every name; each name is still made once, the same clip
    // for all, with the samples a clip made on the caller's own thread has.
    SoundLibrary::MakeAllInBackground();
    // One list per thread: each thread writes only to its own, so no lock is needed, and both are
    // read only after the join.
    std::vector<std::shared_ptr<SoundClip>> seen[2];
    std::thread other([&seen] {
        for (const std::string& name : SoundLibrary::EffectNames())
            seen[1].push_back(SoundLibrary::Make(name));
    });
    // This thread and the other ask for the same names in the same order, so they are likely to
    // want the same clip at the same moment.
    for (const std::string& name : SoundLibrary::EffectNames())
        seen[0].push_back(SoundLibrary::Make(name));
    other.join();
    SoundLibrary::MakeAllInBackground();  // a second call starts nothing new
    ASSERT_EQ(seen[0].size(), SoundLibrary::EffectNames().size());
    for (std::size_t i = 0; i < seen[0].size(); ++i) {
        SCOPED_TRACE(SoundLibrary::EffectNames()[i]);
        ASSERT_NE(seen[0][i], nullptr);
        // Both threads must hold the same object. Two clips with equal samples would mean that the
        // name was made twice.
        EXPECT_EQ(seen[0][i], seen[1][i]);
        EXPECT_EQ(seen[0][i], SoundLibrary::Make(SoundLibrary::EffectNames()[i]));
        EXPECT_FALSE(seen[0][i]->samples.empty());
    }
    EXPECT_EQ(SoundLibrary::Make("NoSuchSound"), nullptr);
}
