/*
 * Keeps a coarse map of the screen as square tiles, each marked or not, and turns it into pixel
 * rectangles. Reset sizes and clears the grid and must come first; boxes, rectangles, segments and
 * other grids then mark tiles, and UnmarkInside takes back those a convex polygon fully covers.
 * Marking errs towards too many pixels and unmarking towards too few. Rects reads the grid as
 * disjoint rectangles, and Covering joins these until few enough remain. Methods that change marks
 * keep markedCount_ equal to the number of ones in marked_.
 */
#include "engine/gl/screen_tiles.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::gl {

// Sizes below 1 become 1, so there is at least one tile and the clamps to columns_ - 1 and rows_ -
// 1 have a valid range.
void ScreenTiles::Reset(int screenWidth, int screenHeight) {
    width_ = std::max(screenWidth, 1);
    height_ = std::max(screenHeight, 1);
    // Rounds up so that a partial tile covers the remainder: with tiles of 16, a width of 100
    // gives 115 / 16 = 7 columns, the last only 4 pixels wide.
    columns_ = (width_ + TILE - 1) / TILE;
    rows_ = (height_ + TILE - 1) / TILE;
    marked_.assign(static_cast<std::size_t>(columns_ * rows_), 0);
    markedCount_ = 0;
}

// The bounds are inclusive: the tiles holding `right` and `top` are marked too. Boxes wholly off
// the screen are dropped first, since the clamps below would otherwise pull them onto the border
// tiles.
void ScreenTiles::MarkBox(float left, float bottom, float right, float top) {
    if (right < 0.0f || top < 0.0f || left >= static_cast<float>(width_) ||
        bottom >= static_cast<float>(height_)) {
        return;
    }
    const int firstColumn = std::clamp(static_cast<int>(std::floor(left)) / TILE, 0, columns_ - 1);
    const int lastColumn = std::clamp(static_cast<int>(std::floor(right)) / TILE, 0, columns_ - 1);
    const int firstRow = std::clamp(static_cast<int>(std::floor(bottom)) / TILE, 0, rows_ - 1);
    const int lastRow = std::clamp(static_cast<int>(std::floor(top)) / TILE, 0, rows_ - 1);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            std::uint8_t& tile = marked_[static_cast<std::size_t>(row * columns_ + column)];
            // Tiles hold only 0 or 1, so this adds one for a new mark and nothing for a repeated
            // one.
            markedCount_ += 1 - tile;
            tile = 1;
        }
    }
}

void ScreenTiles::AddRect(const PixelRect& rect) {
    if (rect.Empty()) return;
    // The far sides are the last pixels inside, as MarkBox is inclusive. With tiles of 16, a
    // rectangle 16 wide at x = 0 ends at 15 and marks one column; ending at 16 would mark a
    // second.
    MarkBox(static_cast<float>(rect.x), static_cast<float>(rect.y),
            static_cast<float>(rect.x + rect.width - 1),
            static_cast<float>(rect.y + rect.height - 1));
}

// Tiles are paired by index, so both grids must have been reset to the same screen size. A grid
// with another number of tiles is ignored.
void ScreenTiles::Add(const ScreenTiles& other) {
    if (other.marked_.size() != marked_.size()) return;
    markedCount_ = 0;
    for (std::size_t i = 0; i < marked_.size(); ++i) {
        marked_[i] |= other.marked_[i];
        markedCount_ += marked_[i];
    }
}

