/*
 * Picks the resource folder: share/arcade-four/assets under the parent of the binary's folder if
 * that is a directory, else the built-in folder.
 */
#include "app/asset_folder.h"

#include <filesystem>

std::string AssetFolderFor(const std::string& executable, const std::string& builtInFolder) {
    namespace fs = std::filesystem;
    if (!executable.empty()) {
        const fs::path installed =
            fs::path(executable).parent_path().parent_path() / "share" / "arcade-four" / "assets";
        // With an error code, a failed lookup does not throw and falls through to the built-in
        // folder.
        std::error_code error;
        if (fs::is_directory(installed, error)) return installed.string();
    }
    return builtInFolder;
}

std::string DefaultAssetFolder(const std::string& builtInFolder) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return AssetFolderFor(error ? std::string() : self.string(), builtInFolder);
}
