// Groups are grown breadth first in direction order, so the popping order is the same on every
// run. Membership while growing is a mark per cell rather than a search of the list: the
// board can hold several hundred bubbles and the group is recomputed whenever the aim moves.
#include "bubbles/bubble_grid.h"

#include <algorithm>
#include <unordered_set>

#include "bubbles/bubble_kinds.h"

using Cell = BubbleGrid::Cell;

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

BubbleGrid::BubbleGrid(int levelRows, int numCols)
    : rows_(std::max(levelRows, 0) + SPARE_ROWS),
      cols_(std::max(numCols, 0)),
      cellIds_(static_cast<std::size_t>(rows_ * cols_), NO_ID),
      placeholderIds_(static_cast<std::size_t>(rows_ * cols_), NO_ID) {}

bool BubbleGrid::IsRowColValid(int row, int col) const {
    return row >= 0 && row < rows_ && col >= 0 && col < cols_;
}

std::vector<Cell> BubbleGrid::GetSurroundingCells(int row, int col) {
    std::vector<Cell> cells;
    cells.reserve(6);
    for (int direction : allDirections) cells.push_back(*Cell{row, col}.GetNearby(direction));
    return cells;
}

bool BubbleGrid::AddBubble(int id, int row, int col, const std::string& bubbleType, bool locked) {
    if (!IsRowColValid(row, col) || (IsRightRow(row) && col == 0)) return false;
    if (id == NO_ID || IdAt(cellIds_, row, col) != NO_ID || GetAnyById(id)) return false;
    IdAt(cellIds_, row, col) = id;
    bubbles_[id] = Bubble{id, row, col, bubbleType, locked, false};
    return true;
}

bool BubbleGrid::RemoveBubble(int id) {
    const auto found = bubbles_.find(id);
    if (found == bubbles_.end()) return false;
    IdAt(cellIds_, found->second.row, found->second.col) = NO_ID;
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
    return GetBubbleById(IdAt(cellIds_, row, col));
}

const BubbleGrid::Bubble* BubbleGrid::GetAnyById(int id) const {
    if (const Bubble* bubble = GetBubbleById(id)) return bubble;
    const auto found = placeholders_.find(id);
    return found == placeholders_.end() ? nullptr : &found->second;
}

bool BubbleGrid::HasBubblesOnlyAtFirstRows() const {
    return std::all_of(bubbles_.begin(), bubbles_.end(),
                       [](const auto& entry) { return entry.second.row < 2; });
}

std::vector<std::string> BubbleGrid::GetColorsInScene() const {
    std::vector<std::string> present;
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
    if (!IsRowColValid(row, col) || IdAt(placeholderIds_, row, col) != NO_ID) return;
    IdAt(placeholderIds_, row, col) = id;
    placeholders_[id] = Bubble{id, row, col, BubbleKinds::PLACEHOLDER, false, true};
}

const BubbleGrid::Bubble* BubbleGrid::GetPlaceholderByRowCol(int row, int col) const {
    if (!IsRowColValid(row, col)) return nullptr;
    const auto found = placeholders_.find(IdAt(placeholderIds_, row, col));
    return found == placeholders_.end() ? nullptr : &found->second;
}

// ---- Matching ----

bool BubbleGrid::IsValidNeighbor(const std::string& bubbleType, const Bubble* neighbor) {
    if (!neighbor) return false;
    if (bubbleType.empty()) return true;
    const bool extendible = BubbleKinds::IsExtendibleBubbleType(neighbor->bubbleType);
    if (BubbleKinds::IsColor(bubbleType)) return neighbor->bubbleType == bubbleType || extendible;
    if (BubbleKinds::IsExtendibleBubbleType(bubbleType)) return extendible;
    return false;
}

std::vector<const BubbleGrid::Bubble*> BubbleGrid::GetSurroundingNeighbors(
    const Bubble& bubble, const std::string& bubbleType) const {
    std::vector<const Bubble*> neighbors;
    for (const Cell& around : GetSurroundingCells(bubble.row, bubble.col)) {
        const Bubble* other = GetBubbleByCell(around);
        if (IsValidNeighbor(bubbleType, other)) neighbors.push_back(other);
    }
    return neighbors;
}

bool BubbleGrid::FindSingleIsland(int id, std::map<int, bool>* remaining, std::vector<int>& island,
                                  const std::string& bubbleType) const {
    island.clear();
    const Bubble* start = GetAnyById(id);
    if (!start) return false;
    std::vector<char> inIsland(cellIds_.size(), 0);
    inIsland[start->row * cols_ + start->col] = 1;
    island.push_back(id);
    bool reached = start->row == 0;
    for (std::size_t i = 0; i < island.size(); ++i) {
        const Bubble* current = GetAnyById(island[i]);
        for (const Bubble* neighbor : GetSurroundingNeighbors(*current, bubbleType)) {
            if (remaining) remaining->erase(neighbor->id);
            if (neighbor->row == 0) reached = true;
            char& mark = inIsland[neighbor->row * cols_ + neighbor->col];
            if (!mark) {
                mark = 1;
                island.push_back(neighbor->id);
            }
        }
    }
    return reached;
}

