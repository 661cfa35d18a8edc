// Colours are kept as the hash-sign texts the kinds are known by, so a look-up reads like the
// table it comes from.
#include "bubbles/bubble_kinds.h"

#include <map>

#include "foundation/utils.h"

namespace {

// Answers questions about bubble kinds from their text codes. Colour texts and template paths come
// from one table, while the family tests compare the code directly, so a new clearer or plain
// colour needs a table row and an entry in its test. Cell strings go through ParseCell first,
// because look-ups need the bare kind.
struct KindRow {
    const char* color;  // "#RRGGBB", or nullptr for white
    const char* templatePath;
};

const std::map<std::string, KindRow>& Table() {
    // Built on the first call and shared afterwards, so look-ups never copy it.
    static const std::map<std::string, KindRow> table{
        {"g", {"#5BFF35", "BasicBubbles/FlatBubbleGreen"}},
        {"b", {"#35BEFF", "BasicBubbles/FlatBubbleBlue"}},
        {"o", {"#FF7C00", "BasicBubbles/FlatBubbleOrange"}},
        {"p", {"#6824FF", "BasicBubbles/FlatBubblePurple"}},
        {"r", {"#FF2E88", "BasicBubbles/FlatBubbleRed"}},
        {"y", {nullptr, "BasicBubbles/FlatBubbleYellow"}},
        {"h", {nullptr, "FlatBubbleHorizontalSelection"}},
        {"dr", {nullptr, "FlatBubbleDiagonalRightSelection"}},
        {"dl", {nullptr, "FlatBubbleDiagonalLeftSelection"}},
        {"bomb", {nullptr, "FlatBubbleBomb"}},
        {"sticky", {nullptr, "FlatBubbleSticky"}},
        {"mega1", {nullptr, "FlatBubbleMega1"}},
        {"asteroid", {nullptr, "FlatBubbleAsteroid"}},
        {BubbleKinds::PLACEHOLDER, {nullptr, "FlatBubblePlaceholder"}},
    };
    return table;
}

}  // namespace

const std::vector<std::string>& BubbleKinds::ColorFullSet() {
    // The order carries meaning: the level generator draws from the first entries only, so a
    // palette size of 3 means p, b and g.
    static const std::vector<std::string> palette{"p", "b", "g", "r", "o"};
    return palette;
}

bool BubbleKinds::IsKnown(const std::string& code) { return Table().contains(code); }

bool BubbleKinds::IsExtendibleBubbleType(const std::string& code) {
    return code == "h" || code == "dr" || code == "dl" || code == "bomb";
}

bool BubbleKinds::IsMegaRelated(const std::string& code) {
    return code == "sticky" || code.starts_with("mega");
}

bool BubbleKinds::IsColor(const std::string& code) {
    return code == "g" || code == "b" || code == "o" || code == "p" || code == "r" || code == "y";
}

engine::Color BubbleKinds::GetColor(const std::string& code) {
    // Yellow has to be answered before the look-up, since its row has no colour text and would
    // come out white.
    if (code == "y") return {1.0f, 0.92f, 0.016f, 1.0f};
    if (code == "c") return {0.0f, 1.0f, 1.0f, 1.0f};
    if (code == "m") return {1.0f, 0.0f, 1.0f, 1.0f};
    if (code == "gray") return {0.5f, 0.5f, 0.5f, 1.0f};
    const auto found = Table().find(code);
    if (found == Table().end() || !found->second.color) return engine::colors::WHITE;
    return Utils::HexToColor(found->second.color);
}

std::string BubbleKinds::TemplatePath(const std::string& code) {
    const auto found = Table().find(code);
    // Each row needs a path: a null one would be turned into a std::string here.
    return found == Table().end() ? "" : found->second.templatePath;
}

int BubbleKinds::GetPointsPerBallType(const std::string&) { return 100; }

BubbleKinds::CellCode BubbleKinds::ParseCell(const std::string& cell) {
    const std::size_t colon = cell.find(':');
    if (colon == std::string::npos) return {cell, false};
    // "r:locker" gives "r" with a lock; any other text after the first colon is dropped and gives
    // no lock.
    return {cell.substr(0, colon), cell.substr(colon + 1) == "locker"};
}
