// Bringing a window back onto a display.
#include "engine/gl/window_placement.h"

#include <algorithm>

namespace engine::gl {

namespace {

// Both extents must be positive before multiplying: a window diagonally off the display has two
// negative ones, and -10 times -20 would pass for an overlap of 200. Touching edges count as zero.
long long Overlap(const WindowPlacement& w, const DisplayArea& d) {
    const long long width = std::min(w.x + w.width, d.x + d.width) - std::max(w.x, d.x);
    const long long height = std::min(w.y + w.height, d.y + d.height) - std::max(w.y, d.y);
    return width > 0 && height > 0 ? width * height : 0;
}

}  // namespace

WindowPlacement PlaceOnDisplays(WindowPlacement w, const std::vector<DisplayArea>& displays) {
    const DisplayArea* best = nullptr;
    // Starting below zero lets the first usable display win even with no overlap, and the strict
    // comparison keeps the earlier display on a tie.
    long long bestOverlap = -1;
    for (const DisplayArea& d : displays) {
        if (d.width <= 0 || d.height <= 0) continue;
        const long long overlap = Overlap(w, d);
        if (overlap > bestOverlap) {
            best = &d;
            bestOverlap = overlap;
        }
    }
    if (!best) return w;
    w.width = std::min(w.width, best->width);
    w.height = std::min(w.height, best->height);
    // The size is cut first, so the upper bound cannot fall below the lower one. On a display from
    // 0 to 1920, a 540 wide window at 1800 moves to 1380.
    w.x = std::clamp(w.x, best->x, best->x + best->width - w.width);
    w.y = std::clamp(w.y, best->y, best->y + best->height - w.height);
    return w;
}

}  // namespace engine::gl
