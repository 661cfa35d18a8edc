// The space shooter's "dots" resource: a text either reads as dot lists or fails with the
// errors the scene's start guard expects; lists that read can be scaled, mirrored and written.
#include <cmath>
#include <stdexcept>

#include "foundation/utils.h"
#include "fuzz/fuzz_world.h"
#include "space/space_board_measures.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = InputText(data, size);
    SpaceBoardMeasures board;
    board.cellWidth = 1.5f;
    board.cellHeight = 0.75f;
    board.totalWidthUnitsCount = 10;
    board.totalHeightUnitsCount = 24;
    std::vector<SpaceBoardMeasures::Dots> lists;
    try {
        lists = board.DotListsFromText(input);
    } catch (const Utils::FormatError&) {
        return 0;
    } catch (const std::out_of_range&) {
        return 0;
    }
    for (SpaceBoardMeasures::Dots& dots : lists) {
        FUZZ_CHECK(!dots.empty());
        const SpaceBoardMeasures::Dots mirrored = SpaceBoardMeasures::MirrorDots(dots);
        FUZZ_CHECK(mirrored.size() == dots.size());
        board.ScaleDots(dots);
        const std::string text = SpaceBoardMeasures::DotsToString(dots);
        if (dots.size() >= 2) SpaceBoardMeasures::Angle(dots[0], dots[1]);
        FUZZ_CHECK(text.empty() == dots.empty());
    }
    return 0;
}
