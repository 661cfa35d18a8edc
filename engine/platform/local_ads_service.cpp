/*
 * Simulates showing ads from an injected millisecond clock: Initialize starts the ready delay,
 * Show starts the closing delay once ready, and Close ends the showing and reports whether it ran
 * its full time. No timer runs; queries compare the clock with a stored start.
 */
#include "engine/platform/local_ads_service.h"

#include "engine/core/debug_log.h"

namespace engine {

namespace {
// Elapsed milliseconds between two readings of a wrapping 32-bit tick count.
std::int32_t Elapsed(std::int32_t from, std::int32_t to) {
    // Unsigned subtraction is defined across the wrap: from 2147483647 to -2147483648 gives 1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(to) - static_cast<std::uint32_t>(from));
}
}  // namespace

void LocalAdsService::Initialize(const std::string& gameId, bool testMode) {
    if (initialized_) return;
    initialized_ = true;
    initializedAt_ = clock_();
    DebugLog::Log("Ads: local stand-in initialised for game " + gameId +
                  (testMode ? " (test mode)" : ""));
}

bool LocalAdsService::IsReady(const std::string&) const {
    return initialized_ && !showing_ && Elapsed(initializedAt_, clock_()) >= READY_AFTER_MS;
}

void LocalAdsService::Show(const std::string& placement) {
    if (!IsReady(placement)) {
        DebugLog::Log("Ads: \"" + placement + "\" is not ready");
        return;
    }
    showing_ = true;
    placement_ = placement;
    shownAt_ = clock_();
    ++shownCount_;
}

bool LocalAdsService::IsRewarded(const std::string& placement) {
    return placement.rfind("Rewarded", 0) == 0;
}

int LocalAdsService::SecondsUntilClosable() const {
    if (!showing_ || IsRewarded(placement_)) return 0;
    const std::int32_t left = CLOSABLE_AFTER_MS - Elapsed(shownAt_, clock_());
    // Rounds up so that 0 appears only once closing is allowed: 3200 ms elapsed leaves 1800, which
    // gives 2.
    return left <= 0 ? 0 : (left + 999) / 1000;
}

bool LocalAdsService::Close() {
    if (!showing_ || SecondsUntilClosable() > 0) return false;
    showing_ = false;
    // A rewarded video closed after 3000 ms gets this far and reports false.
    NotifyClosed(placement_, Elapsed(shownAt_, clock_()) >= CLOSABLE_AFTER_MS);
    return true;
}

}  // namespace engine
