// The level table of the grid games: the shipped resource "Levels" followed by the extra
// levels that the server and the level generator append to "Levels.txt" in the app folder.
// The table is one immutable snapshot swapped whole, so a report thread may rebuild it while
// the main thread plays from the snapshot it already holds.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

class LevelManager {
public:
    // One level: a number, a type and a grid of cell codes, row 0 first. One line of text:
    //   number "~" type "~" rows joined by "|", each row its cells joined by "^".
    class LevelDef {
    public:
        LevelDef() = default;
        // The size without a grid.
        LevelDef(int rows, int cols) : rows(rows), cols(cols) {}

        // A fresh rows x cols grid of "-", with "#" as the first cell of every even row.
        void Set(int levelNum, const std::string& levelType, int rows, int cols);

        std::string ToString() const;
        std::string ToStringCells() const;
        // False (and the definition unchanged) when the text has fewer than three "~" pieces,
        // a number that is not a decimal integer, or an empty grid. Text after a third "~" is
        // ignored.
        bool FromString(const std::string& input);
        // rows = number of row pieces, cols = cells of row 0; later rows keep their lengths.
        void FromStringCells(const std::string& input);

        // Balls for a pillar level, from the General values "NumBallsFactor" (0.75) and
        // "MinNumBalls" (70).
        int GetNumBalls() const;

        // Informative only: the place in the table decides which level it is.
        int levelNum = 0;
        std::string levelType = "Basic";
        std::vector<std::vector<std::string>> cells;
        int rows = 0;
        int cols = 0;
    };

    using Table = std::vector<LevelDef>;

    struct RowsCols {
        int rows = 0;
        int cols = 0;
    };

    static constexpr char div1 = '~';
    static constexpr char div2 = '|';
    static constexpr char div3 = '^';
    // Reserved; the level text does not use it.
    static constexpr char div4 = '`';

    // The level resource and the file of extra levels in the app folder.
    static inline const std::string LEVELS_RESOURCE = "Levels";
    static inline const std::string EXTRA_LEVELS_FILE = "Levels.txt";
    static constexpr int ADMIN_LEVEL_SLOTS = 24;

    // Fills adminLevels; the table itself is class-wide and left as it is.
    LevelManager();

    // Loads the table when it is not loaded. Entry level - 1; the last entry beyond the end,
    // the first below 1. The pointer is the table's own entry (no copy) and keeps it alive
    // after a rebuild; edit a copy. With no level at all, a built-in fallback level (logged).
    std::shared_ptr<const LevelDef> GetLevelDef(int level);

    // (Re)builds the table from the resource and the extra levels; any thread.
    void LoadLevels();
    // The extra-levels text, decoded; "" when the file does not exist or cannot be read.
    std::string ReadAllExtraLevels();
    // Replaces the extra-levels file: encoded, or readable in super-user mode.
    void WriteAllExtraLevels(const std::string& levels);
    // Appends level lines (separated by line feeds) to the extra levels and reloads; any
    // thread. The new levels are the last ones of the table when it returns.
    void AddLevels(const std::string& levelsText);
    // Number of entries, -1 while not loaded.
    int LevelCount();

    // Every (rows, cols) in the ranges with cols + 2 >= rows, keyed and sorted by the text
    // rows*cols as four digits, a blank, rows, a blank, cols: smallest grids first.
    static std::map<std::string, RowsCols> GetRowsColsPermutations(int rowMin, int rowMax,
                                                                   int colMin, int colMax);

    // The current snapshot, nullptr while not loaded.
    static std::shared_ptr<const Table> GetLevelDefs();
    // Forgets the table, so that the next test starts unloaded. Tests only.
    static void ResetForTests();

    // Super-user mode puts the texts of entries 19 to 23 in place of levels 20 to 24.
    std::array<std::string, ADMIN_LEVEL_SLOTS> adminLevels;

private:
    void LoadLevelsLocked();
    void BuildDeveloperLevels();
};
