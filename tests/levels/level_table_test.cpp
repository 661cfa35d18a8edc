// The level table: loading from the resource, places and bounds, the extra-levels file in
// both forms, broken input, the super-user admin levels and the developer path.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "foundation/app_settings.h"
#include "foundation/atomic_file.h"
#include "levels/admin_levels.h"
#include "tests/levels/level_test_support.h"

namespace {

// Lines under five characters are dropped, so "abc" goes as well as blank ones, and a trailing CR
// is cut off. This lets a resource or stored file be compared with a list of level lines whatever
// its line ends are.
std::vector<std::string> NonBlankLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 5) lines.push_back(line);
    }
    return lines;
}

}  // namespace

class LevelTableTest : public LevelTest {};

TEST_F(LevelTableTest, LoadsTheShippedResourceOnFirstUse) {
    const std::vector<std::string> lines =
        NonBlankLines(ReadFile(std::string(ARCADE_ASSETS_DIR) + "/Levels.txt"));
    // Checked with ASSERT because front and back below need a line to exist.
    ASSERT_GE(lines.size(), 30u);

    LevelManager levels;
    // -1 means no table is loaded yet, which differs from an empty one. Asking for the count does
    // not load anything; the first GetLevelDef does.
    EXPECT_EQ(levels.LevelCount(), -1);
    EXPECT_EQ(LevelManager::GetLevelDefs(), nullptr);

    EXPECT_EQ(levels.GetLevelDef(1)->ToString(), lines.front());
    EXPECT_EQ(levels.LevelCount(), static_cast<int>(lines.size()));
    EXPECT_EQ(levels.GetLevelDef(static_cast<int>(lines.size()))->ToString(), lines.back());
    // Loading also publishes the count as a setting.
    EXPECT_EQ(AppSettings::GetValueInt("LevelCount", -1), static_cast<int>(lines.size()));
}

TEST_F(LevelTableTest, ThePlaceInTheTableDecidesTheLevel) {
    std::vector<std::string> lines;
    // The third line carries the number 5, so there are two lines numbered 5 and none numbered 3.
    // A lookup by number would miss or pick the wrong one.
    for (int num = 1; num <= 30; ++num) lines.push_back(LevelLine(num == 3 ? 5 : num, 3, 9));
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    UseResource(text);

    LevelManager levels;
    EXPECT_EQ(levels.GetLevelDef(3)->levelNum, 5);
    EXPECT_EQ(levels.GetLevelDef(3)->ToString(), lines[2]);
    // Levels past either end are held to the nearest one: 31 and 1000 give the last line, 0 and -7
    // the first.
    for (int beyond : {31, 1000}) EXPECT_EQ(levels.GetLevelDef(beyond)->levelNum, 30) << beyond;
    for (int below : {0, -7}) EXPECT_EQ(levels.GetLevelDef(below)->levelNum, 1) << below;
}

TEST_F(LevelTableTest, BlankShortAndBrokenLinesAreSkipped) {
    // A byte-order mark, CR LF line ends, surrounding blanks, blank and short lines, and
    // broken lines between good ones.
    UseResource("\xEF\xBB\xBF" + LevelLine(1) + "\r\n\r\n   \n" + "abc\n" + "  " + LevelLine(2) +
                "  \r\n" + "x~Basic~r^g\n" + "no level here\n" + LevelLine(3) + "\n\n");

    LevelManager levels;
    ASSERT_EQ(levels.LevelCount(), -1);
    levels.LoadLevels();
    ASSERT_EQ(levels.LevelCount(), 3);
    // The levels after a broken line move up.
    for (int level = 1; level <= 3; ++level) {
        EXPECT_EQ(levels.GetLevelDef(level)->ToString(), LevelLine(level));
    }
    // The two are "x~Basic~r^g" and "no level here". Blank lines and the short "abc" are dropped
    // before parsing and are not counted.
    EXPECT_TRUE(harness.LogContains("2 level line(s) did not parse"));
}

TEST_F(LevelTableTest, MissingResourceLeavesTheTableUnloadedAndPlayGoesOn) {
    UseEmptyResourceFolder();
    LevelManager levels;
    levels.LoadLevels();
    EXPECT_EQ(levels.LevelCount(), -1);

    // With no table to look in, GetLevelDef still returns a level with a usable grid, so callers
    // need not handle null.
    const std::shared_ptr<const LevelManager::LevelDef> level = levels.GetLevelDef(4);
    ASSERT_NE(level, nullptr);
    EXPECT_GT(level->rows, 0);
    EXPECT_GT(level->cols, 0);
    EXPECT_TRUE(harness.LogContains("\"Levels\" is missing"));
    // Nothing is made up in the player's folder.
    EXPECT_FALSE(std::filesystem::exists(ExtraLevelsPath()));
}

