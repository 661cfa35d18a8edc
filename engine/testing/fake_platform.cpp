/*
 * Answers platform and ad calls from plain fields that a test sets, and records the calls for the
 * test to check.
 */
#include "engine/testing/fake_platform.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#ifndef ARCADE_ASSETS_DIR
#define ARCADE_ASSETS_DIR "assets"
#endif

namespace engine {

void FakeAds::Initialize(const std::string& id, bool test) {
    initialized = true;
    gameId = id;
    testMode = test;
    ++initializeCalls;
}

bool FakeAds::IsReady(const std::string& placement) const {
    // Recorded even when the answer is false; `readyQueries` is mutable because this method is
    // const.
    readyQueries.push_back(placement);
    return initialized && ready;
}

namespace {
std::string MakeTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "arcade-test-XXXXXX").string();
    // mkdtemp creates the folder and writes its real name over the X's in `pattern`, so the return
    // value below is the final path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("Cannot make a temporary folder");
    return pattern + "/";
}
}  // namespace

FakePlatform::FakePlatform(std::string folder, std::string assets)
    : dataFolder(std::move(folder)), assetsFolder(std::move(assets)) {
    if (dataFolder.empty()) {
        dataFolder = MakeTempFolder();
        ownsFolder_ = true;
    }
    // back() needs a non-empty string, which the block above ensures; "data" becomes "data/".
    if (dataFolder.back() != '/') dataFolder += '/';
    if (assetsFolder.empty()) assetsFolder = std::string(ARCADE_ASSETS_DIR) + "/";
}

FakePlatform::~FakePlatform() {
    if (ownsFolder_) {
        // With an error code, a failed removal is reported there and does not throw out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(dataFolder, ignored);
    }
}

bool FakePlatform::OpenAddress(const std::string& address) {
    openedAddresses.push_back(address);
    return openAddressResult;
}

}  // namespace engine
