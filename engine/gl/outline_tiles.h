// Where on the screen the outlines to smooth lie, in square tiles. The smoothing pass copies
// and rewrites only these tiles: on a software driver each pixel it touches costs, even one
// the stencil turns away, and outlines are thin.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/gl/pixel_rect.h"

namespace engine::gl {

class OutlineTiles {
public:
    static constexpr int TILE = 32;  // pixels

    // Forgets every mark, for a screen of this many pixels.
    void Reset(int screenWidth, int screenHeight);
    // Marks the tiles within `reach` pixels of the segment between two points in clip space
    // (before the division by w); only the part in front of the eye counts.
    void AddSegment(const Vec4& from, const Vec4& to, float reach);
    // Marks the tiles a rectangle of pixels touches.
    void AddRect(const PixelRect& rect);
    bool Empty() const { return !any_; }
    // The marked tiles as a few rectangles, cut to the screen: the runs of each row, each
    // joined with the same run in the rows below it.
    std::vector<PixelRect> Rects() const;

private:
    // Marks the tiles a box of pixels overlaps.
    void MarkBox(float left, float bottom, float right, float top);

    int width_ = 0;
    int height_ = 0;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<std::uint8_t> marked_;
    bool any_ = false;
};

}  // namespace engine::gl
