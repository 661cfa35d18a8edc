// Fitting the portrait logical screen into the window's drawable.
#include "engine/core/screen.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Screen::FitInto(int drawableWidthPixels, int drawableHeightPixels) {
    drawableWidth = std::max(drawableWidthPixels, 1);
    drawableHeight = std::max(drawableHeightPixels, 1);
    const int units = std::min(drawableWidth / ASPECT_WIDTH, drawableHeight / ASPECT_HEIGHT);
    if (units < 1) {
        // Smaller than one unit of the shape: use what there is.
        width = drawableWidth;
        height = drawableHeight;
    } else {
        width = units * ASPECT_WIDTH;
        height = units * ASPECT_HEIGHT;
    }
    offsetX = (drawableWidth - width) / 2;
    offsetY = (drawableHeight - height) / 2;
}

void Screen::SetExactly(int widthPixels, int heightPixels) {
    width = drawableWidth = std::max(widthPixels, 1);
    height = drawableHeight = std::max(heightPixels, 1);
    offsetX = offsetY = 0;
}

Vec2 Screen::FromDrawable(Vec2 drawablePoint) {
    return {drawablePoint.x - static_cast<float>(offsetX),
            drawablePoint.y - static_cast<float>(offsetY)};
}

bool Screen::Contains(Vec2 point) {
    return point.x >= 0.0f && point.y >= 0.0f && point.x <= static_cast<float>(width) &&
           point.y <= static_cast<float>(height);
}

Vec2 Screen::Clamp(Vec2 point) {
    return {std::clamp(point.x, 0.0f, static_cast<float>(width)),
            std::clamp(point.y, 0.0f, static_cast<float>(height))};
}

float Screen::Aspect() {
    return static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1));
}

Vec2 Screen::Size() { return {static_cast<float>(width), static_cast<float>(height)}; }

bool Screen::ShapeDiffersFrom(Vec2 seen) {
    // Width over height may drift this much (rounding of a resized window) and keep its shape.
    constexpr float SHAPE_TOLERANCE = 0.01f;
    if (seen.y <= 0.0f) return true;
    return std::fabs(Aspect() - seen.x / seen.y) > SHAPE_TOLERANCE;
}

}  // namespace engine