// ---- Effects ----

void BubbleGrid::CollectRowByDirection(int selfId, const Cell& start, std::vector<int>& list,
                                       int direction) const {
    list.push_back(selfId);
    Cell current = start;
    while (IsCellValid(current)) {
        const std::optional<Cell> next = current.GetNearby(direction);
        if (!next) return;
        current = *next;
        if (const Bubble* bubble = GetBubbleByCell(current)) list.push_back(bubble->id);
    }
}

std::vector<Cell> BubbleGrid::CollectCellsInCircle(const Cell& center, int radius) {
    std::vector<Cell> cells;
    for (int col = center.col - radius; col <= center.col + radius; ++col) {
        cells.push_back({center.row, col});
    }
    for (int upward : {NEARBY_UP_LEFT, NEARBY_DOWN_LEFT}) {
        Cell start{center.row, center.col + radius};
        for (int k = 1; k <= radius; ++k) {
            start = *start.GetNearby(upward);
            for (int i = 0; i < 2 * radius + 1 - k; ++i)
                cells.push_back({start.row, start.col - i});
        }
    }
    return cells;
}

std::vector<int> BubbleGrid::CollectExtendedBubbles(int selfId, const Cell& cell,
                                                    const std::string& kind) const {
    std::vector<int> list;
    if (kind == "h") {
        CollectRowByDirection(selfId, cell, list, NEARBY_SAMEROW_LEFT);
        CollectRowByDirection(selfId, cell, list, NEARBY_SAMEROW_RIGHT);
    } else if (kind == "dr") {
        CollectRowByDirection(selfId, cell, list, NEARBY_UP_RIGHT);
        CollectRowByDirection(selfId, cell, list, NEARBY_DOWN_LEFT);
    } else if (kind == "dl") {
        CollectRowByDirection(selfId, cell, list, NEARBY_UP_LEFT);
        CollectRowByDirection(selfId, cell, list, NEARBY_DOWN_RIGHT);
    } else if (kind == "bomb") {
        list.push_back(selfId);
        for (const Cell& around : CollectCellsInCircle(cell, BombRadius())) {
            if (const Bubble* bubble = GetBubbleByCell(around)) list.push_back(bubble->id);
        }
    }
    return list;
}

void BubbleGrid::RemoveDuplicates(std::vector<int>& ids) {
    std::unordered_set<int> seen;
    seen.reserve(ids.size() * 2);
    std::erase_if(ids, [&](int id) { return !seen.insert(id).second; });
}

void BubbleGrid::ExtendBubbleList(std::vector<int>& ids) const {
    std::unordered_set<int> expanded;
    std::vector<int> collected;
    std::vector<int> open(ids);
    while (!open.empty()) {
        const int id = open.back();
        open.pop_back();
        const Bubble* bubble = GetBubbleById(id);
        if (!bubble || !BubbleKinds::IsExtendibleBubbleType(bubble->bubbleType)) continue;
        if (!expanded.insert(id).second) continue;
        for (int reached : CollectExtendedBubbles(id, bubble->GetCell(), bubble->bubbleType)) {
            collected.push_back(reached);
            open.push_back(reached);
        }
    }
    ids.insert(ids.end(), collected.begin(), collected.end());
    RemoveDuplicates(ids);
}

std::vector<int> BubbleGrid::HighlightGroup(int placeholderId, const std::string& shotKind) const {
    const Bubble* landing = GetAnyById(placeholderId);
    if (!landing) return {};
    std::vector<int> group;
    FindSingleIsland(placeholderId, nullptr, group, shotKind);
    if (BubbleKinds::IsExtendibleBubbleType(shotKind)) {
        const std::vector<int> effect =
            CollectExtendedBubbles(placeholderId, landing->GetCell(), shotKind);
        group.insert(group.end(), effect.begin(), effect.end());
    }
    RemoveDuplicates(group);
    ExtendBubbleList(group);
    std::erase_if(group, [&](int id) {
        const Bubble* bubble = GetBubbleById(id);
        return bubble && BubbleKinds::IsMegaRelated(bubble->bubbleType);
    });
    return group;
}

std::vector<int> BubbleGrid::GroupByExtendibles(const std::vector<int>& input) const {
    std::vector<int> ids(input);
    RemoveDuplicates(ids);
    std::vector<int> plain;
    std::vector<int> extendible;
    for (int id : ids) {
        const Bubble* bubble = GetBubbleById(id);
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
    RemoveDuplicates(result);
    return result;
}

std::vector<std::vector<int>> BubbleGrid::FindIslands() const {
    std::map<int, bool> remaining;
    for (const auto& [id, bubble] : bubbles_) remaining.emplace_hint(remaining.end(), id, true);
    std::vector<std::vector<int>> islands;
    std::vector<int> island;
    while (!remaining.empty()) {
        const int id = remaining.begin()->first;
        remaining.erase(remaining.begin());
        if (!FindSingleIsland(id, &remaining, island, "")) islands.push_back(island);
    }
    return islands;
}
