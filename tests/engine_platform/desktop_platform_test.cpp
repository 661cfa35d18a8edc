// The desktop platform's pure rules: cultures from locales and which addresses may be opened.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/platform/desktop_platform.h"

namespace {

// A table of locale and expected culture pairs; the streamed locale names the row that failed,
// since one loop checks them all.
TEST(DesktopPlatform, CultureComesFromTheLocale) {
    // What follows a dot or an @ is dropped and the underscore becomes a hyphen, so sr_RS@latin
    // gives sr-RS. C and POSIX, with or without a codeset, and the empty locale name no region and
    // fall back to en-US.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"en_US.UTF-8", "en-US"}, {"de_DE.UTF-8", "de-DE"}, {"fr_CA", "fr-CA"},
        {"C", "en-US"},           {"C.UTF-8", "en-US"},     {"POSIX", "en-US"},
        {"", "en-US"},            {"sr_RS@latin", "sr-RS"}};
    for (const auto& [locale, culture] : cases) {
        EXPECT_EQ(engine::CultureFromLocale(locale), culture) << locale;
    }
}

TEST(DesktopPlatform, OnlyWebMailAndStoreAddressesOpen) {
    // The scheme decides, whatever its case: HTTP passes, while file, smb and javascript do not.
    // Text without a scheme, such as a path or an option, is refused, and a line break refuses
    // even an https address.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://example.org/page", true},
        {"HTTP://example.org", true},
        {"mailto:someone@example.org", true},
        {"market://details?id=com.arcadefour.games", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"--help", false},
        {"", false},
        {"https://example.org/\nsecond line", false},
        {"smb://host/share", false}};
    for (const auto& [address, openable] : cases) {
        EXPECT_EQ(engine::IsOpenableAddress(address), openable) << address;
    }
}

TEST(DesktopPlatform, RefusedAddressesAreNotHandedToTheOpener) {
    engine::DesktopPlatform platform({"/tmp/arcade-platform-test", "assets"});
    EXPECT_FALSE(platform.OpenAddress("file:///etc/passwd"));
}

TEST(DesktopPlatform, DataFolderIsCreatedWithATrailingSlash) {
    const std::string folder = (std::filesystem::temp_directory_path() / "arcade-platform-data/sub").string();
    // A folder left behind by an aborted run would let the directory check below pass without the
    // platform creating anything.
    std::filesystem::remove_all(folder);
    engine::DesktopPlatform platform({folder, "assets"});
    EXPECT_EQ(platform.PersistentDataPath(), folder + "/");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    std::filesystem::remove_all(std::filesystem::path(folder).parent_path());
}

TEST(DesktopPlatform, TickCountWrapsAsASigned32BitNumber) {
    engine::DesktopPlatform platform({"/tmp/arcade-platform-test", "assets"});
    // Held in 64 bits so that adding 10 cannot overflow here; the source, which reads it by
    // reference, keeps only the low 32 bits. 0x7FFFFFFA + 10 is 0x80000004, which as a signed
    // number is -2147483644.
    std::int64_t simulated = 0x7FFFFFFFLL - 5;
    platform.SetTickSource([&simulated] {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(simulated));
    });
    EXPECT_EQ(platform.TickCount(), 0x7FFFFFFF - 5);
    simulated += 10;
    EXPECT_LT(platform.TickCount(), 0);
}

}  // namespace
