// Groups are grown breadth first in direction order, so the popping order is the same on every
// run. Membership while growing is a mark per cell rather than a search of the list: the
// board can hold several hundred bubbles and the group is recomputed whenever the aim moves.
#include "bubbles/bubble_grid.h"

#include <algorithm>
#include <unordered_set>

#include "bubbles/bubble_kinds.h"

using Cell = BubbleGrid::Cell;

// Keeps the board in flat arrays indexed by row * cols_ + col, beside a map that owns the bubbles
// by id, and answers landing, matching and hanging questions by stepping from cell to cell.
// AddBubble and RemoveBubble change the map and both arrays together, so a search gets from a cell
// to its bubble without a map look-up. Neighbour steps may leave the grid, so the range is checked
// before a cell is used as an index. HighlightGroup needs an id already recorded by AddPlaceholder
// or AddBubble. FindIslands judges whatever is on the board when it is called.
std::optional<Cell> BubbleGrid::Cell::GetNearby(int position) const {
    const bool right = IsRightRow(row);
    switch (position) {
        case NEARBY_UP_LEFT:
            return Cell{row - 1, right ? col - 1 : col};
        case NEARBY_UP_RIGHT:
            return Cell{row - 1, right ? col : col + 1};
        case NEARBY_SAMEROW_LEFT:
            return Cell{row, col - 1};
        case NEARBY_SAMEROW_RIGHT:
            return Cell{row, col + 1};
        case NEARBY_DOWN_LEFT:
            return Cell{row + 1, right ? col - 1 : col};
        case NEARBY_DOWN_RIGHT:
            return Cell{row + 1, right ? col : col + 1};
        default:
            return std::nullopt;
    }
}

// The array sizes read rows_ and cols_, so those two must stay declared before the arrays in the
// class. A level of 20 rows and 10 columns gets 50 rows and 500 cells; negative sizes count as
// zero.
BubbleGrid::BubbleGrid(int levelRows, int numCols)
    : rows_(std::max(levelRows, 0) + SPARE_ROWS),
      cols_(std::max(numCols, 0)),
      cellIds_(static_cast<std::size_t>(rows_ * cols_), NO_ID),
      cellBubbles_(static_cast<std::size_t>(rows_ * cols_), nullptr),
      placeholderIds_(static_cast<std::size_t>(rows_ * cols_), NO_ID) {}

bool BubbleGrid::IsRowColValid(int row, int col) const {
    return row >= 0 && row < rows_ && col >= 0 && col < cols_;
}

std::vector<Cell> BubbleGrid::GetSurroundingCells(int row, int col) {
    std::vector<Cell> cells;
    cells.reserve(6);
    // Dereferencing without a test holds because allDirections leaves out 5, the gap in the
    // numbering for which GetNearby returns nothing.
    for (int direction : allDirections) cells.push_back(*Cell{row, col}.GetNearby(direction));
    return cells;
}

bool BubbleGrid::AddBubble(int id, int row, int col, const std::string& bubbleType, bool locked) {
    if (!IsRowColValid(row, col) || (IsRightRow(row) && col == 0)) return false;
    // The id must be new among placeholders as well as bubbles, since GetAnyById looks in both. A
    // placeholder in the same cell is no obstacle: it lives in its own array.
    if (id == NO_ID || IdAt(cellIds_, row, col) != NO_ID || GetAnyById(id)) return false;
    IdAt(cellIds_, row, col) = id;
    const Bubble& added = bubbles_[id] = Bubble{
        id, row, col, bubbleType, locked, false, BubbleKinds::IsExtendibleBubbleType(bubbleType)};
    // The pointer refers to the map's node, which std::map leaves in place while other ids come
    // and go, so it stays valid until this id is erased.
    cellBubbles_[row * cols_ + col] = &added;
    return true;
}

bool BubbleGrid::RemoveBubble(int id) {
    const auto found = bubbles_.find(id);
    if (found == bubbles_.end()) return false;
    // Both arrays are cleared before the erase: the position is read from the node itself, and a
    // pointer left in cellBubbles_ would dangle. Bubble pointers handed out earlier for this id
    // end here too.
    IdAt(cellIds_, found->second.row, found->second.col) = NO_ID;
    cellBubbles_[found->second.row * cols_ + found->second.col] = nullptr;
    bubbles_.erase(found);
    return true;
}

void BubbleGrid::SetLocked(int id, bool locked) {
    if (auto found = bubbles_.find(id); found != bubbles_.end()) found->second.locked = locked;
}

