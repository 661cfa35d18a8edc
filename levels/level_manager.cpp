// The level table: parsing of level lines, the extra-levels file and the class-wide table.
// Readers copy the table pointer under a short lock and keep that snapshot; rebuilds and the
// read-modify-write of the extra-levels file are serialised by a second lock, so two report
// threads adding levels at once lose neither batch.
#include "levels/level_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>  // for std::snprintf
#include <mutex>
#include <optional>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/platform.h"
#include "engine/core/resources.h"
#include "foundation/app_settings.h"
#include "foundation/atomic_file.h"
#include "foundation/utils.h"
#include "levels/admin_levels.h"

namespace {

// Trim does not count this mark as white space, so DropBom has to take it off before the text is
// decoded or split into lines.
constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";
// The carriage return is in the set, so lines ending in CR LF parse like those ending in LF alone.
constexpr std::string_view WHITE_SPACE = " \t\r\n\v\f";
// Shorter trimmed lines are blank lines, not levels.
constexpr std::size_t MIN_LEVEL_LINE = 5;

// Lock order: rebuildMutex first, then pointerMutex, as Publish takes the second while a rebuild
// holds the first. Taking them the other way round could deadlock.
struct TableStore {
    std::mutex pointerMutex;
    std::shared_ptr<const LevelManager::Table> table;
    // Held for a whole rebuild and for every change of the extra-levels file.
    std::mutex rebuildMutex;
};

// A local static is built on first use and under the language's own lock, so the first callers may
// come from several threads.
TableStore& Store() {
    static TableStore store;
    return store;
}

// Passing nullptr puts the class back into the unloaded state.
void Publish(std::shared_ptr<const LevelManager::Table> table) {
    TableStore& store = Store();
    {
        std::lock_guard lock(store.pointerMutex);
        // Swapping leaves the old table in the parameter, which dies on return. An assignment
        // could free thousands of cell strings while readers wait for the lock.
        store.table.swap(table);
    }
    // The old table (if no reader holds it) is freed here, outside the readers' lock.
}

// The result is a view into the caller's text and lives no longer than that text. Blank or empty
// input gives an empty view.
std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(WHITE_SPACE);
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(WHITE_SPACE);
    return text.substr(first, last - first + 1);
}

std::string_view DropBom(std::string_view text) {
    if (text.starts_with(UTF8_BOM)) text.remove_prefix(UTF8_BOM.size());
    return text;
}

// Calls `piece` for every piece of `text` between separators; empty pieces included.
template <class Fn>
void ForEachPiece(std::string_view text, char separator, Fn&& piece) {
    // "a||b" gives "a", "" and "b"; an empty text gives one empty piece, so `piece` runs at least
    // once.
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            piece(text.substr(start));
            return;
        }
        piece(text.substr(start, end - start));
        // After a separator at the very end, start equals the text's size; find and substr both
        // accept that, and the last piece is empty.
        start = end + 1;
    }
}

std::string ExtraLevelsPath() {
    return Utils::GetLocalAppFolder() + LevelManager::EXTRA_LEVELS_FILE;
}

// The decoded extra levels: "" when the file is missing, nothing when it exists but cannot
// be read (then it must not be overwritten). An encoded file that does not decode is moved
// aside, so that the player's levels are kept for a look and the table goes on without them.
std::optional<std::string> ReadExtraLevelsFile() {
    const std::string path = ExtraLevelsPath();
    AtomicFile::ReadResult read = AtomicFile::Read(path);
    if (read.status == AtomicFile::ReadResult::Status::MISSING) return std::string();
    if (read.status == AtomicFile::ReadResult::Status::FAILED) {
        Utils::Log("Cannot read the extra levels " + path + ": " + read.error);
        return std::nullopt;
    }
    try {
        return Utils::Decrypt(std::string(DropBom(read.bytes)));
    } catch (const Utils::FormatError& error) {
        std::string moveError;
        const std::string movedTo = AtomicFile::MoveAside(path, "corrupt", moveError);
        // The undecodable file is still in its place, so the result is nothing and AddLevels
        // leaves it alone. After a successful move the path is free, and the empty text lets
        // AddLevels begin a new file.
        if (movedTo.empty()) {
            Utils::Log("The extra levels " + path + " do not decode (" + error.what() +
                       ") and cannot be moved aside: " + moveError);
            return std::nullopt;
        }
        Utils::Log("The extra levels " + path + " do not decode (" + error.what() + "); kept as " +
                   movedTo);
        return std::string();
    }
}

