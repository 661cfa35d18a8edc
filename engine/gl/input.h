// Conversions from what the window system reports (top-left origin, window points that may
// differ from drawable pixels on high-DPI screens, touches normalised to 0..1) to drawable
// pixels (bottom-left origin); ScreenPointerFilter then brings them onto the logical screen. Kept
// free of SDL so the replay path and tests share it.
#pragma once

#include "engine/core/math.h"

namespace engine::gl {

struct WindowMetrics {
    int windowWidth = 540;  // in window points
    int windowHeight = 960;
    int drawableWidth = 540;  // in pixels
    int drawableHeight = 960;
};

// A mouse position in window points, from the top-left corner.
Vec2 MouseToScreen(float x, float y, const WindowMetrics& metrics);
// A touch position normalised to the window (0..1 each way, from the top-left corner).
Vec2 TouchToScreen(float normalisedX, float normalisedY, const WindowMetrics& metrics);
// A point in screen pixels from the top-left corner (replay files), to the bottom-left origin.
Vec2 TopLeftPixelsToScreen(float x, float y, int screenHeight);

}  // namespace engine::gl