const BubbleGrid::Bubble* BubbleGrid::GetBubbleById(int id) const {
    const auto found = bubbles_.find(id);
    return found == bubbles_.end() ? nullptr : &found->second;
}

const BubbleGrid::Bubble* BubbleGrid::GetBubbleByRowCol(int row, int col) const {
    if (!IsRowColValid(row, col)) return nullptr;
    return cellBubbles_[row * cols_ + col];
}

const BubbleGrid::Bubble* BubbleGrid::GetAnyById(int id) const {
    if (const Bubble* bubble = GetBubbleById(id)) return bubble;
    const auto found = placeholders_.find(id);
    return found == placeholders_.end() ? nullptr : &found->second;
}

// True for an empty board as well, since all_of over nothing holds.
bool BubbleGrid::HasBubblesOnlyAtFirstRows() const {
    return std::all_of(bubbles_.begin(), bubbles_.end(),
                       [](const auto& entry) { return entry.second.row < 2; });
}

std::vector<std::string> BubbleGrid::GetColorsInScene() const {
    std::vector<std::string> present;
    // The palette is the outer loop, which gives palette order and lists each colour once. Yellow
    // is not in the palette, so yellow bubbles are not reported.
    for (const std::string& color : BubbleKinds::ColorFullSet()) {
        for (const auto& [id, bubble] : bubbles_) {
            if (bubble.bubbleType == color) {
                present.push_back(color);
                break;
            }
        }
    }
    return present;
}

std::vector<Cell> BubbleGrid::FreeLandingCells() const {
    // One flag per cell absorbs the repeats when several bubbles touch the same free cell, and the
    // final scan of the flags yields row-major order. An empty board of 10 columns gives (0,1) to
    // (0,9), because row 0 is a right row and its column 0 is refused.
    std::vector<char> free(cellIds_.size(), 0);
    const auto mark = [&](int row, int col) {
        if (!IsRowColValid(row, col) || (IsRightRow(row) && col == 0)) return;
        if (IdAt(cellIds_, row, col) == NO_ID) free[row * cols_ + col] = 1;
    };
    for (int col = 0; col < cols_; ++col) mark(0, col);
    for (const auto& [id, bubble] : bubbles_) {
        for (const Cell& around : GetSurroundingCells(bubble.row, bubble.col)) {
            mark(around.row, around.col);
        }
    }
    std::vector<Cell> cells;
    for (int row = 0; row < rows_; ++row) {
        for (int col = 0; col < cols_; ++col) {
            if (free[row * cols_ + col]) cells.push_back({row, col});
        }
    }
    return cells;
}

void BubbleGrid::AddPlaceholder(int id, int row, int col) {
    // The first placeholder of a cell stays; a later call for the same cell changes nothing.
    if (!IsRowColValid(row, col) || IdAt(placeholderIds_, row, col) != NO_ID) return;
    IdAt(placeholderIds_, row, col) = id;
    placeholders_[id] = Bubble{id, row, col, BubbleKinds::PLACEHOLDER, false, true, false};
}

const BubbleGrid::Bubble* BubbleGrid::GetPlaceholderByRowCol(int row, int col) const {
    if (!IsRowColValid(row, col)) return nullptr;
    // A cell without a placeholder holds NO_ID, which the map does not contain as long as no
    // placeholder is added under that value, so the result is null.
    const auto found = placeholders_.find(IdAt(placeholderIds_, row, col));
    return found == placeholders_.end() ? nullptr : &found->second;
}

// ---- Effects and matching ----

std::vector<Cell> BubbleGrid::CollectCellsInCircle(const Cell& center, int radius) {
    // The middle row has 2r + 1 cells and each row further out has one fewer, down to r + 1.
    // Radius 1 gives 3 + 2 + 2 = 7 cells, radius 3 gives 7 + 2 * (6 + 5 + 4) = 37. Cells off the
    // board are included, so callers filter them.
    std::vector<Cell> cells;
    for (int col = center.col - radius; col <= center.col + radius; ++col) {
        cells.push_back({center.row, col});
    }
    for (int upward : {NEARBY_UP_LEFT, NEARBY_DOWN_LEFT}) {
        Cell start{center.row, center.col + radius};
        for (int k = 1; k <= radius; ++k) {
            // Starting from the right end of the middle row, a left-going diagonal step lands on
            // the right end of the next row out, above or below. The inner loop then fills that
            // row leftwards.
            start = *start.GetNearby(upward);
            for (int i = 0; i < 2 * radius + 1 - k; ++i)
                cells.push_back({start.row, start.col - i});
        }
    }
    return cells;
}

