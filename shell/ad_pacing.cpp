// The level-start ad rule and the interstitial ask. Everything runs on the main thread, from
// the controller's timed sequence; the pacing fields need no lock.
#include "shell/ad_pacing.h"

#include <exception>

#include "engine/core/debug_log.h"
#include "engine/core/engine.h"
#include "engine/core/platform.h"
#include "foundation/app_settings.h"

namespace {

engine::Platform& ThePlatform() { return engine::Engine::Current().GetPlatform(); }

bool Ask(const AdPacing::Def& def, engine::AdsService& ads) {
    if (Utils::IsSuperUser()) return true;
    // The service's default placement.
    if (!ads.IsReady("")) {
        engine::DebugLog::Log(AdPacing::NOT_READY_MESSAGE);
        return false;
    }
    ads.Show(def.placement);
    return true;
}

}  // namespace

AdPacing::Def AdPacing::SpaceShooter() { return {"Interstitial_Android", true}; }

AdPacing::Def AdPacing::BubbleShooter() { return {"MyInterstitialAd", false}; }

AdPacing::Def AdPacing::PillarGame() { return {"", false}; }

void AdPacing::InitializeAds() {
    ThePlatform().Ads().Initialize(Utils::GameId(), !Utils::adsReleaseMode);
}

std::int32_t AdPacing::TicksBetween(std::int32_t then, std::int32_t now) {
    // Unsigned subtraction wraps by definition; the conversion back is modulo 2^32 in C++20.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(now) -
                                     static_cast<std::uint32_t>(then));
}

std::int32_t AdPacing::SecondsToTicks(int seconds) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(seconds) * 1000u);
}

engine::Sequence AdPacing::ShowAdsOnLevelStart(AdPacingState& state,
                                               std::function<bool()> showInterstitialAd) {
    engine::Platform& platform = ThePlatform();
    if (state.lastAdTick == 0) state.lastAdTick = platform.TickCount();
    if (Utils::CurrentLevel() < LOWEST_AD_LEVEL) co_return;

    if (!state.adsOnGameStartShown) {
        // The first ad of the run does not restamp the clock.
        state.adsOnGameStartShown = true;
        co_await engine::Wait{FIRST_AD_WAIT_SECONDS};
    } else {
        const std::int32_t interval =
            SecondsToTicks(AppSettings::GetValueInt(FREQUENCY_KEY, DEFAULT_FREQUENCY_SECONDS));
        const std::int32_t now = platform.TickCount();
        if (TicksBetween(state.lastAdTick, now) <= interval) co_return;
        // Stamped before asking: a level start whose ad never gets ready still counts.
        state.lastAdTick = now;
    }

    while (!showInterstitialAd()) co_await engine::Wait{RETRY_WAIT_SECONDS};
}

engine::Sequence AdPacing::ShowAdsOnLevelStart(AdPacingState& state, Def def) {
    return ShowAdsOnLevelStart(state, [def = std::move(def)] { return ShowInterstitialAd(def); });
}

bool AdPacing::ShowInterstitialAd(const Def& def) {
    return ShowInterstitialAd(def, ThePlatform().Ads());
}

bool AdPacing::ShowInterstitialAd(const Def& def, engine::AdsService& ads) {
    if (!def.showAds) return true;
    if (def.placement.empty()) return true;
    if (!def.catchErrors) return Ask(def, ads);
    try {
        return Ask(def, ads);
    } catch (const std::exception& e) {
        engine::DebugLog::Log(e.what());
        return true;
    }
}
