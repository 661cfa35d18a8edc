// Finding the shipped resources: beside an installed binary, else the build's own folder.
#include "app/asset_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>  // for getpid

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(AssetFolder, AnInstalledBinaryUsesTheResourcesBesideIt) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folders.
    const fs::path prefix =
        fs::temp_directory_path() / ("asset-folder-" + std::to_string(::getpid()));
    fs::create_directories(prefix / "bin");
    const std::string binary = (prefix / "bin" / "arcade-four").string();
    EXPECT_EQ(AssetFolderFor(binary, "/src/assets"), "/src/assets") << "nothing installed yet";
    fs::create_directories(prefix / "share" / "arcade-four" / "assets");
    // The binary itself is never created: its path and the existing folder decide. From
    // bin/arcade-four the search goes up to the prefix and down into share/arcade-four/assets.
    EXPECT_EQ(AssetFolderFor(binary, "/src/assets"),
              (prefix / "share" / "arcade-four" / "assets").string());
    EXPECT_EQ(AssetFolderFor("", "/src/assets"), "/src/assets");
    fs::remove_all(prefix);
}

}  // namespace