TEST_F(LevelTableTest, AddLevelsAppendsEncodedLevelsThatPlayAtOnce) {
    UseResource(LevelLines(30));
    LevelManager levels;
    ASSERT_EQ(levels.LevelCount(), -1);
    EXPECT_EQ(levels.ReadAllExtraLevels(), "");

    const std::string first = LevelLine(101, 5, 11, "g");
    const std::string second = LevelLine(102, 6, 13, "b");
    // AddLevels takes several lines in one text. No LoadLevels call is needed: the count goes from
    // -1 to 30 + 2 = 32, with the extra levels after the resource's own.
    levels.AddLevels(first + "\n" + second);

    ASSERT_EQ(levels.LevelCount(), 32);
    EXPECT_EQ(levels.GetLevelDef(31)->ToString(), first);
    EXPECT_EQ(levels.GetLevelDef(32)->ToString(), second);
    EXPECT_EQ(AppSettings::GetValueInt("LevelCount", -1), 32);

    const std::string stored = ReadFile(ExtraLevelsPath());
    // The "hidden" prefix marks the encoded form, and Decrypt is given the whole file, prefix
    // included. The level text must not be findable in the raw bytes.
    ASSERT_TRUE(stored.starts_with("hidden")) << stored;
    EXPECT_EQ(stored.find(first), std::string::npos);
    EXPECT_EQ(NonBlankLines(Utils::Decrypt(stored)), (std::vector<std::string>{first, second}));

    // A second batch goes after the first; nothing is lost.
    const std::string third = LevelLine(103, 4, 9, "o");
    levels.AddLevels(third);
    EXPECT_EQ(levels.LevelCount(), 33);
    EXPECT_EQ(levels.GetLevelDef(33)->ToString(), third);
    EXPECT_EQ(NonBlankLines(levels.ReadAllExtraLevels()),
              (std::vector<std::string>{first, second, third}));
}

TEST_F(LevelTableTest, SuperUserStoresTheExtraLevelsReadable) {
    UseResource(LevelLines(30));
    LevelManager levels;
    const std::string first = LevelLine(101);
    levels.AddLevels(first);
    // The first level is stored encoded, before the marker exists, so the next write has to deal
    // with a file in the other form.
    ASSERT_TRUE(ReadFile(ExtraLevelsPath()).starts_with("hidden"));

    BecomeSuperUser();
    const std::string second = LevelLine(102);
    levels.AddLevels(second);
    const std::string stored = ReadFile(ExtraLevelsPath());
    // Adding a level rewrites the whole file, so the earlier encoded line becomes readable too.
    EXPECT_EQ(NonBlankLines(stored), (std::vector<std::string>{first, second}));
    EXPECT_EQ(levels.GetLevelDef(32)->ToString(), second);

    // Either form reads back in either mode.
    std::filesystem::remove(DataFolder() + Utils::SUPER_USER_MARKER);
    // The file is still in readable form while the player is no longer a super user; the 30 + 2
    // levels must load all the same.
    levels.LoadLevels();
    EXPECT_EQ(levels.LevelCount(), 32);
    EXPECT_EQ(NonBlankLines(levels.ReadAllExtraLevels()),
              (std::vector<std::string>{first, second}));
}

TEST_F(LevelTableTest, ExtraLevelsLiveInTheAppFolder) {
    const std::filesystem::path inWorkingFolder = std::filesystem::current_path() / "Levels.txt";
    // The working folder may already hold a Levels.txt, so the test checks that its presence did
    // not change, not that it is absent.
    const bool existedBefore = std::filesystem::exists(inWorkingFolder);
    UseResource(LevelLines(2));
    LevelManager levels;
    levels.WriteAllExtraLevels(LevelLine(7));

    EXPECT_TRUE(std::filesystem::exists(ExtraLevelsPath()));
    EXPECT_EQ(std::filesystem::exists(inWorkingFolder), existedBefore);
    EXPECT_EQ(levels.ReadAllExtraLevels(), LevelLine(7));
    // The write goes through a temporary file, which must be gone once the write has succeeded.
    EXPECT_FALSE(std::filesystem::exists(AtomicFile::TempPathFor(ExtraLevelsPath())));
}

