// Stand-in for an ad network: after initialising it is ready within a few seconds; showing
// covers the screen with a labelled panel that the player may close after 5 seconds. The
// window loop draws the panel and holds the game clock while it shows. A rewarded video (a
// placement whose name begins with "Rewarded") may be closed at any time; it counts as
// finished once it has shown for those 5 seconds.
#pragma once

#include <functional>
#include <string>

#include "engine/core/platform.h"

namespace engine {

class LocalAdsService : public AdsService {
public:
    static constexpr int READY_AFTER_MS = 2000;
    static constexpr int CLOSABLE_AFTER_MS = 5000;

    // The clock in milliseconds; the platform's tick count.
    explicit LocalAdsService(std::function<std::int32_t()> clock) : clock_(std::move(clock)) {}

    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsInitialized() const override { return initialized_; }
    bool IsReady(const std::string& placement) const override;
    void Show(const std::string& placement) override;
    bool IsShowing() const override { return showing_; }

    const std::string& ShowingPlacement() const { return placement_; }
    // Whole seconds until the panel may be closed; 0 once it may.
    int SecondsUntilClosable() const;
    // Closes the panel when it may be closed, telling the closed handler whether the video
    // was finished; false otherwise.
    bool Close();
    static bool IsRewarded(const std::string& placement);
    int ShownCount() const { return shownCount_; }

private:
    std::function<std::int32_t()> clock_;
    bool initialized_ = false;
    bool showing_ = false;
    std::int32_t initializedAt_ = 0;
    std::int32_t shownAt_ = 0;
    std::string placement_;
    int shownCount_ = 0;
};

}  // namespace engine
