// A set of square tiles of the screen: where the outlines to smooth lie, or where a frame
// differs from the one before. Passes over the screen then touch only these tiles: on a
// software driver each pixel a pass touches costs, even one the stencil turns away.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/gl/pixel_rect.h"

namespace engine::gl {

class ScreenTiles {
public:
    static constexpr int TILE = 32;  // pixels

    // Forgets every mark, for a screen of this many pixels.
    void Reset(int screenWidth, int screenHeight);
    // Marks the tiles within `reach` pixels of the segment between two points in clip space
    // (before the division by w); only the part in front of the eye counts.
    void AddSegment(const Vec4& from, const Vec4& to, float reach);
    // Marks the tiles a rectangle of pixels touches.
    void AddRect(const PixelRect& rect);
    // Marks the tiles marked in `other`, a set for the same screen.
    void Add(const ScreenTiles& other);
    // Unmarks the tiles whose every pixel a convex polygon of `count` points (pixels,
    // counter-clockwise, at most sixteen: more take nothing) surely covers when it is drawn.
    void UnmarkInside(const Vec2* polygon, int count);
    bool Empty() const { return markedCount_ == 0; }
    // The marked tiles as a few rectangles, cut to the screen: the runs of each row, each
    // joined with the same run in the rows below it.
    std::vector<PixelRect> Rects() const;
    // At most `count` rectangles holding every marked tile: the runs above, the two whose
    // joining adds the fewest pixels joined first. Each pass over one costs its own setup.
    std::vector<PixelRect> Covering(std::size_t count) const;
    // Pixels of the screen in marked tiles.
    int MarkedPixels() const;

private:
    // Marks the tiles a box of pixels overlaps.
    void MarkBox(float left, float bottom, float right, float top);

    int width_ = 0;
    int height_ = 0;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<std::uint8_t> marked_;
    int markedCount_ = 0;
};

}  // namespace engine::gl
