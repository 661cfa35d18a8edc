// A sound held in memory: 16-bit signed PCM at 44100 Hz, mono or stereo (interleaved).
// Clips are made in code (see synth.h) and shared between the sources that play them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class SoundClip {
public:
    static constexpr int SAMPLE_RATE = 44100;

    SoundClip() = default;
    SoundClip(std::string name, int channels, std::vector<std::int16_t> samples);

    // Frames of one sample per channel.
    std::size_t FrameCount() const;
    float Duration() const;

    std::string name;
    int channels = 1;  // 1 or 2
    std::vector<std::int16_t> samples;
};

}  // namespace engine
