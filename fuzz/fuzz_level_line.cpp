// One line of the level table: a line that parses writes back as a line that parses to the
// same level.
#include "fuzz/fuzz_world.h"
#include "levels/level_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = InputText(data, size);
    LevelManager::LevelDef level;
    if (!level.FromString(input)) return 0;
    FUZZ_CHECK(level.rows == static_cast<int>(level.cells.size()));
    FUZZ_CHECK(level.rows > 0 && level.cols == static_cast<int>(level.cells[0].size()));

    const std::string written = level.ToString();
    LevelManager::LevelDef again;
    FUZZ_CHECK(again.FromString(written));
    FUZZ_CHECK(again.levelNum == level.levelNum);
    FUZZ_CHECK(again.levelType == level.levelType);
    FUZZ_CHECK(again.cells == level.cells);
    return 0;
}
