// The local ad stand-in's screen: where its panel, texts and "Close" button go, and what a
// pointer does while it shows. Drawing lives in Renderer::DrawAdOverlay; the layout is shared
// so that the button is where it is drawn.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/core/pointer_event.h"

namespace engine {
class LocalAdsService;
}

namespace engine::gl {

struct AdOverlayLayout {
    // Rectangles in screen pixels (origin bottom-left): x, y of the bottom-left corner, width,
    // height.
    Vec4 card;
    Vec4 closeButton;
    Vec2 titleCentre;
    Vec2 countdownCentre;
    float titlePixels;
    float textPixels;
};

AdOverlayLayout LayoutAdOverlay(int screenWidth, int screenHeight);

// "You can close this in N s" while the panel may not be closed yet, empty after.
std::string AdCountdownText(const LocalAdsService& ads);

// While the ad shows, every pointer event is the overlay's (true): a release on "Close"
// closes it once allowed. False when no ad shows, so the event goes to the game.
bool HandleAdOverlayPointer(LocalAdsService& ads, const PointerEvent& event, int screenWidth,
                            int screenHeight);

}  // namespace engine::gl
