// The shipped level data: every line of assets/Levels.txt and every admin picture is a
// bubble board that can be played to the end: valid cells on the offset-row grid, nothing
// floating, nothing stuck that only a falling island could remove, few colours on small
// boards, and no more colour groups to clear than the shots a board gets.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "levels/admin_levels.h"
#include "tests/levels/level_test_support.h"

namespace {

using Cell = std::pair<int, int>;

const std::set<std::string> PALETTE = {"p", "b", "g", "r", "o"};
const std::set<std::string> KINDS = {"g",  "b",  "o",    "p",      "r",     "y",       "h",
                                     "dr", "dl", "bomb", "sticky", "mega1", "asteroid"};

std::string Kind(const std::string& cell) { return cell.substr(0, cell.find(':')); }

// Neither a shot's colour nor an effect removes these for sure: yellow is never shot, the
// rest match nothing.
bool IsInert(const std::string& kind) {
    return kind == "y" || kind == "asteroid" || kind == "sticky" || kind.starts_with("mega");
}

std::vector<Cell> Neighbours(int row, int col) {
    if (row % 2 == 0) {
        return {{row - 1, col - 1}, {row - 1, col},     {row, col - 1},
                {row, col + 1},     {row + 1, col - 1}, {row + 1, col}};
    }
    return {{row - 1, col}, {row - 1, col + 1}, {row, col - 1},
            {row, col + 1}, {row + 1, col},     {row + 1, col + 1}};
}

class Board {
public:
    explicit Board(const LevelManager::LevelDef& def) : def_(def) {}

    bool HasBubble(Cell cell) const {
        const auto [row, col] = cell;
        if (row < 0 || row >= def_.rows || col < 0 || col >= def_.cols) return false;
        if (row % 2 == 0 && col == 0) return false;
        return def_.cells[row][col] != "-";
    }
    std::string KindAt(Cell cell) const { return Kind(def_.cells[cell.first][cell.second]); }

    std::vector<Cell> Bubbles() const {
        std::vector<Cell> bubbles;
        for (int row = 0; row < def_.rows; ++row) {
            for (int col = 0; col < def_.cols; ++col) {
                if (HasBubble({row, col})) bubbles.push_back({row, col});
            }
        }
        return bubbles;
    }

    // Every bubble reached from `starts` through bubbles that `joins` accepts.
    template <class Joins>
    std::set<Cell> Grow(const std::vector<Cell>& starts, Joins joins) const {
        std::set<Cell> reached(starts.begin(), starts.end());
        std::vector<Cell> open(starts.begin(), starts.end());
        while (!open.empty()) {
            const Cell cell = open.back();
            open.pop_back();
            for (const Cell& next : Neighbours(cell.first, cell.second)) {
                if (HasBubble(next) && joins(cell, next) && reached.insert(next).second) {
                    open.push_back(next);
                }
            }
        }
        return reached;
    }

private:
    const LevelManager::LevelDef& def_;
};

// Empty when the level can be played to its end; otherwise what is wrong with it.
std::vector<std::string> BoardProblems(const LevelManager::LevelDef& def) {
    std::vector<std::string> problems;
    if (def.rows < 3 || def.cols < 3) return {"board smaller than 3 x 3"};
    for (int row = 0; row < def.rows; ++row) {
        if (static_cast<int>(def.cells[row].size()) != def.cols) {
            problems.push_back("row " + std::to_string(row) + " has the wrong width");
            continue;
        }
        for (int col = 0; col < def.cols; ++col) {
            const std::string& cell = def.cells[row][col];
            const bool marker = row % 2 == 0 && col == 0;
            const std::size_t colon = cell.find(':');
            const bool good =
                marker ? cell == "#"
                       : cell == "-" ||
                             (KINDS.contains(Kind(cell)) &&
                              (colon == std::string::npos || cell.substr(colon) == ":locker"));
            if (!good) {
                problems.push_back("bad cell \"" + cell + "\" at " + std::to_string(row) + "," +
                                   std::to_string(col));
            }
        }
    }
    if (!problems.empty()) return problems;

    const Board board(def);
    const std::vector<Cell> bubbles = board.Bubbles();
    std::vector<Cell> topRow;
    for (const Cell& cell : bubbles) {
        if (cell.first == 0) topRow.push_back(cell);
    }
    const auto any = [](Cell, Cell) { return true; };
    if (board.Grow(topRow, any).size() != bubbles.size()) problems.push_back("floating island");

    std::vector<Cell> inertTop;
    for (const Cell& cell : topRow) {
        if (IsInert(board.KindAt(cell))) inertTop.push_back(cell);
    }
    const auto inert = [&](Cell, Cell next) { return IsInert(board.KindAt(next)); };
    for (const Cell& cell : board.Grow(inertTop, inert)) {
        // Rows 0 and 1 may keep bubbles when the level is won.
        if (cell.first >= 2) {
            problems.push_back("stuck " + board.KindAt(cell) + " at " + std::to_string(cell.first) +
                               "," + std::to_string(cell.second));
        }
    }

    std::set<std::string> colours;
    for (const Cell& cell : bubbles) {
        if (PALETTE.contains(board.KindAt(cell))) colours.insert(board.KindAt(cell));
    }
    if (def.cols <= 10 && colours.size() > 4) problems.push_back("too many colours");

    // Each shot that matches clears at least one group of one colour. A clearer takes whole
    // rows, diagonals or areas at once, so on boards that hold one the count says nothing;
    // the bubble game's tests play every shipped level to its win with the game's own code.
    for (const Cell& cell : bubbles) {
        const std::string kind = board.KindAt(cell);
        if (kind == "h" || kind == "dr" || kind == "dl" || kind == "bomb") return problems;
    }
    std::set<Cell> seen;
    int groups = 0;
    for (const Cell& cell : bubbles) {
        if (seen.contains(cell)) continue;
        const auto same = [&](Cell from, Cell next) {
            return board.KindAt(from) == board.KindAt(next);
        };
        const std::set<Cell> group = board.Grow({cell}, same);
        seen.insert(group.begin(), group.end());
        // Cells sort by row: the last one is the group's lowest.
        if (group.rbegin()->first >= 2) ++groups;
    }
    const int shots = def.cols > 10 ? 24 : 18;
    if (groups > shots) {
        problems.push_back(std::to_string(groups) + " groups for " + std::to_string(shots) +
                           " shots");
    }
    return problems;
}

std::string Describe(const std::vector<std::string>& problems) {
    std::string text;
    for (const std::string& problem : problems) text += problem + "; ";
    return text;
}

}  // namespace

