// The installed app: `cmake --install` into a temporary prefix puts the binary, the resources,
// the desktop entry, the icon and the AppStream file in their places, and the installed binary
// finds its resources from any folder; the Debian package names the libraries it needs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/app_process.h"
#include "tests/e2e/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The desktop entry, the icon and the metainfo file are all named after this id, and the first and
// last must also mention it inside.
const std::string APP_ID = "com.arcadefour.games";

TEST(Install, TheInstalledTreeHoldsTheDesktopEntryAndRunsFromAnyFolder) {
    const TempFolder folder;
    const std::string prefix = folder.Path() + "prefix";
    const AppRun install =
        RunProgram(ARCADE_CMAKE, {"--install", ARCADE_BUILD_DIR, "--prefix", prefix});
    // Everything below reads the installed tree, so a failed install ends the test here with
    // cmake's own output.
    ASSERT_EQ(install.exitCode, 0) << install.output;

    const std::string desktop = prefix + "/share/applications/" + APP_ID + ".desktop";
    const std::string entry = ReadTextFile(desktop);
    EXPECT_NE(entry.find("[Desktop Entry]"), std::string::npos) << desktop;
    // The newlines on both sides demand the whole line: an Exec with further arguments would not
    // match. A missing file reads as empty text and fails these checks too.
    EXPECT_NE(entry.find("\nExec=arcade-four\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=" + APP_ID + "\n"), std::string::npos) << entry;
    const std::string icon = prefix + "/share/icons/hicolor/256x256/apps/" + APP_ID + ".png";
    // A PNG file starts with one non-text byte followed by these three letters.
    EXPECT_EQ(ReadTextFile(icon).substr(1, 3), "PNG") << icon;
    const std::string metainfo =
        ReadTextFile(prefix + "/share/metainfo/" + APP_ID + ".metainfo.xml");
    EXPECT_NE(metainfo.find("<id>" + APP_ID + "</id>"), std::string::npos);
    // ARCADE_VERSION is a string literal that the compiler joins with its neighbours, so the
    // release must carry the very version this test was built with.
    EXPECT_NE(metainfo.find("<release version=\"" ARCADE_VERSION "\""), std::string::npos);
    EXPECT_TRUE(fs::exists(prefix + "/share/arcade-four/assets/dots.txt"));
    EXPECT_TRUE(fs::exists(prefix + "/share/arcade-four/assets/Levels.txt"));

    // From another folder: the version, the resources beside the binary, a frame of a game.
    const std::string elsewhere = folder.Path() + "elsewhere";
    // The child changes into this folder before it starts, so it has to exist by then.
    fs::create_directories(elsewhere);
    const std::string binary = prefix + "/bin/arcade-four";
    const AppRun version = RunProgram(binary, {"--version"}, elsewhere);
    ASSERT_EQ(version.exitCode, 0) << version.output;
    // rfind with position 0 can match only at the very start, so the version line must come first
    // in the output.
    EXPECT_EQ(version.output.rfind("arcade-four " ARCADE_VERSION "\n", 0), 0u) << version.output;
    EXPECT_NE(version.output.find("assets: " + prefix + "/share/arcade-four/assets"),
              std::string::npos)
        << version.output;
    // "data" and "dump.json" are relative on purpose: they resolve against the working folder,
    // which is why the dump is read from there afterwards.
    const AppRun frame = RunProgram(binary,
                                    {"--headless", "--game", "SpaceShooter", "--frames", "3",
                                     "--data-dir", "data", "--dump", "dump.json"},
                                    elsewhere);
    ASSERT_EQ(frame.exitCode, 0) << frame.output;
    EXPECT_NE(ReadTextFile(elsewhere + "/dump.json").find("\"scene\": \"SpaceShooter\""),
              std::string::npos);
}

TEST(Install, TheDebianPackageNamesItsRuntimeDependencies) {
    const TempFolder folder;
    // cpack runs in the build folder, where it looks for its configuration by default, while -B
    // sends the package to the temporary folder.
    const AppRun pack =
        RunProgram(ARCADE_CPACK, {"-G", "DEB", "-B", folder.Path() + "deb"}, ARCADE_BUILD_DIR);
    ASSERT_EQ(pack.exitCode, 0) << pack.output;
    std::string deb;
    for (const auto& file : fs::directory_iterator(folder.Path() + "deb")) {
        if (file.path().extension() == ".deb") deb = file.path().string();
    }
    // With no .deb found the name is still empty, and this stops the test before dpkg-deb is asked
    // about it.
    ASSERT_NE(deb.find("arcade-four_" ARCADE_VERSION "_"), std::string::npos) << pack.output;
    const AppRun depends = RunProgram("dpkg-deb", {"-f", deb, "Depends"});
    ASSERT_EQ(depends.exitCode, 0) << depends.output;
    // Names are matched as substrings of the Depends field, so version bounds after them do not
    // matter, and "libbullet" also accepts a package name with a version suffix.
    for (const char* needed : {"libsdl2-2.0-0", "libsdl2-mixer-2.0-0", "libsdl2-ttf-2.0-0",
                               "libepoxy0", "libbullet", "fonts-dejavu-core", "libgl1"}) {
        EXPECT_NE(depends.output.find(needed), std::string::npos) << depends.output;
    }
}

}  // namespace
