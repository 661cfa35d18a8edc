// Pacing of interstitial videos at level starts, written once for every game. Each game keeps
// its own process-wide AdPacingState (a static of its controller class), so games pace
// independently and the pacing survives the scene reloads of level starts.
//
//   static inline AdPacingState adPacing;                        // in the controller class
//   AdPacing::InitializeAds();                                   // at scene start
//   StartSequence(AdPacing::ShowAdsOnLevelStart(adPacing, AdPacing::BubbleShooter()));
//
// Tick counts are the platform's signed 32-bit milliseconds; differences are taken modulo
// 2^32, so a counter that wraps around paces as if it had not.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/sequence.h"
#include "foundation/utils.h"

namespace engine {
class AdsService;
}

// The pair of pacing fields of one game; both start at false and 0 with the app.
struct AdPacingState {
    // The first ad of this app run has been handled for this game.
    bool adsOnGameStartShown = false;
    // Tick count when the pacing clock was last stamped; 0 means not stamped yet.
    std::int32_t lastAdTick = 0;
};

class AdPacing {
public:
    static constexpr int LOWEST_AD_LEVEL = 4;
    static constexpr int DEFAULT_FREQUENCY_SECONDS = 300;
    static constexpr float FIRST_AD_WAIT_SECONDS = 1.0f;
    static constexpr float RETRY_WAIT_SECONDS = 1.0f;
    static inline const std::string FREQUENCY_KEY = "AdsShowFrequency";
    static inline const std::string NOT_READY_MESSAGE =
        "Interstitial ad not ready at the moment! Please try again later!";

    // How one game asks for an interstitial.
    struct Def {
        // Placement shown; empty: the game shows no interstitials and every ask is done.
        std::string placement;
        // Errors raised by the super-user test, the readiness query or the show call are
        // logged and end the asking.
        bool catchErrors = false;
        // When false every ask is done without the service.
        bool showAds = Utils::showAds;
    };
    static Def SpaceShooter();
    static Def BubbleShooter();
    // The pillar game shows no interstitials (it never initialises the service).
    static Def PillarGame();

    // The service's start-up, with the game identifier; test mode outside release builds.
    static void InitializeAds();

    // The level-start rule as a timed sequence, on `state`, asking with `showInterstitialAd`.
    // `state` must outlive the sequence (it is a static of the controller class).
    static engine::Sequence ShowAdsOnLevelStart(AdPacingState& state,
                                                std::function<bool()> showInterstitialAd);
    static engine::Sequence ShowAdsOnLevelStart(AdPacingState& state, Def def);

    // One ask now, of the running platform's service or of `ads`. True: done, stop asking;
    // false: the service is not ready, ask again later.
    static bool ShowInterstitialAd(const Def& def);
    static bool ShowInterstitialAd(const Def& def, engine::AdsService& ads);

    // now - then in signed 32-bit arithmetic, wrap-around included.
    static std::int32_t TicksBetween(std::int32_t then, std::int32_t now);
    // seconds * 1000 in 32-bit arithmetic, as the tick count uses it.
    static std::int32_t SecondsToTicks(int seconds);
};