TEST_F(LevelTableTest, UndecodableExtraLevelsAreKeptAsideAndIgnored) {
    UseResource(LevelLines(30));
    // The prefix claims the encoded form but the rest cannot be decoded.
    WriteFile(ExtraLevelsPath(), "hidden%%%not base64%%%");

    LevelManager levels;
    levels.LoadLevels();
    EXPECT_EQ(levels.LevelCount(), 30);

    std::vector<std::string> asides;
    for (const auto& entry : std::filesystem::directory_iterator(DataFolder())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("Levels.txt.corrupt")) asides.push_back(entry.path().string());
    }
    // Exactly one copy is kept, with its bytes untouched, so a player's damaged file can still be
    // examined.
    ASSERT_EQ(asides.size(), 1u);
    EXPECT_EQ(ReadFile(asides.front()), "hidden%%%not base64%%%");

    // Adding after the damage starts a new file: 30 + 1 levels, with nothing of the undecodable
    // text in it.
    levels.AddLevels(LevelLine(31));
    EXPECT_EQ(levels.LevelCount(), 31);
    EXPECT_EQ(NonBlankLines(levels.ReadAllExtraLevels()),
              (std::vector<std::string>{LevelLine(31)}));
}

TEST_F(LevelTableTest, AnInterruptedRewriteLeavesTheOldExtraLevels) {
    UseResource(LevelLines(30));
    LevelManager levels;
    levels.AddLevels(LevelLine(31));
    const std::string before = ReadFile(ExtraLevelsPath());

    // Three stages with two kinds of fault give six interrupted writes, each of them before the
    // finished file takes the old one's place.
    for (AtomicFile::Stage stage : {AtomicFile::Stage::TEMP_OPENED, AtomicFile::Stage::HALF_WRITTEN,
                                    AtomicFile::Stage::TEMP_SYNCED}) {
        for (AtomicFile::Fault fault : {AtomicFile::Fault::CRASH, AtomicFile::Fault::FAIL}) {
            AtomicFile::SetFaultHookForTests([&](AtomicFile::Stage at, const std::string& path) {
                // Only the write of Levels.txt is disturbed; other files written the same way get
                // NONE. The lambda refers to the loop variables, so the hook is cleared within the
                // same pass.
                return at == stage && path.ends_with("/Levels.txt") ? fault
                                                                    : AtomicFile::Fault::NONE;
            });
            levels.AddLevels(LevelLine(99));
            AtomicFile::SetFaultHookForTests(nullptr);
            EXPECT_EQ(ReadFile(ExtraLevelsPath()), before);
            // The table in memory must agree with the file: a level that was not stored is not
            // playable either.
            EXPECT_EQ(levels.LevelCount(), 31);
        }
    }
    // A normal write works after the faults, and no trace of the rejected level 99 turns up in the
    // file.
    levels.AddLevels(LevelLine(32));
    EXPECT_EQ(levels.LevelCount(), 32);
    EXPECT_EQ(NonBlankLines(levels.ReadAllExtraLevels()),
              (std::vector<std::string>{LevelLine(31), LevelLine(32)}));
}

TEST_F(LevelTableTest, SuperUserPlaysTheAdminLevels) {
    // Line 20 is broken: it still counts, so the admin level takes its place.
    std::string text;
    // "20~Basic" has no cells and does not parse, but at eight characters it is not dropped as a
    // short line, so it keeps its place in the count.
    for (int num = 1; num <= 30; ++num) text += (num == 20 ? "20~Basic" : LevelLine(num)) + "\n";
    UseResource(text);
    BecomeSuperUser();

    LevelManager levels;
    for (int slot = 0; slot < LevelManager::ADMIN_LEVEL_SLOTS; ++slot) {
        // Slot n belongs to level n + 1: slots 0 to 18 are empty, and slot 19 holds the text for
        // level 20.
        EXPECT_EQ(levels.adminLevels[slot].empty(), slot < 19) << slot;
    }
    levels.LoadLevels();
    // All 30 lines count because the broken one was replaced before parsing. Levels 20 to 24 come
    // from the admin texts, the others from the resource.
    ASSERT_EQ(levels.LevelCount(), 30);
    for (int level = 1; level <= 30; ++level) {
        const std::string expected =
            level >= 20 && level <= 24 ? AdminLevelText(level) : LevelLine(level);
        EXPECT_EQ(levels.GetLevelDef(level)->ToString(), expected) << level;
    }

    // Without the marker the resource's own levels come back.
    std::filesystem::remove(DataFolder() + Utils::SUPER_USER_MARKER);
    levels.LoadLevels();
    EXPECT_EQ(levels.LevelCount(), 29);
    EXPECT_EQ(levels.GetLevelDef(20)->ToString(), LevelLine(21));
}