// Replaces the whole file, so an append has to pass the old text too. The callers hold
// rebuildMutex.
bool WriteExtraLevelsFile(const std::string& levels) {
    const std::string path = ExtraLevelsPath();
    const std::string bytes = Utils::IsSuperUser() ? levels : Utils::Encrypt(levels);
    std::string error;
    if (AtomicFile::Write(path, bytes, error)) return true;
    Utils::Log("Cannot write the extra levels " + path + ": " + error);
    return false;
}

// Every table load stores its size; skipping an unchanged value saves a settings rewrite on
// each rebuild.
void StoreLevelCount(int count) {
    if (AppSettings::GetValue("LevelCount") == std::to_string(count)) return;
    Utils::SetLevelCount(count);
}

// Parsed once, into 4 rows of 9 cells. It is static, so GetLevelDef can hand out a pointer to it
// that owns nothing.
const LevelManager::LevelDef& FallbackLevel() {
    static const LevelManager::LevelDef level = [] {
        LevelManager::LevelDef def;
        def.FromString(
            "1~Basic~#^r^r^b^b^g^g^o^o|r^r^b^b^b^g^g^o^o|#^r^r^b^b^g^g^o^o|r^r^b^b^b^g^g^o^o");
        return def;
    }();
    return level;
}

}  // namespace

// ---- LevelDef ----

void LevelManager::LevelDef::Set(int levelNum, const std::string& levelType, int rows, int cols) {
    // The parameters hide the members of the same name, so from here on this-> matters: the grid
    // must be sized by the clamped values, not by a negative argument.
    this->levelNum = levelNum;
    this->levelType = levelType;
    this->rows = std::max(rows, 0);
    this->cols = std::max(cols, 0);
    // Three rows of four cells become "#^-^-^-", "-^-^-^-" and "#^-^-^-": the marker replaces the
    // first cell of rows 0 and 2 and adds none.
    cells.assign(this->rows, std::vector<std::string>(this->cols, "-"));
    for (int row = 0; row < this->rows; row += 2) {
        if (this->cols > 0) cells[row][0] = "#";
    }
}

// Level 7 with a fresh 2 x 2 grid gives "7~Basic~#^-|-^-". Without rows the text ends after the
// second "~", and FromString refuses it.
std::string LevelManager::LevelDef::ToString() const {
    return std::to_string(levelNum) + div1 + levelType + div1 + ToStringCells();
}

std::string LevelManager::LevelDef::ToStringCells() const {
    std::string text;
    for (std::size_t row = 0; row < cells.size(); ++row) {
        if (row > 0) text += div2;
        for (std::size_t col = 0; col < cells[row].size(); ++col) {
            if (col > 0) text += div3;
            text += cells[row][col];
        }
    }
    return text;
}

bool LevelManager::LevelDef::FromString(const std::string& input) {
    const std::string_view text = input;
    const std::size_t first = text.find(div1);
    if (first == std::string_view::npos) return false;
    const std::size_t second = text.find(div1, first + 1);
    if (second == std::string_view::npos) return false;
    const std::size_t third = text.find(div1, second + 1);
    // In "20~Basic~#^b|b^b~x" the separators stand at 2, 8 and 16, so the grid starts at 9 and is
    // 16 - 8 - 1 = 7 characters long.
    const std::string_view grid = text.substr(
        second + 1, third == std::string_view::npos ? std::string_view::npos : third - second - 1);
    if (grid.empty()) return false;
    // The number goes into a local first: members are assigned only after the last check, which
    // keeps the definition unchanged on failure.
    int number = 0;
    try {
        number = Utils::Str2Int(std::string(text.substr(0, first)));
    } catch (const Utils::FormatError&) {
        return false;
    }
    levelNum = number;
    levelType = std::string(text.substr(first + 1, second - first - 1));
    FromStringCells(std::string(grid));
    return true;
}

void LevelManager::LevelDef::FromStringCells(const std::string& input) {
    cells.clear();
    cells.reserve(std::count(input.begin(), input.end(), div2) + 1);
    ForEachPiece(input, div2, [this](std::string_view rowText) {
        // The reference stays valid while the row is filled, because cells grows only when the
        // next row begins.
        std::vector<std::string>& row = cells.emplace_back();
        row.reserve(std::count(rowText.begin(), rowText.end(), div3) + 1);
        ForEachPiece(rowText, div3, [&row](std::string_view cell) { row.emplace_back(cell); });
    });
    rows = static_cast<int>(cells.size());
    // front() needs at least one row, and ForEachPiece delivers one even for empty input: one row
    // with one empty cell. "#^r|r^b^b" gives rows 2 and cols 2, although row 1 holds three cells.
    cols = static_cast<int>(cells.front().size());
}

