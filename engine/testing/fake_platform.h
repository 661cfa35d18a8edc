// A platform for tests: a temporary data folder, a tick count the test sets, and a record
// of every address opened and every ad asked for.
#pragma once

#include <string>
#include <vector>

#include "engine/core/platform.h"

namespace engine {

class FakeAds : public AdsService {
public:
    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsInitialized() const override { return initialized; }
    bool IsReady(const std::string& placement) const override;
    void Show(const std::string& placement) override { shown.push_back(placement); }
    bool IsShowing() const override { return false; }

    bool initialized = false;
    bool ready = true;
    std::string gameId;
    bool testMode = false;
    int initializeCalls = 0;
    mutable std::vector<std::string> readyQueries;
    std::vector<std::string> shown;
};

class FakePlatform : public Platform {
public:
    // An empty folder gets a fresh temporary folder that is removed with the platform.
    explicit FakePlatform(std::string dataFolder = "", std::string assetsFolder = "");
    ~FakePlatform() override;

    std::string PersistentDataPath() override { return dataFolder; }
    std::string DataPath() override { return assetsFolder; }
    std::string VersionText() override { return versionText; }
    std::string PackageId() override { return packageId; }
    std::string PlatformKind() override { return platformKind; }
    std::string UiCultureName() override { return cultureName; }
    std::int32_t TickCount() override { return tickCount; }
    void Quit() override { quitRequested = true; }
    bool QuitRequested() const override { return quitRequested; }
    bool OpenAddress(const std::string& address) override;
    AdsService& Ads() override { return ads; }

    std::string dataFolder;
    std::string assetsFolder;
    std::string versionText = "1.0.15";
    std::string packageId = "com.arcadefour.games";
    std::string platformKind = "Linux";
    std::string cultureName = "en-US";
    std::int32_t tickCount = 0;
    bool quitRequested = false;
    bool openAddressResult = true;
    std::vector<std::string> openedAddresses;
    FakeAds ads;

private:
    bool ownsFolder_ = false;
};

}  // namespace engine
