// The level table under report threads: the main thread keeps reading whole, consistent
// tables while levels are added behind it, and concurrent additions lose nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "tests/levels/level_test_support.h"

namespace {

constexpr int SHIPPED = 30;

// The grid of an added level depends on its number, so a torn entry shows.
std::string AddedLine(int num) { return LevelLine(num, 3 + num % 5, 9 + num % 3, "g"); }

// Empty when the snapshot is whole: the shipped levels, then added levels in their order,
// each one intact.
std::string SnapshotProblem(const LevelManager::Table& table, int firstAdded) {
    if (table.size() < static_cast<std::size_t>(SHIPPED)) return "lost shipped levels";
    for (std::size_t index = SHIPPED; index < table.size(); ++index) {
        const LevelManager::LevelDef& def = table[index];
        const int expected = firstAdded + static_cast<int>(index) - SHIPPED;
        if (def.ToString() != AddedLine(expected)) {
            return "entry " + std::to_string(index) + " is " + def.ToString();
        }
        if (def.rows != static_cast<int>(def.cells.size())) return "rows out of step";
    }
    return "";
}

}  // namespace

class LevelThreadsTest : public LevelTest {};

TEST_F(LevelThreadsTest, ReadersSeeWholeTablesDuringRebuilds) {
    UseResource(LevelLines(SHIPPED));
    LevelManager levels;
    levels.LoadLevels();

    constexpr int ADDS = 40;
    constexpr int FIRST = 1000;
    std::atomic<bool> done{false};
    std::thread report([&] {
        LevelManager reportLevels;
        for (int num = FIRST; num < FIRST + ADDS; ++num) reportLevels.AddLevels(AddedLine(num));
        done = true;
    });

    std::string problem;
    std::size_t lastSize = SHIPPED;
    int reads = 0;
    while (problem.empty() && (!done || reads < 100)) {
        const std::shared_ptr<const LevelManager::Table> table = LevelManager::GetLevelDefs();
        if (!table) {
            problem = "the table went away";
            break;
        }
        problem = SnapshotProblem(*table, FIRST);
        if (table->size() < lastSize) problem = "the table shrank";
        lastSize = table->size();
        // The entry handed out stays usable while the table is replaced under it.
        const std::shared_ptr<const LevelManager::LevelDef> last = levels.GetLevelDef(1 << 30);
        if (problem.empty() && last->rows != static_cast<int>(last->cells.size())) {
            problem = "torn last entry";
        }
        ++reads;
    }
    report.join();

    EXPECT_EQ(problem, "");
    ASSERT_EQ(levels.LevelCount(), SHIPPED + ADDS);
    EXPECT_EQ(SnapshotProblem(*LevelManager::GetLevelDefs(), FIRST), "");
}

TEST_F(LevelThreadsTest, ConcurrentAdditionsAreAllKept) {
    UseResource(LevelLines(SHIPPED));
    constexpr int THREADS = 4;
    constexpr int ADDS_EACH = 10;
    std::vector<std::thread> reports;
    for (int t = 0; t < THREADS; ++t) {
        reports.emplace_back([t] {
            LevelManager reportLevels;
            for (int i = 0; i < ADDS_EACH; ++i) {
                reportLevels.AddLevels(AddedLine(1000 * (t + 1) + i));
            }
        });
    }
    for (std::thread& report : reports) report.join();

    LevelManager levels;
    ASSERT_EQ(levels.LevelCount(), SHIPPED + THREADS * ADDS_EACH);
    std::set<int> numbers;
    for (int level = SHIPPED + 1; level <= levels.LevelCount(); ++level) {
        const auto def = levels.GetLevelDef(level);
        EXPECT_EQ(def->ToString(), AddedLine(def->levelNum));
        numbers.insert(def->levelNum);
    }
    EXPECT_EQ(numbers.size(), static_cast<std::size_t>(THREADS * ADDS_EACH));

    // What is on disk is the same set, so the next run loads it again.
    LevelManager::ResetForTests();
    levels.LoadLevels();
    EXPECT_EQ(levels.LevelCount(), SHIPPED + THREADS * ADDS_EACH);
}
