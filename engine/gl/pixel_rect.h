// A rectangle of screen pixels, bottom-left origin as GL counts them.
#pragma once

namespace engine::gl {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;

    bool Empty() const { return width <= 0 || height <= 0; }
    bool Overlaps(const PixelRect& other) const {
        return !Empty() && !other.Empty() && x < other.x + other.width && other.x < x + width &&
               y < other.y + other.height && other.y < y + height;
    }
    // The smallest rectangle holding both.
    PixelRect Union(const PixelRect& other) const;
    // The pixels in both; empty when they do not overlap.
    PixelRect Intersection(const PixelRect& other) const;
    // Grown by `margin` on every side, then cut to a `screenWidth` x `screenHeight` screen.
    PixelRect Grown(int margin, int screenWidth, int screenHeight) const;

    bool operator==(const PixelRect&) const = default;
};

}  // namespace engine::gl
