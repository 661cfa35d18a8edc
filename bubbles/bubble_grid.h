// The bubble board as data: an offset-row grid of bubbles hanging from row 0, the free cells a
// shot may land in, and the rules of a pop (the group a shot removes, the clearers' effects and
// their chaining, the popping order, the islands that no longer hang). No scene objects: the
// scene mirrors this grid with its bubbles, and the level generator's player plays on it alone.
//
// Even rows are the "right" rows: their column 0 is the "#" cell and never holds a bubble. Ids
// are the caller's (the scene uses its objects' ids); NO_ID stands for none.
#pragma once

#include <climits>
#include <map>
#include <optional>
#include <string>
#include <vector>

class BubbleGrid {
public:
    static constexpr int NO_ID = INT_MIN;
    // Shots may attach this many rows below a level's last row.
    static constexpr int SPARE_ROWS = 30;

    static constexpr int NEARBY_UP_LEFT = 0;
    static constexpr int NEARBY_UP_RIGHT = 1;
    static constexpr int NEARBY_SAMEROW_LEFT = 2;
    static constexpr int NEARBY_SAMEROW_RIGHT = 3;
    static constexpr int NEARBY_DOWN_LEFT = 4;
    static constexpr int NEARBY_DOWN_RIGHT = 6;
    static constexpr int allDirections[6] = {0, 1, 2, 3, 4, 6};

    struct Cell {
        int row = 0;
        int col = 0;
        // The neighbour in a direction, without a range check; none for 5 or any other value.
        std::optional<Cell> GetNearby(int position) const;
        friend bool operator==(const Cell&, const Cell&) = default;
    };

    struct Bubble {
        int id = NO_ID;
        int row = 0;
        int col = 0;
        std::string bubbleType;
        bool locked = false;
        bool placeholder = false;
        // Kept with the kind: the searches ask it of every bubble they pass.
        bool extendible = false;
        Cell GetCell() const { return {row, col}; }
    };

    static bool IsRightRow(int row) { return row % 2 == 0; }

    // An empty board for a level of levelRows x numCols (plus the spare rows).
    BubbleGrid(int levelRows, int numCols);

    int Rows() const { return rows_; }
    int NumCols() const { return cols_; }
    // More than 10 columns: bigger bomb area, more shots, a bigger mega bubble.
    bool IsDensedLevel() const { return cols_ > 10; }

    bool IsRowColValid(int row, int col) const;
    bool IsCellValid(const Cell& cell) const { return IsRowColValid(cell.row, cell.col); }
    // The six neighbours in direction order, without a range check.
    static std::vector<Cell> GetSurroundingCells(int row, int col);

    // ---- Bubbles ----
    // A real bubble in a free cell; false for a taken, invalid or "#" cell, or a used id.
    bool AddBubble(int id, int row, int col, const std::string& bubbleType, bool locked);
    // Empties the bubble's cell; false when the id is not a real bubble on the board.
    bool RemoveBubble(int id);
    void SetLocked(int id, bool locked);
    const Bubble* GetBubbleById(int id) const;
    const Bubble* GetBubbleByRowCol(int row, int col) const;
    // Real bubbles by id, in id order.
    const std::map<int, Bubble>& Bubbles() const { return bubbles_; }
    bool Empty() const { return bubbles_.empty(); }
    // No real bubble from row 2 down.
    bool HasBubblesOnlyAtFirstRows() const;
    // The palette colours some real bubble has, in palette order.
    std::vector<std::string> GetColorsInScene() const;

    // ---- Free landing cells ----
    // The free cells of row 0 and the free cells touching a bubble, in row-major order.
    std::vector<Cell> FreeLandingCells() const;
    // Records a placeholder for a cell; placeholders keep their id for the board's life.
    void AddPlaceholder(int id, int row, int col);
    const Bubble* GetPlaceholderByRowCol(int row, int col) const;
    // A real bubble or a placeholder.
    const Bubble* GetAnyById(int id) const;

    // ---- Matching and removal ----
    // The effect of a clearer of `kind` standing at `cell`: every bubble of its row or
    // diagonal, or of its bomb hexagon; empty for other kinds. `selfId` begins the list.
    std::vector<int> CollectExtendedBubbles(int selfId, const Cell& cell,
                                            const std::string& kind) const;
    // The cells of the hexagon of `radius` around `center` (3r^2 + 3r + 1 of them).
    static std::vector<Cell> CollectCellsInCircle(const Cell& center, int radius);
    int BombRadius() const { return IsDensedLevel() ? 4 : 3; }

    // The bubbles a shot of `shotKind` landing on the free cell `placeholderId` removes: the
    // landing cell first, then the removed bubbles (mega-related ones left out). Just the
    // landing cell when nothing matches; empty for an unknown id. The group grows from the
    // landing cell through bubbles of the shot's colour and through clearers, which match
    // every colour; a clearer shot joins only clearers; other kinds join nothing. Then every
    // clearer reached adds its effect, chaining from clearer to clearer.
    std::vector<int> HighlightGroup(int placeholderId, const std::string& shotKind) const;
    // Popping order: plain bubbles first, then each clearer followed by what it clears.
    std::vector<int> GroupByExtendibles(const std::vector<int>& ids) const;
    // The groups that no longer reach row 0, in the order the island search finds them.
    std::vector<std::vector<int>> FindIslands() const;

    static void RemoveDuplicates(std::vector<int>& ids);

private:
    // Calls visit(cell) for every valid cell the effect of a clearer of `kind` at `cell`
    // reaches (the clearer's own cell left out).
    template <class Visit>
    void ForEachEffectCell(const Cell& cell, const std::string& kind, Visit visit) const;
    int& IdAt(std::vector<int>& grid, int row, int col) { return grid[row * cols_ + col]; }
    int IdAt(const std::vector<int>& grid, int row, int col) const {
        return grid[row * cols_ + col];
    }

    int rows_;
    int cols_;
    std::vector<int> cellIds_;
    // The real bubble of each cell (nodes of bubbles_, which never move), for the searches.
    std::vector<const Bubble*> cellBubbles_;
    std::vector<int> placeholderIds_;
    std::map<int, Bubble> bubbles_;
    std::map<int, Bubble> placeholders_;
};