TEST_F(LevelTableTest, SuperUserReplacesOnlyLinesThatExist) {
    UseResource(LevelLines(21));
    BecomeSuperUser();
    LevelManager levels;
    levels.LoadLevels();
    // The resource ends at 21, so the admin texts for 22 to 24 have no line to replace and are not
    // appended.
    ASSERT_EQ(levels.LevelCount(), 21);
    EXPECT_EQ(levels.GetLevelDef(19)->ToString(), LevelLine(19));
    EXPECT_EQ(levels.GetLevelDef(20)->ToString(), AdminLevelText(20));
    EXPECT_EQ(levels.GetLevelDef(21)->ToString(), AdminLevelText(21));
}

TEST_F(LevelTableTest, AnEntryIsTheTablesOwnAndOutlivesARebuild) {
    UseResource(LevelLines(30));
    LevelManager levels;
    const std::shared_ptr<const LevelManager::LevelDef> held = levels.GetLevelDef(7);
    // The pointer leads to the table's own element, not to a copy; level 7 is at index 6.
    EXPECT_EQ(held.get(), &(*LevelManager::GetLevelDefs())[6]);

    levels.AddLevels(LevelLine(31));
    LevelManager::ResetForTests();
    EXPECT_EQ(held->ToString(), LevelLine(7));
    // The held pointer keeps the old entry alive, so the reloaded level 7 cannot land on the same
    // address.
    EXPECT_NE(levels.GetLevelDef(7).get(), held.get());
}

TEST_F(LevelTableTest, RowsColsPermutationsAreSortedByArea) {
    const auto sizes = LevelManager::GetRowsColsPermutations(7, 17, 7, 17);
    // Sides 7 to 17 are 11 values, so 11 x 11 = 121 pairs. Too narrow are those with at least 3
    // more rows than columns: 8 + 7 + ... + 1 = 36.
    EXPECT_EQ(sizes.size(), 85u);  // 121 pairs less the 36 with cols + 2 < rows
    ASSERT_FALSE(sizes.empty());
    // The area is padded to four digits so that the text order of the keys is also the order of
    // the areas.
    EXPECT_EQ(sizes.begin()->first, "0049 7 7");
    EXPECT_EQ(sizes.rbegin()->first, "0289 17 17");
    for (const auto& [key, size] : sizes) {
        EXPECT_GE(size.cols + 2, size.rows) << key;
        char expected[32];
        std::snprintf(expected, sizeof expected, "%04d %d %d", size.rows * size.cols, size.rows,
                      size.cols);
        EXPECT_EQ(key, expected);
    }
    // Eight values a side give 64 pairs, less 5 + 4 + 3 + 2 + 1 = 15 that are too narrow.
    EXPECT_EQ(LevelManager::GetRowsColsPermutations(8, 15, 8, 15).size(), 49u);
    // Same area: the key's text order decides ("10" before "12").
    const auto same = LevelManager::GetRowsColsPermutations(10, 12, 10, 12);
    EXPECT_LT(std::distance(same.begin(), same.find("0120 10 12")),
              std::distance(same.begin(), same.find("0120 12 10")));
}

TEST_F(LevelTableTest, SuperUserWithoutAResourceWritesDeveloperLevels) {
    const std::string folder = UseEmptyResourceFolder();
    BecomeSuperUser();
    LevelManager levels;
    levels.LoadLevels();

    // 85 sizes x 12 + 49 x 20 + 85 x 12 = 3020, rounded down to a multiple of 25.
    ASSERT_EQ(levels.LevelCount(), 3000);
    EXPECT_EQ(AppSettings::GetValueInt("LevelCount", -1), 3000);
    // One from each list in turn, smallest grids first.
    const std::pair<int, int> firstSizes[] = {{7, 7}, {8, 8}, {7, 7}, {7, 7}, {8, 8}, {7, 7}};
    // Levels 4 to 6 repeat the sizes of levels 1 to 3 because each list holds every size several
    // times, 12 or 20, before moving to the next.
    for (int level = 1; level <= 6; ++level) {
        const auto def = levels.GetLevelDef(level);
        EXPECT_EQ(def->levelNum, level);
        EXPECT_EQ(std::make_pair(def->rows, def->cols), firstSizes[level - 1]) << level;
    }

    // The generated levels are also written into the resource folder, in table order.
    const std::vector<std::string> written = NonBlankLines(ReadFile(folder + "Levels.txt"));
    ASSERT_EQ(written.size(), 3000u);
    EXPECT_EQ(written[0], levels.GetLevelDef(1)->ToString());
    EXPECT_EQ(written[2999], levels.GetLevelDef(3000)->ToString());
    // The written resource is a level resource like any other.
    LevelManager::ResetForTests();
    std::filesystem::remove(DataFolder() + Utils::SUPER_USER_MARKER);
    // With the table reset and the marker gone, the 3000 levels can only come from the file just
    // written.
    levels.LoadLevels();
    EXPECT_EQ(levels.LevelCount(), 3000);
}
