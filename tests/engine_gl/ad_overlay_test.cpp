// The local ad panel takes every pointer while it shows; "Close" works only after the wait and
// only on the button.
#include "engine/gl/ad_overlay.h"

#include <gtest/gtest.h>

#include "engine/platform/local_ads_service.h"

using namespace engine;
using namespace engine::gl;

namespace {

TEST(AdOverlay, SwallowsPointersAndClosesOnlyOnTheButtonAfterTheWait) {
    std::int32_t now = 0;
    LocalAdsService ads([&now] { return now; });
    const PointerEvent nowhere{PointerEvent::Kind::UP, {5, 5}, 0};
    EXPECT_FALSE(HandleAdOverlayPointer(ads, nowhere, 540, 960));  // no ad: the game's event

    ads.Initialize("test", true);
    now = LocalAdsService::READY_AFTER_MS;
    ads.Show("Interstitial");
    ASSERT_TRUE(ads.IsShowing());
    EXPECT_EQ(AdCountdownText(ads), "You can close this in 5 s");

    const Vec4 b = LayoutAdOverlay(540, 960).closeButton;
    const PointerEvent onButton{PointerEvent::Kind::UP, {b.x + b.z / 2, b.y + b.w / 2}, 0};
    const PointerEvent downOnButton{PointerEvent::Kind::DOWN, onButton.position, 0};
    EXPECT_TRUE(HandleAdOverlayPointer(ads, onButton, 540, 960));
    EXPECT_TRUE(ads.IsShowing());  // too early

    now += LocalAdsService::CLOSABLE_AFTER_MS - 1;
    EXPECT_EQ(AdCountdownText(ads), "You can close this in 1 s");
    now += 1;
    EXPECT_EQ(AdCountdownText(ads), "");
    EXPECT_TRUE(HandleAdOverlayPointer(ads, nowhere, 540, 960));
    EXPECT_TRUE(HandleAdOverlayPointer(ads, downOnButton, 540, 960));
    EXPECT_TRUE(ads.IsShowing());  // a miss and a press do not close it
    EXPECT_TRUE(HandleAdOverlayPointer(ads, onButton, 540, 960));
    EXPECT_FALSE(ads.IsShowing());
    EXPECT_FALSE(HandleAdOverlayPointer(ads, onButton, 540, 960));
}

TEST(AdOverlay, LayoutStaysOnScreenForAnyWindow) {
    for (auto [w, h] : {std::pair{540, 960}, {1080, 1920}, {1920, 1080}, {320, 320}}) {
        const AdOverlayLayout l = LayoutAdOverlay(w, h);
        for (const Vec4& r : {l.card, l.closeButton}) {
            EXPECT_GE(r.x, 0.0f);
            EXPECT_GE(r.y, 0.0f);
            EXPECT_LE(r.x + r.z, static_cast<float>(w));
            EXPECT_LE(r.y + r.w, static_cast<float>(h));
        }
        EXPECT_LT(l.closeButton.y + l.closeButton.w, l.card.y);  // below the card
    }
}

}  // namespace