class ShippedLevelsTest : public LevelTest {};

TEST_F(ShippedLevelsTest, EveryShippedLevelIsPlayable) {
    const std::string text = ReadFile(std::string(ARCADE_ASSETS_DIR) + "/Levels.txt");
    int lines = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) ++lines;
    }

    LevelManager levels;
    levels.LoadLevels();
    ASSERT_GE(levels.LevelCount(), 30);
    // Every line parses: none was dropped.
    EXPECT_EQ(levels.LevelCount(), lines);

    int previousCols = 0;
    for (int level = 1; level <= levels.LevelCount(); ++level) {
        const auto def = levels.GetLevelDef(level);
        EXPECT_EQ(def->levelNum, level);
        EXPECT_EQ(Describe(BoardProblems(*def)), "") << "level " << level;
        // Small boards first: a board is never narrower than the one before.
        EXPECT_GE(def->cols, previousCols) << "level " << level;
        previousCols = def->cols;
    }
    EXPECT_LE(levels.GetLevelDef(1)->cols, 10);
}

TEST_F(ShippedLevelsTest, AdminLevelsArePlayablePictures) {
    for (int level = 20; level <= 24; ++level) {
        LevelManager::LevelDef def;
        ASSERT_TRUE(def.FromString(AdminLevelText(level))) << level;
        EXPECT_EQ(def.levelNum, level);
        EXPECT_EQ(def.levelType, "Basic");
        EXPECT_EQ(def.rows, 25);
        EXPECT_EQ(def.cols, level == 20 ? 9 : 19);
        EXPECT_EQ(Describe(BoardProblems(def)), "") << "admin level " << level;
    }
    for (int level : {0, 1, 19, 25}) EXPECT_EQ(AdminLevelText(level), "") << level;
}

TEST(BoardProblemsTest, CatchesUnplayableBoards) {
    struct Case {
        const char* line;
        const char* problem;
    };
    const Case cases[] = {
        {"1~Basic~#^r^r|r^r^r|#^-^-|-^g^-", "floating island"},
        {"1~Basic~#^y^r|y^r^r|#^y^r|r^r^r", "stuck y at 2,1"},
        {"1~Basic~#^r^r|r^q^r|#^r^r", "bad cell \"q\" at 1,1"},
        {"1~Basic~r^r^r|r^r^r|#^r^r", "bad cell \"r\" at 0,0"},
        {"1~Basic~#^r^g^b^o^p|r^g^b^o^p^r|#^r^g^b^o^p", "too many colours"},
    };
    for (const Case& c : cases) {
        LevelManager::LevelDef def;
        ASSERT_TRUE(def.FromString(c.line));
        EXPECT_NE(Describe(BoardProblems(def)).find(c.problem), std::string::npos)
            << c.line << ": " << Describe(BoardProblems(def));
    }
    // 22 full-width bands of alternating colours: more groups than 18 shots clear.
    LevelManager::LevelDef bands;
    bands.Set(1, "Basic", 22, 9);
    for (int row = 0; row < bands.rows; ++row) {
        for (int col = row % 2 == 0 ? 1 : 0; col < bands.cols; ++col) {
            bands.cells[row][col] = row % 2 == 0 ? "r" : "g";
        }
    }
    EXPECT_NE(Describe(BoardProblems(bands)).find("20 groups for 18 shots"), std::string::npos)
        << Describe(BoardProblems(bands));

    LevelManager::LevelDef good;
    ASSERT_TRUE(good.FromString("1~Basic~#^r^r|r^g^r|#^g^g|-^b^-"));
    EXPECT_EQ(Describe(BoardProblems(good)), "");
}
