// A texture whose pixels live in memory, so that pictures can be made in code. The renderer
// uploads it once and again whenever its version changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Texture {
public:
    enum class Filter { LINEAR, NEAREST };

    Texture(int width, int height, Color fill = colors::WHITE);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Pixel (0, 0) is the bottom-left corner, as texture coordinates have it.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& color);
    // Pixels as RGBA bytes, row by row from the bottom row up.
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    std::vector<std::uint8_t>& MutableBytes() {
        ++version_;
        return bytes_;
    }
    // Grows with every change; the renderer re-uploads when it differs from what it has.
    std::uint64_t Version() const { return version_; }
    Filter GetFilter() const { return filter_; }
    void SetFilter(Filter filter) { filter_ = filter; }
    std::string name;

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> bytes_;
    std::uint64_t version_ = 1;
    Filter filter_ = Filter::LINEAR;
};

}  // namespace engine