// Polygon points are in pixels. A count outside 3 to 16 leaves the marks alone, which costs extra
// area but loses none; a clockwise polygon likewise unmarks nothing, as no point lies left of all
// its edges.
void ScreenTiles::UnmarkInside(const Vec2* polygon, int count) {
    constexpr int MOST_EDGES = 16;
    if (count < 3 || count > MOST_EDGES || markedCount_ == 0) return;
    // A pixel is drawn when its centre is inside: the centres at a tile's corners inside every
    // edge (the polygon is convex and counter-clockwise) by more than the rasteriser's rounding
    // of its corners. Each edge as a point and its unit direction, worked out once for the
    // four corners of every tile.
    constexpr float INSET = 0.125f;
    Vec2 starts[MOST_EDGES];
    Vec2 directions[MOST_EDGES];
    int edges = 0;
    for (int i = 0; i < count; ++i) {
        const Vec2 edge = polygon[(i + 1) % count] - polygon[i];
        const float length = glm::length(edge);
        // A repeated point gives an edge with no direction, and dividing by its length would spoil
        // the tests. The remaining edges still bound the polygon.
        if (!(length > 0.0f)) continue;
        starts[edges] = polygon[i];
        directions[edges++] = edge / length;
    }
    auto inside = [&](float x, float y) {
        for (int i = 0; i < edges; ++i) {
            const Vec2& a = starts[i];
            const Vec2& d = directions[i];
            // With a unit direction, this cross product is the distance in pixels to the left of
            // the edge. For an edge from (0, 0) along (1, 0), the point (5, 2) gives 2 and passes,
            // while (5, 0.1) gives 0.1 and fails.
            if (d.x * (y - a.y) - d.y * (x - a.x) < INSET) return false;
        }
        return true;
    };
    float left = polygon[0].x;
    float right = left;
    float bottom = polygon[0].y;
    float top = bottom;
    for (int i = 1; i < count; ++i) {
        left = std::min(left, polygon[i].x);
        right = std::max(right, polygon[i].x);
        bottom = std::min(bottom, polygon[i].y);
        top = std::max(top, polygon[i].y);
    }
    if (!(right > left && top > bottom)) return;  // also when a point is not a number
    // Clamped while still a float, because converting a far-off coordinate to int could overflow.
    const int firstColumn = static_cast<int>(std::clamp(left, 0.0f, float(width_ - 1))) / TILE;
    const int lastColumn = static_cast<int>(std::clamp(right, 0.0f, float(width_ - 1))) / TILE;
    const int firstRow = static_cast<int>(std::clamp(bottom, 0.0f, float(height_ - 1))) / TILE;
    const int lastRow = static_cast<int>(std::clamp(top, 0.0f, float(height_ - 1))) / TILE;
    for (int row = firstRow; row <= lastRow; ++row) {
        // A tile at the screen's edge is cut to it.
        const float y0 = static_cast<float>(row * TILE) + 0.5f;
        const float y1 = static_cast<float>(std::min((row + 1) * TILE, height_)) - 0.5f;
        for (int column = firstColumn; column <= lastColumn; ++column) {
            std::uint8_t& tile = marked_[static_cast<std::size_t>(row * columns_ + column)];
            if (!tile) continue;
            const float x0 = static_cast<float>(column * TILE) + 0.5f;
            const float x1 = static_cast<float>(std::min((column + 1) * TILE, width_)) - 0.5f;
            // The polygon is convex, so when the four outermost pixel centres are inside, those
            // between them are too.
            if (inside(x0, y0) && inside(x1, y0) && inside(x0, y1) && inside(x1, y1)) {
                tile = 0;
                --markedCount_;
            }
        }
    }
}

