// The logical screen the games are laid out on: a portrait area of fixed aspect (9 : 16, the
// shape of the canvas reference 1080 x 1920) as large as fits the window's drawable, centred in
// it; the rest of the drawable shows a quiet backdrop. Cameras, canvases and pointer events
// see only the logical screen: its size in pixels, origin at its bottom-left corner, y up.
// Its size is a whole multiple of 9 x 16 pixels, so its shape is the same at every size.
#pragma once

#include "engine/core/math.h"

namespace engine {

struct Screen {
    static constexpr int ASPECT_WIDTH = 9;
    static constexpr int ASPECT_HEIGHT = 16;

    // The logical screen, in pixels.
    static inline int width = 540;
    static inline int height = 960;
    static inline float dpi = 160.0f;
    // The drawable it lies in, and its bottom-left corner there.
    static inline int drawableWidth = 540;
    static inline int drawableHeight = 960;
    static inline int offsetX = 0;
    static inline int offsetY = 0;

    // Places the largest portrait screen that fits a drawable of that size, centred.
    static void FitInto(int drawableWidthPixels, int drawableHeightPixels);
    // A logical screen that fills a drawable of its own size (tests, exact phone sizes).
    static void SetExactly(int widthPixels, int heightPixels);
    // A point of the drawable (bottom-left origin) in logical screen pixels; points on the
    // backdrop come out beyond the logical screen's edges.
    static Vec2 FromDrawable(Vec2 drawablePoint);
    static bool Contains(Vec2 point);
    // The nearest point of the logical screen.
    static Vec2 Clamp(Vec2 point);
    // Width over height: what a change of shape (not of size) is told by.
    static float Aspect();
    // The logical screen's size in pixels.
    static Vec2 Size();
    // Whether the screen now has another shape than one of size `seen` had. A window that
    // only scales the portrait screen keeps its shape: the games' screen watch restarts a
    // level on a new shape alone.
    static bool ShapeDiffersFrom(Vec2 seen);
};

}  // namespace engine
