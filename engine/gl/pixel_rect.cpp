/*
 * Combines, cuts and grows pixel rectangles by turning each into its four edges, with right and
 * top exclusive, and turning the result back into a corner and a size.
 */
#include "engine/gl/pixel_rect.h"

#include <algorithm>

namespace engine::gl {

PixelRect PixelRect::Union(const PixelRect& other) const {
    // An empty rectangle's corner must not stretch the result.
    if (Empty()) return other;
    if (other.Empty()) return *this;
    const int left = std::min(x, other.x);
    const int bottom = std::min(y, other.y);
    const int right = std::max(x + width, other.x + other.width);
    const int top = std::max(y + height, other.y + other.height);
    return {left, bottom, right - left, top - bottom};
}

PixelRect PixelRect::Intersection(const PixelRect& other) const {
    const int left = std::max(x, other.x);
    const int bottom = std::max(y, other.y);
    const int right = std::min(x + width, other.x + other.width);
    const int top = std::min(y + height, other.y + other.height);
    if (right <= left || top <= bottom) return {};
    return {left, bottom, right - left, top - bottom};
}

PixelRect PixelRect::Grown(int margin, int screenWidth, int screenHeight) const {
    if (Empty()) return {};
    const int left = std::clamp(x - margin, 0, screenWidth);
    const int bottom = std::clamp(y - margin, 0, screenHeight);
    // At least `left`, so the width cannot go negative: x = 600 on a 540 wide screen gives left =
    // right = 540, width 0.
    const int right = std::clamp(x + width + margin, left, screenWidth);
    const int top = std::clamp(y + height + margin, bottom, screenHeight);
    return {left, bottom, right - left, top - bottom};
}

}  // namespace engine::gl
