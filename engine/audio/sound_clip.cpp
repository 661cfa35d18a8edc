// Sizes of an in-memory clip. Only mono and stereo are accepted: the backends know no other
// channel layouts.
#include "engine/audio/sound_clip.h"

#include <stdexcept>

namespace engine {

SoundClip::SoundClip(std::string name, int channels, std::vector<std::int16_t> samples)
    : name(std::move(name)), channels(channels), samples(std::move(samples)) {
    if (channels != 1 && channels != 2) throw std::invalid_argument("A clip is mono or stereo");
}

std::size_t SoundClip::FrameCount() const {
    return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
}

float SoundClip::Duration() const {
    return static_cast<float>(static_cast<double>(FrameCount()) / SAMPLE_RATE);
}

}  // namespace engine
