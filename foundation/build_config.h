// The values that differ between builds of the app, kept in one place so that a release
// build changes nothing but this file. Utils exposes them under their usual names.
#pragma once

#include <string>
#include <string_view>

struct BuildConfig {
    // Release build; false turns on developer messages.
    static constexpr bool IS_RELEASE = true;
    // The advertising service runs out of test mode in a release build.
    static constexpr bool ADS_RELEASE_MODE = IS_RELEASE;
    // Interstitials wanted at all.
    static constexpr bool SHOW_ADS = true;
    // Sent in every server report and shown in the About text.
    static constexpr std::string_view VERSION_CODE = "15";
    // The advertising service's identifier of this app: seven digits.
    static constexpr std::string_view GAME_ID = "4718205";

    static std::string GameId() { return std::string(GAME_ID); }
};
