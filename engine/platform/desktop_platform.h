// The platform of the desktop build: player files under the user's XDG data folder,
// resources from the shipped assets folder, the desktop's opener for addresses.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/platform.h"
#include "engine/platform/local_ads_service.h"

namespace engine {

struct DesktopPlatformDef {
    // Player files; empty: $XDG_DATA_HOME/arcade-four (or ~/.local/share/arcade-four).
    std::string dataFolder;
    // Shipped resources.
    std::string assetsFolder;
};

class DesktopPlatform : public Platform {
public:
    explicit DesktopPlatform(DesktopPlatformDef def);

    std::string PersistentDataPath() override;
    std::string DataPath() override { return assetsFolder_; }
    std::string VersionText() override;
    std::string PackageId() override { return "com.arcadefour.games"; }
    std::string PlatformKind() override { return "Linux"; }
    std::string UiCultureName() override;
    std::int32_t TickCount() override;
    void Quit() override { quitRequested_ = true; }
    bool QuitRequested() const override { return quitRequested_; }
    bool OpenAddress(const std::string& address) override;
    AdsService& Ads() override { return ads_; }
    LocalAdsService& LocalAds() { return ads_; }
    // Replaces the wall clock behind TickCount(); headless runs use their simulated clock so
    // that they repeat exactly.
    void SetTickSource(std::function<std::int32_t()> source) { tickSource_ = std::move(source); }

private:
    std::string dataFolder_;
    std::string assetsFolder_;
    bool quitRequested_ = false;
    std::function<std::int32_t()> tickSource_;
    LocalAdsService ads_;
};

// "en_US.UTF-8" gives "en-US"; "C", "POSIX" and nothing give "en-US".
std::string CultureFromLocale(const std::string& locale);

// Whether an address may be handed to the desktop's opener: http, https, mailto and market.
bool IsOpenableAddress(const std::string& address);

}  // namespace engine
