// Layout and input of the local ad panel.
#include "engine/gl/ad_overlay.h"

#include <algorithm>

#include "engine/platform/local_ads_service.h"

namespace engine::gl {

AdOverlayLayout LayoutAdOverlay(int screenWidth, int screenHeight) {
    // At least one pixel, so a window of size zero still gives positive sizes.
    const float w = static_cast<float>(std::max(screenWidth, 1));
    const float h = static_cast<float>(std::max(screenHeight, 1));
    // A 1920x1080 window gives 607.5, and 1080x1920 gives the full 1080.
    const float unit = std::min(w, h * 0.5625f);  // portrait proportions on any window
    AdOverlayLayout layout{};
    const float cardW = unit * 0.84f;
    const float cardH = std::min(h * 0.5f, unit * 1.1f);
    layout.card = {(w - cardW) * 0.5f, h * 0.52f - cardH * 0.5f, cardW, cardH};
    const float buttonW = unit * 0.46f;
    const float buttonH = unit * 0.13f;
    // Y grows upwards, so subtracting puts the button below the card: at 1080x1920 the card's
    // bottom is at 518.4 and the button's at 291.6.
    layout.closeButton = {(w - buttonW) * 0.5f, layout.card.y - buttonH - unit * 0.08f, buttonW,
                          buttonH};
    layout.titleCentre = {w * 0.5f, layout.card.y + cardH * 0.62f};
    layout.countdownCentre = {w * 0.5f, layout.card.y + cardH * 0.25f};
    layout.titlePixels = unit * 0.1f;
    layout.textPixels = unit * 0.05f;
    return layout;
}

std::string AdCountdownText(const LocalAdsService& ads) {
    const int seconds = ads.SecondsUntilClosable();
    if (seconds <= 0) return {};
    return "You can close this in " + std::to_string(seconds) + " s";
}

bool HandleAdOverlayPointer(LocalAdsService& ads, const PointerEvent& event, int screenWidth,
                            int screenHeight) {
    if (!ads.IsShowing()) return false;
    // Presses, moves and early releases are swallowed here, so they neither close the ad nor reach
    // the game.
    if (event.kind != PointerEvent::Kind::UP || ads.SecondsUntilClosable() > 0) return true;
    const Vec4 b = LayoutAdOverlay(screenWidth, screenHeight).closeButton;
    const Vec2 p = event.position;
    // In these rectangles z is the width and w the height. A release outside the button is still
    // consumed.
    if (p.x >= b.x && p.x <= b.x + b.z && p.y >= b.y && p.y <= b.y + b.w) ads.Close();
    return true;
}

}  // namespace engine::gl
