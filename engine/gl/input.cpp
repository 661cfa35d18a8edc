// Window-to-screen pointer conversions.
#include "engine/gl/input.h"

#include <algorithm>

namespace engine::gl {

// Scales points by the drawable-to-window ratio: a 540 point window with 1080 pixels has a ratio
// of 2, so x = 100 becomes 200. A window of size 0 counts as 1, which avoids a division by zero.
Vec2 MouseToScreen(float x, float y, const WindowMetrics& m) {
    const float sx =
        static_cast<float>(m.drawableWidth) / static_cast<float>(std::max(m.windowWidth, 1));
    const float sy =
        static_cast<float>(m.drawableHeight) / static_cast<float>(std::max(m.windowHeight, 1));
    return TopLeftPixelsToScreen(x * sx, y * sy, m.drawableHeight);
}

Vec2 TouchToScreen(float nx, float ny, const WindowMetrics& m) {
    return TopLeftPixelsToScreen(nx * static_cast<float>(m.drawableWidth),
                                 ny * static_cast<float>(m.drawableHeight), m.drawableHeight);
}

Vec2 TopLeftPixelsToScreen(float x, float y, int screenHeight) {
    return {x, static_cast<float>(screenHeight) - y};
}

}  // namespace engine::gl
