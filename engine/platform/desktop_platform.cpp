/*
 * Answers the engine's platform questions from environment variables, the file system and a steady
 * clock. The folders are fixed at construction, while locale and time are read on each call. The
 * ads service takes its time from TickCount, so a replaced tick source drives both. An address
 * must pass the scheme check before a separate opener process is started for it.
 */
#include "engine/platform/desktop_platform.h"

#include <spawn.h>     // for posix_spawnp: the opener runs without a shell
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/core/debug_log.h"

extern char** environ;

#ifndef ARCADE_VERSION_TEXT
#define ARCADE_VERSION_TEXT "0.0.0"
#endif

namespace engine {

namespace {
std::string WithSlash(std::string path) {
    // An empty path stays empty; adding a slash would turn it into the file system root.
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

std::string DefaultDataFolder() {
    // A variable that is set but empty counts as unset. With neither variable usable, the folder
    // is relative to the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::string(xdg) + "/arcade-four";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::string(home) + "/.local/share/arcade-four";
    }
    return "arcade-four-data";
}
}  // namespace

DesktopPlatform::DesktopPlatform(DesktopPlatformDef def)
    : dataFolder_(WithSlash(def.dataFolder.empty() ? DefaultDataFolder() : def.dataFolder)),
      assetsFolder_(WithSlash(def.assetsFolder)),
      ads_([this] { return TickCount(); }) {}

std::string DesktopPlatform::PersistentDataPath() {
    std::error_code error;
    std::filesystem::create_directories(dataFolder_, error);
    // A failure is only logged and the path is returned either way, so the result does not prove
    // that the folder exists.
    if (error) DebugLog::Log("Cannot create the data folder " + dataFolder_ + ": " + error.message());
    return dataFolder_;
}

std::string DesktopPlatform::VersionText() { return ARCADE_VERSION_TEXT; }

std::string DesktopPlatform::UiCultureName() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(name); value && *value) return CultureFromLocale(value);
    }
    return CultureFromLocale("");
}

std::int32_t DesktopPlatform::TickCount() {
    if (tickSource_) return tickSource_();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    // Keeps the low 32 bits, so the count wraps about every 49.7 days; compare readings by
    // wrapping subtraction, not by size.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
}

bool DesktopPlatform::OpenAddress(const std::string& address) {
    if (!IsOpenableAddress(address)) {
        DebugLog::Log("Refused to open the address \"" + address + "\"");
        return false;
    }
    // The address is one argument of the opener, never parsed by a shell.
    const char* argv[] = {"xdg-open", address.c_str(), nullptr};
    pid_t pid = 0;
    const int result =
        posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ);
    // posix_spawnp returns the error number itself. Zero means that the opener started, not that
    // it managed to open the address.
    if (result != 0) {
        DebugLog::Log("Cannot start the desktop's opener for \"" + address + "\"");
        return false;
    }
    // Reap it in the background so that no zombie is left behind.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

std::string CultureFromLocale(const std::string& locale) {
    // Cutting the encoding first lets "C.UTF-8" match "C" below; "de_DE@euro" ends as "de-DE".
    std::string name = locale.substr(0, locale.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return "en-US";
    for (char& c : name) {
        if (c == '_') c = '-';
    }
    return name;
}

bool IsOpenableAddress(const std::string& address) {
    const auto colon = address.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string scheme = address.substr(0, colon);
    // Lets "HTTPS" pass as well; the unsigned char cast is needed because tolower is undefined for
    // most negative values.
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Control characters never belong in an address handed to another program.
    for (unsigned char c : address) {
        if (c < 0x20 || c == 0x7f) return false;
    }
    return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "market";
}

}  // namespace engine