int LevelManager::LevelDef::GetNumBalls() const {
    const float factor = AppSettings::GetValueFloat("NumBallsFactor", 0.75f);
    const int minNumBalls = AppSettings::GetValueInt("MinNumBalls", 70);
    // The factor is a server parameter: keep the conversion to int defined whatever it holds.
    float balls = static_cast<float>(rows * cols) * factor;
    // clamp would let NaN through, since its comparisons with NaN are false, so NaN is replaced
    // first. The bounds of one thousand million fit an int with room for the 70 added below.
    if (std::isnan(balls)) balls = 0;
    balls = std::clamp(balls, -1.0e9f, 1.0e9f);
    int n = static_cast<int>(balls);
    // Rounds down to a multiple of 35 and adds 70. A 25 x 19 grid at 0.75 gives 356, then 10 * 35
    // + 70 = 420 balls; a 5 x 5 grid gives 18, then 70.
    n = (n / 35) * 35 + 70;
    return std::max(n, minNumBalls);
}

// ---- LevelManager ----

LevelManager::LevelManager() {
    for (int slot = 0; slot < ADMIN_LEVEL_SLOTS; ++slot) {
        // Slot 0 belongs to level 1. Levels without a picture leave an empty string, which
        // LoadLevelsLocked takes as "use the shipped line".
        adminLevels[slot] = AdminLevelText(slot + 1);
    }
}

std::shared_ptr<const LevelManager::LevelDef> LevelManager::GetLevelDef(int level) {
    std::shared_ptr<const Table> table = GetLevelDefs();
    if (!table) {
        // Two threads may both get here; they then build one after the other, and the later table
        // replaces the earlier. If the resource is missing the table stays null, and the next call
        // tries again.
        LoadLevels();
        table = GetLevelDefs();
    }
    if (!table || table->empty()) {
        Utils::Log("The level table is empty; level " + std::to_string(level) +
                   " plays the built-in fallback level");
        // An empty owner with a non-null pointer: nothing is counted or freed, yet the caller can
        // use it like any other entry.
        return std::shared_ptr<const LevelDef>(std::shared_ptr<void>(), &FallbackLevel());
    }
    const int last = static_cast<int>(table->size()) - 1;
    // With 30 entries, level 1 gives index 0, level 0 also gives 0, and level 99 gives 29.
    const int index = std::clamp(level - 1, 0, last);
    // Shares ownership of the whole table, so the entry outlives any rebuild.
    return std::shared_ptr<const LevelDef>(table, &(*table)[index]);
}

void LevelManager::LoadLevels() {
    std::lock_guard lock(Store().rebuildMutex);
    LoadLevelsLocked();
}

// The caller must hold rebuildMutex. The mutex is not recursive, so AddLevels, which already holds
// it, calls this method instead of LoadLevels. Without the resource, an ordinary run keeps the
// table it had.
void LevelManager::LoadLevelsLocked() {
    const bool superUser = Utils::IsSuperUser();
    const std::optional<std::string> resource = engine::Resources::LoadText(LEVELS_RESOURCE);
    if (!resource) {
        if (superUser) {
            BuildDeveloperLevels();
        } else {
            Utils::Log("The level resource \"" + LEVELS_RESOURCE +
                       "\" is missing; the level table stays unloaded");
        }
        return;
    }
    // The line feed in between keeps the first extra level from joining a last resource line that
    // has no line end. Unreadable extra levels count as none, so the shipped ones still load.
    const std::string text =
        std::string(DropBom(*resource)) + "\n" + ReadExtraLevelsFile().value_or("");

    auto table = std::make_shared<Table>();
    int lineIndex = 0;
    int dropped = 0;
    ForEachPiece(text, '\n', [&](std::string_view rawLine) {
        const std::string_view line = Trim(rawLine);
        if (line.size() < MIN_LEVEL_LINE) return;
        // Counts non-blank lines, whether or not they parse. An admin text replaces such a line
        // and never adds one: slot 19 needs a twentieth line to stand in for.
        const int index = lineIndex++;
        const bool useAdmin = superUser && index < ADMIN_LEVEL_SLOTS && !adminLevels[index].empty();
        LevelDef def;
        if (def.FromString(useAdmin ? adminLevels[index] : std::string(line))) {
            table->push_back(std::move(def));
        } else {
            ++dropped;
        }
    });
    // Taken before the move below, which leaves `table` null.
    const int count = static_cast<int>(table->size());
    Publish(std::move(table));
    if (dropped > 0) {
        Utils::Log("Level table: " + std::to_string(dropped) +
                   " level line(s) did not parse and were dropped");
    }
    StoreLevelCount(count);
}