// Line clearers walk outwards in two opposite directions until the grid ends, the first direction
// finished before the second. For "dr" at (2,3) the upward walk visits (1,3) and (0,4), then stops
// at row -1. The visiting order matters, because HighlightGroup appends bubbles in that order. Any
// other kind visits nothing.
template <class Visit>
void BubbleGrid::ForEachEffectCell(const Cell& cell, const std::string& kind, Visit visit) const {
    const auto walk = [&](int direction) {
        // Empty cells do not stop a walk; only the grid's edge does.
        for (std::optional<Cell> next = cell.GetNearby(direction); next && IsCellValid(*next);
             next = next->GetNearby(direction)) {
            visit(*next);
        }
    };
    if (kind == "h") {
        walk(NEARBY_SAMEROW_LEFT);
        walk(NEARBY_SAMEROW_RIGHT);
    } else if (kind == "dr") {
        walk(NEARBY_UP_RIGHT);
        walk(NEARBY_DOWN_LEFT);
    } else if (kind == "dl") {
        walk(NEARBY_UP_LEFT);
        walk(NEARBY_DOWN_RIGHT);
    } else if (kind == "bomb") {
        for (const Cell& around : CollectCellsInCircle(cell, BombRadius())) {
            if (IsCellValid(around) && !(around == cell)) visit(around);
        }
    }
}

std::vector<int> BubbleGrid::CollectExtendedBubbles(int selfId, const Cell& cell,
                                                    const std::string& kind) const {
    // A kind that clears nothing gives a wholly empty list, without selfId.
    if (!BubbleKinds::IsExtendibleBubbleType(kind)) return {};
    std::vector<int> list{selfId};
    ForEachEffectCell(cell, kind, [&](const Cell& reached) {
        if (const Bubble* bubble = cellBubbles_[reached.row * cols_ + reached.col]) {
            list.push_back(bubble->id);
        }
    });
    return list;
}

void BubbleGrid::RemoveDuplicates(std::vector<int>& ids) {
    std::unordered_set<int> seen;
    seen.reserve(ids.size() * 2);
    // The first occurrence stays and the order is kept: 5, 3, 5, 2 becomes 5, 3, 2. The set is
    // captured by reference because the algorithm may copy the predicate, and all copies must
    // share it.
    std::erase_if(ids, [&](int id) { return !seen.insert(id).second; });
}

std::vector<int> BubbleGrid::HighlightGroup(int placeholderId, const std::string& shotKind) const {
    const Bubble* landing = GetAnyById(placeholderId);
    if (!landing) return {};
    // Marks per cell keep every bubble once; the group grows, then the effects chain from
    // clearer to clearer, each clearer expanded once.
    std::vector<char> inGroup(cellIds_.size(), 0);
    std::vector<const Bubble*> members;
    // Indexes without a range check, so callers pass valid cells only: grow tests the cell first
    // and ForEachEffectCell visits none outside the grid.
    const auto add = [&](const Cell& cell) {
        const Bubble* bubble = cellBubbles_[cell.row * cols_ + cell.col];
        char& mark = inGroup[cell.row * cols_ + cell.col];
        if (!bubble || mark) return;
        mark = 1;
        members.push_back(bubble);
    };
    // Marking the landing cell keeps it out of members; its id is put in front of the result
    // separately.
    inGroup[landing->row * cols_ + landing->col] = 1;
    // The matching rule, decided once for the shot's kind.
    const bool colourShot = BubbleKinds::IsColor(shotKind);
    const bool clearerShot = BubbleKinds::IsExtendibleBubbleType(shotKind);
    const auto grow = [&](const Bubble& from) {
        for (int direction : allDirections) {
            const std::optional<Cell> next = from.GetCell().GetNearby(direction);
            if (!next || !IsCellValid(*next)) continue;
            const Bubble* other = cellBubbles_[next->row * cols_ + next->col];
            if (!other) continue;
            // A red shot joins red bubbles and clearers. A clearer shot passes the next test too,
            // but here only other clearers qualify. An empty shotKind lets every neighbouring
            // bubble join.
            const bool joins = other->extendible || (colourShot && other->bubbleType == shotKind) ||
                               shotKind.empty();
            if (joins && (colourShot || clearerShot || shotKind.empty())) add(*next);
        }
    };
    grow(*landing);
    // members is both the queue and the result. grow appends while the loop runs, which may move
    // the vector's storage, hence the index instead of iterators.
    for (std::size_t i = 0; i < members.size(); ++i) grow(*members[i]);
    // The landing cell is not in members, so the effect of a clearer shot has to be started here.
    if (BubbleKinds::IsExtendibleBubbleType(shotKind)) {
        ForEachEffectCell(landing->GetCell(), shotKind, add);
    }
    // Bubbles caught by an effect are not passed to grow, so a red one hit by a row clearer does
    // not pull in its red neighbours. Clearers among them do chain: a shot touching an "h" at
    // (3,5) clears that row, and a "bomb" at (3,8) then adds its hexagon. The marks admit each
    // bubble once, so the loop ends.
    for (std::size_t i = 0; i < members.size(); ++i) {
        const Bubble& member = *members[i];
        if (member.extendible) {
            ForEachEffectCell(member.GetCell(), member.bubbleType, add);
        }
    }
    std::vector<int> group{placeholderId};
    group.reserve(members.size() + 1);
    for (const Bubble* member : members) {
        if (!BubbleKinds::IsMegaRelated(member->bubbleType)) group.push_back(member->id);
    }
    return group;
}