// Takes the ends in clip space and marks the tiles within `reach` pixels of the visible part of
// the segment.
void ScreenTiles::AddSegment(const Vec4& from, const Vec4& to, float reach) {
    // Cut at the near plane (z = -w), behind which nothing shows and w may be zero.
    Vec4 a = from;
    Vec4 b = to;
    const float da = a.z + a.w;
    const float db = b.z + b.w;
    if (da < 0.0f && db < 0.0f) return;
    // da and db are signed distances to the plane. With da = -1 and db = 3 the factor is -1 / -4 =
    // 0.25, so the start moves a quarter of the way. At most one of the two cuts runs, as both
    // being negative has already returned.
    if (da < 0.0f) a = a + (b - a) * (da / (da - db));
    if (db < 0.0f) b = b + (a - b) * (db / (db - da));
    if (a.w <= 0.0f || b.w <= 0.0f) return;
    auto pixel = [this](const Vec4& clip) {
        return Vec2((clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(width_),
                    (clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(height_));
    };
    Vec2 p = pixel(a);
    Vec2 q = pixel(b);
    // Cut to the screen grown by the reach (Liang-Barsky): an edge may run far past it.
    const Vec2 d = q - p;
    float enter = 0.0f;
    float leave = 1.0f;
    // Each row states that t * direction must not exceed room, for the left, right, bottom and top
    // sides in turn.
    const float bounds[4][2] = {{-d.x, p.x + reach},
                                {d.x, static_cast<float>(width_) + reach - p.x},
                                {-d.y, p.y + reach},
                                {d.y, static_cast<float>(height_) + reach - p.y}};
    for (const auto& [direction, room] : bounds) {
        // The segment runs parallel to this side: it is either wholly outside it or never crosses
        // it.
        if (direction == 0.0f) {
            if (room < 0.0f) return;
            continue;
        }
        const float t = room / direction;
        // A negative direction comes in across the side, a positive one goes out. With p.x = -20,
        // d.x = 100 and no reach, the left side gives -20 / -100 = 0.2, which puts the new start
        // at x = 0.
        if (direction < 0.0f) {
            enter = std::max(enter, t);
        } else {
            leave = std::min(leave, t);
        }
        if (enter > leave) return;
    }
    // The far end is worked out first because both use the old p.
    q = p + d * leave;
    p = p + d * enter;
    // Points half a tile apart, each marking its surroundings: every point of the segment is
    // then within a quarter tile of one.
    constexpr float STEP = TILE * 0.5f;
    const float length = glm::length(q - p);
    // Rounding up keeps the gaps at or below STEP: with tiles of 16, a length of 20 takes 3 steps
    // of about 6.7. A length of zero gives no steps but still marks one point, without dividing by
    // zero.
    const int steps = static_cast<int>(std::ceil(length / STEP));
    const float around = reach + STEP * 0.5f;
    for (int i = 0; i <= steps; ++i) {
        const Vec2 at = steps == 0 ? p : p + (q - p) * (static_cast<float>(i) / steps);
        MarkBox(at.x - around, at.y - around, at.x + around, at.y + around);
    }
}

// Each row is split into runs of marked tiles, and a run lengthens the rectangle below it only
// when both ends match. If two rows mark columns 2 to 4 and the next only 2 to 3, the third row
// starts a new rectangle.
std::vector<PixelRect> ScreenTiles::Rects() const {
    std::vector<PixelRect> rects;
    // The rectangles still open below the current row, by their column span.
    std::vector<std::pair<std::pair<int, int>, std::size_t>> open;
    for (int row = 0; row < rows_; ++row) {
        // Only this row's runs are carried on, so a rectangle closes at the first row that lacks
        // its span. Indices are kept because growth of `rects` may move its elements.
        std::vector<std::pair<std::pair<int, int>, std::size_t>> next;
        for (int column = 0; column < columns_;) {
            if (!marked_[static_cast<std::size_t>(row * columns_ + column)]) {
                ++column;
                continue;
            }
            int end = column;
            while (end < columns_ && marked_[static_cast<std::size_t>(row * columns_ + end)]) ++end;
            const std::pair<int, int> span{column, end};
            auto below = std::find_if(open.begin(), open.end(),
                                      [&span](const auto& o) { return o.first == span; });
            if (below != open.end()) {
                rects[below->second].height += TILE;
                next.push_back(*below);
            } else {
                rects.push_back({column * TILE, row * TILE, (end - column) * TILE, TILE});
                next.push_back({span, rects.size() - 1});
            }
            column = end;
        }
        open = std::move(next);
    }
    // Tiles in the last column and row may reach past the screen, so the rectangles are cut to it.
    for (PixelRect& rect : rects) rect = rect.Grown(0, width_, height_);
    return rects;
}

// Repeatedly joins the pair that adds the fewest pixels; a count of 0 is treated as 1. Joining can
// swallow others, so fewer than `count` may come back.
std::vector<PixelRect> ScreenTiles::Covering(std::size_t count) const {
    std::vector<PixelRect> rects = Rects();
    auto area = [](const PixelRect& r) { return static_cast<long>(r.width) * r.height; };
    while (rects.size() > std::max<std::size_t>(count, 1)) {
        std::size_t bestA = 0;
        std::size_t bestB = 1;
        long bestCost = -1;
        for (std::size_t a = 0; a < rects.size(); ++a) {
            for (std::size_t b = a + 1; b < rects.size(); ++b) {
                // Counts the pixels the union adds: two 10 by 10 squares side by side cost 0, and
                // with a gap of 10 between them 300 - 200 = 100. The rectangles are disjoint, so
                // no cost is negative and -1 can stand for none found.
                const long cost = area(rects[a].Union(rects[b])) - area(rects[a]) - area(rects[b]);
                if (bestCost < 0 || cost < bestCost) {
                    bestCost = cost;
                    bestA = a;
                    bestB = b;
                }
            }
        }
        rects[bestA] = rects[bestA].Union(rects[bestB]);
        // bestB is always above bestA, so erasing it leaves bestA's index valid.
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestB));
        // A joined rectangle may reach over others: they join it, so no pixel is passed twice.
        std::size_t grown = bestA;
        for (std::size_t other = 0; other < rects.size();) {
            if (other == grown || !rects[other].Overlaps(rects[grown])) {
                ++other;
                continue;
            }
            rects[grown] = rects[grown].Union(rects[other]);
            rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(other));
            // Erasing an earlier element shifts the grown one down. The scan then restarts, since
            // the larger rectangle may now overlap some it had passed.
            if (other < grown) --grown;
            other = 0;
        }
    }
    return rects;
}

// Border tiles count only for their part on the screen: at a width of 100 with tiles of 16, the
// last column adds 4 pixels per line.
int ScreenTiles::MarkedPixels() const {
    int pixels = 0;
    for (int row = 0; row < rows_; ++row) {
        const int tall = std::min(TILE, height_ - row * TILE);
        for (int column = 0; column < columns_; ++column) {
            if (marked_[static_cast<std::size_t>(row * columns_ + column)]) {
                pixels += std::min(TILE, width_ - column * TILE) * tall;
            }
        }
    }
    return pixels;
}

}  // namespace engine::gl
