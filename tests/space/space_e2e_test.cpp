// The space shooter as the app runs it: 40 s of level 1, headless, then the scene dump. By then
// every group has flown in and settled in its formation slots; the board's dive clock has sent
// the first group out at 25 s and the second at 35 s, so those two may be away on a dive. The
// ship is dragged to the left edge of the screen first: it must stand there at the end, and
// the only flyers its shots may have taken are those of the left half.
#include <gtest/gtest.h>

#include <algorithm>  // for std::includes
#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "space/space_scene.h"
#include "tests/e2e/app_process.h"
#include "tests/e2e/temp_folder.h"

namespace {

struct DumpedFlyer {
    std::string name;
    int group = 0;
    int number = 0;
    bool mirrored = false;
    float x = 0.0f;
    float y = 0.0f;
};

// The flyers of a dump: objects right inside a run-time folder named G<group>-F<n>-<type>-...
std::vector<DumpedFlyer> FlyersOf(const std::string& dump) {
    static const std::regex line(
        "\"path\": \"Runtime/[A-Za-z]+All/(G([0-9]+)-F([0-9]+)-[A-Za-z]+-(Real|Mirrored))\", "
        "\"active\": true, [^\\n]*\"position\": \\[([-0-9.e]+), ([-0-9.e]+), ([-0-9.e]+)\\]");
    std::vector<DumpedFlyer> flyers;
    for (auto it = std::sregex_iterator(dump.begin(), dump.end(), line);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        flyers.push_back({m[1], std::stoi(m[2]), std::stoi(m[3]), m[4] == "Mirrored",
                          std::stof(m[5]), std::stof(m[6])});
    }
    return flyers;
}

TEST(SpaceE2e, LevelOneAfterFortySecondsHasTheFormationInItsSlots) {
    const TempFolder folder;
    const std::string& dir = folder.Path();
    // The drag goes past the screen's edge; the ship stops at the edge.
    std::ofstream(dir + "park.txt") << "0.1 down 270 900\n0.2 drag -3000 900\n";
    const AppRun run = RunApp({"--game", "SpaceShooter", "--headless", "--seconds", "40",
                               "--fixed-dt", "0.02", "--seed", "2", "--data-dir", dir, "--replay",
                               dir + "park.txt", "--dump", dir + "out.json"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string dump = ReadTextFile(dir + "out.json");
    ASSERT_NE(dump.find("\"scene\": \"SpaceShooter\""), std::string::npos);
    EXPECT_NE(dump.find("\"path\": \"Canvas/LevelNumber/Text\", \"active\": true"),
              std::string::npos);
    EXPECT_NE(dump.find("\"text\": \"LEVEL 1\""), std::string::npos);

    // The level-1 grid on a 540 x 960 screen: 8 columns and 20 height units.
    const float width = 2.0f * SPACE_CAMERA_SIZE * 540.0f / 960.0f;
    static const std::regex shipLine(
        "\"path\": \"SpacePlayer\", [^\\n]*\"position\": \\[([-0-9.e]+), ");
    std::smatch ship;
    ASSERT_TRUE(std::regex_search(dump, ship, shipLine));
    EXPECT_NEAR(std::stof(ship[1]), -width / 2.0f, 0.05f);

    const std::vector<DumpedFlyer> flyers = FlyersOf(dump);
    ASSERT_GE(flyers.size(), 30u) << dump.substr(0, 2000);
    ASSERT_LE(flyers.size(), 40u);
    int left = 0;
    for (const DumpedFlyer& f : flyers) left += f.mirrored;
    EXPECT_EQ(static_cast<int>(flyers.size()) - left, 20) << "a flyer of the right half is gone";
    const float cellWidth = width / 8.0f;
    const float cellHeight = 2.0f * SPACE_CAMERA_SIZE / 20.0f;

    std::map<int, std::vector<const DumpedFlyer*>> groups;
    for (const DumpedFlyer& f : flyers) groups[f.group].push_back(&f);
    // With this seed the formation has three groups, so the third one is always in place.
    ASSERT_EQ(groups.size(), 3u);

    std::set<std::pair<long, long>> taken;
    int settled = 0;
    for (const auto& [group, members] : groups) {
        SCOPED_TRACE("group " + std::to_string(group));
        // Numbered from 0 in each half; the left half may have lost some.
        std::set<int> real, mirrored;
        for (const DumpedFlyer* f : members) (f->mirrored ? mirrored : real).insert(f->number);
        EXPECT_TRUE(std::includes(real.begin(), real.end(), mirrored.begin(), mirrored.end()));
        EXPECT_EQ(*real.rbegin(), static_cast<int>(real.size()) - 1);

        const bool mayBeDiving = group <= 1;
        for (const DumpedFlyer* f : members) {
            const float column = std::fabs(f->x) / cellWidth - 0.5f;
            const float row = f->y / cellHeight - 3.0f;
            const bool inSlot = std::fabs(column - std::round(column)) < 1e-3f &&
                                std::fabs(row - std::round(row)) < 1e-3f && column > -0.5f &&
                                column < 3.5f && row > -0.5f && row < 4.5f &&
                                (f->x < 0.0f) == f->mirrored;
            if (!mayBeDiving) {
                EXPECT_TRUE(inSlot) << f->name << " at " << f->x << ", " << f->y;
            } else {
                EXPECT_LT(std::fabs(f->x), width / 2.0f + 4.0f) << f->name;
            }
            if (inSlot) {
                ++settled;
                EXPECT_TRUE(
                    taken.insert({std::lround(f->x / cellWidth * 2), std::lround(row)}).second)
                    << f->name << " shares its slot";
            }
        }
    }
    EXPECT_GE(settled, static_cast<int>(groups.rbegin()->second.size()));
}

}  // namespace
