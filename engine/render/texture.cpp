#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Rounds half up like lround does for these non-negative values, without its library call:
// painting a picture in code does this for every channel of every pixel it touches.
std::uint8_t ToByte(float channel) {
    return static_cast<std::uint8_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

Texture::Texture(int width, int height, Color fill)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {
    bytes_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    for (std::size_t i = 0; i < bytes_.size(); i += 4) {
        bytes_[i] = ToByte(fill.r);
        bytes_[i + 1] = ToByte(fill.g);
        bytes_[i + 2] = ToByte(fill.b);
        bytes_[i + 3] = ToByte(fill.a);
    }
}

Color Texture::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                           static_cast<std::size_t>(x)) *
                          4;
    return {bytes_[i] / 255.0f, bytes_[i + 1] / 255.0f, bytes_[i + 2] / 255.0f,
            bytes_[i + 3] / 255.0f};
}

void Texture::SetPixel(int x, int y, const Color& color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                           static_cast<std::size_t>(x)) *
                          4;
    bytes_[i] = ToByte(color.r);
    bytes_[i + 1] = ToByte(color.g);
    bytes_[i + 2] = ToByte(color.b);
    bytes_[i + 3] = ToByte(color.a);
    ++version_;
}

}  // namespace engine
