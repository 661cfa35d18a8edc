// The local ad stand-in: ready a little after initialising, closable only after 5 seconds.
#include <gtest/gtest.h>

#include "engine/platform/local_ads_service.h"

namespace {

TEST(LocalAds, BecomesReadyThenShowsAndClosesAfterFiveSeconds) {
    // The clock counts milliseconds and starts 256 short of the largest signed value, so the first
    // advance of 2000 crosses into negative numbers.
    std::int32_t now = 0x7FFFFF00;  // near the wrap, which must not matter
    engine::LocalAdsService ads([&now] { return now; });
    EXPECT_FALSE(ads.IsReady("Interstitial_Android"));
    ads.Initialize("4718205", false);
    EXPECT_FALSE(ads.IsReady("Interstitial_Android"));
    ads.Show("Interstitial_Android");
    EXPECT_FALSE(ads.IsShowing()) << "an ad that is not ready does not show";

    // The sum is made in unsigned arithmetic because overflowing a signed integer is undefined
    // behaviour.
    now = static_cast<std::int32_t>(static_cast<std::uint32_t>(now) + 2000u);
    ASSERT_TRUE(ads.IsReady("Interstitial_Android"));
    ads.Show("Interstitial_Android");
    EXPECT_TRUE(ads.IsShowing());
    EXPECT_FALSE(ads.IsReady("Interstitial_Android"));
    EXPECT_EQ(ads.SecondsUntilClosable(), 5);
    EXPECT_FALSE(ads.Close());

    // 4001 ms after showing, 999 ms remain, and the countdown rounds up to 1. The next 999 ms
    // reach exactly 5000, the first moment at which Close succeeds.
    now = static_cast<std::int32_t>(static_cast<std::uint32_t>(now) + 4001u);
    EXPECT_EQ(ads.SecondsUntilClosable(), 1);
    EXPECT_FALSE(ads.Close());
    now = static_cast<std::int32_t>(static_cast<std::uint32_t>(now) + 999u);
    EXPECT_EQ(ads.SecondsUntilClosable(), 0);
    EXPECT_TRUE(ads.Close());
    EXPECT_FALSE(ads.IsShowing());
    EXPECT_EQ(ads.ShownCount(), 1);
}

}  // namespace