// Fills the table with empty grids, small ones first, and writes them out as a level file. The
// caller holds rebuildMutex.
void LevelManager::BuildDeveloperLevels() {
    struct SizeSet {
        std::map<std::string, RowsCols> sizes;
        int perSize;
    };
    const SizeSet sets[] = {{GetRowsColsPermutations(7, 17, 7, 17), 12},
                            {GetRowsColsPermutations(8, 15, 8, 15), 20},
                            {GetRowsColsPermutations(7, 17, 7, 17), 12}};
    std::vector<std::vector<RowsCols>> lists;
    std::size_t available = 0;
    for (const SizeSet& set : sets) {
        std::vector<RowsCols>& list = lists.emplace_back();
        for (const auto& [key, size] : set.sizes) list.insert(list.end(), set.perSize, size);
        available += list.size();
    }
    // Cuts the total to a multiple of 25. The sets hold 85, 49 and 85 sizes, so 1020 + 980 + 1020
    // = 3020 levels are available and 3000 are made.
    const std::size_t total = available / 25 * 25;

    auto table = std::make_shared<Table>();
    std::string text;
    for (std::size_t turn = 0; table->size() < total; ++turn) {
        for (const std::vector<RowsCols>& list : lists) {
            // Each turn takes one level from every list that still has one, so the sizes mix: the
            // first three are 7 x 7, 8 x 8 and 7 x 7. The total is tested here as well, because it
            // can be reached in the middle of a turn.
            if (turn >= list.size() || table->size() >= total) continue;
            LevelDef def;
            // A size alone would write a line without a grid, which no loader accepts.
            def.Set(static_cast<int>(table->size()) + 1, "Basic", list[turn].rows, list[turn].cols);
            text += def.ToString() + "\n";
            table->push_back(std::move(def));
        }
    }

    std::string path = engine::Engine::Current().GetPlatform().DataPath();
    if (!path.empty() && path.back() != '/') path += '/';
    path += LEVELS_RESOURCE + ".txt";
    std::string error;
    // A failed write is only logged; the table is still published, so this run has its levels.
    if (!AtomicFile::Write(path, text, error)) {
        Utils::Log("Cannot write the developer levels " + path + ": " + error);
    }
    const int count = static_cast<int>(table->size());
    Publish(std::move(table));
    StoreLevelCount(count);
}

std::string LevelManager::ReadAllExtraLevels() {
    // A read may move a corrupt file aside, which must not race a rewrite.
    std::lock_guard lock(Store().rebuildMutex);
    return ReadExtraLevelsFile().value_or("");
}

void LevelManager::WriteAllExtraLevels(const std::string& levels) {
    std::lock_guard lock(Store().rebuildMutex);
    // Only the file changes; the table shows the new text after the next LoadLevels.
    WriteExtraLevelsFile(levels);
}

void LevelManager::AddLevels(const std::string& levelsText) {
    // Held from the read to the reload, so no other thread can append between reading the old text
    // and writing the longer one.
    std::lock_guard lock(Store().rebuildMutex);
    const std::optional<std::string> existing = ReadExtraLevelsFile();
    if (existing) {
        // The line feed ends an old last line that lacks one. Where it makes a blank line instead,
        // the loader skips it.
        WriteExtraLevelsFile(*existing + "\n" + levelsText);
    } else {
        Utils::Log("The extra levels cannot be read, so the new levels are not stored");
    }
    LoadLevelsLocked();
}

int LevelManager::LevelCount() {
    const std::shared_ptr<const Table> table = GetLevelDefs();
    return table ? static_cast<int>(table->size()) : -1;
}

std::map<std::string, LevelManager::RowsCols> LevelManager::GetRowsColsPermutations(int rowMin,
                                                                                    int rowMax,
                                                                                    int colMin,
                                                                                    int colMax) {
    std::map<std::string, RowsCols> sizes;
    for (int rows = rowMin; rows <= rowMax; ++rows) {
        for (int cols = colMin; cols <= colMax; ++cols) {
            // Leaves out grids more than two rows taller than wide: 9 x 7 stays, 10 x 7 goes.
            if (cols + 2 < rows) continue;
            char key[48];
            // The leading zeros make text order equal number order up to 9999 cells. Equal
            // products are ordered by the text of rows, so "0120 10 12" comes before "0120 8 15".
            // Rows and cols in the key keep such sizes apart.
            std::snprintf(key, sizeof key, "%04d %d %d", rows * cols, rows, cols);
            sizes[key] = RowsCols{rows, cols};
        }
    }
    return sizes;
}

std::shared_ptr<const LevelManager::Table> LevelManager::GetLevelDefs() {
    TableStore& store = Store();
    std::lock_guard lock(store.pointerMutex);
    // The copy is made under the lock, so a swap in Publish cannot change the pointer halfway;
    // from then on the caller's copy keeps the table alive.
    return store.table;
}

void LevelManager::ResetForTests() {
    // Waits for a running rebuild, which would otherwise publish its table after the reset.
    std::lock_guard lock(Store().rebuildMutex);
    Publish(nullptr);
}