std::vector<int> BubbleGrid::GroupByExtendibles(const std::vector<int>& input) const {
    std::vector<int> ids(input);
    RemoveDuplicates(ids);
    std::vector<int> plain;
    std::vector<int> extendible;
    for (int id : ids) {
        const Bubble* bubble = GetBubbleById(id);
        // Ids that are not real bubbles, such as the landing placeholder, count as plain and so
        // stay in the front part.
        const bool special = bubble && BubbleKinds::IsExtendibleBubbleType(bubble->bubbleType);
        (special ? extendible : plain).push_back(id);
    }
    std::unordered_set<int> plainLeft(plain.begin(), plain.end());
    std::vector<int> ordered;
    for (int id : extendible) {
        ordered.push_back(id);
        const Bubble* bubble = GetBubbleById(id);
        for (int reached : CollectExtendedBubbles(id, bubble->GetCell(), bubble->bubbleType)) {
            const Bubble* other = GetBubbleById(reached);
            // The collected list begins with the clearer itself, already pushed above. Other
            // clearers are skipped as well, since those in the input get their own turn in the
            // outer loop.
            if (!other || BubbleKinds::IsExtendibleBubbleType(other->bubbleType)) continue;
            plainLeft.erase(reached);
            ordered.push_back(reached);
        }
    }
    std::vector<int> result;
    for (int id : plain) {
        if (plainLeft.contains(id)) result.push_back(id);
    }
    result.insert(result.end(), ordered.begin(), ordered.end());
    // A bubble reached by two clearers stays behind the first. With plain 1 and 3, clearers 2 and
    // 4, and 3 reached by both, ordered is 2, 3, 4, 3 and the result 1, 2, 3, 4.
    RemoveDuplicates(result);
    return result;
}

std::vector<std::vector<int>> BubbleGrid::FindIslands() const {
    // One pass over the bubbles in id order, each group grown once through marked cells:
    // the same groups, in the same order, as growing them one by one from what remains.
    std::vector<char> seen(cellIds_.size(), 0);
    std::vector<std::vector<int>> islands;
    std::vector<const Bubble*> group;
    for (const auto& [id, start] : bubbles_) {
        if (seen[start.row * cols_ + start.col]) continue;
        seen[start.row * cols_ + start.col] = 1;
        group.assign(1, &start);
        // Touching row 0 only sets this flag and does not stop the growth. The whole group must be
        // marked as seen, or its remaining bubbles would later start a group of their own and pass
        // for an island. Kinds play no part: any two neighbouring bubbles hold each other.
        bool reached = start.row == 0;
        for (std::size_t i = 0; i < group.size(); ++i) {
            const Bubble& current = *group[i];
            for (int direction : allDirections) {
                const std::optional<Cell> next = current.GetCell().GetNearby(direction);
                if (!next || !IsCellValid(*next)) continue;
                const Bubble* other = cellBubbles_[next->row * cols_ + next->col];
                if (!other || seen[next->row * cols_ + next->col]) continue;
                seen[next->row * cols_ + next->col] = 1;
                if (other->row == 0) reached = true;
                group.push_back(other);
            }
        }
        if (reached) continue;
        std::vector<int>& island = islands.emplace_back();
        island.reserve(group.size());
        for (const Bubble* bubble : group) island.push_back(bubble->id);
    }
    return islands;
}
