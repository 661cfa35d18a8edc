/*
 * Keeps the closed set of game codes and their display names. A new game needs an entry both in
 * All() and in GameName(), which otherwise returns the bare code.
 */
#include "tools/game-server/game_codes.h"

#include <algorithm>

namespace GameCodes {

const std::vector<std::string>& All() {
    static const std::vector<std::string> codes = {"G2", "G3", "G4"};
    return codes;
}

bool IsGameCode(std::string_view code) {
    return std::find(All().begin(), All().end(), code) != All().end();
}

std::string GameName(std::string_view code) {
    if (code == "G2") return "Pillar game";
    if (code == "G3") return "Bubble shooter";
    if (code == "G4") return "Space shooter";
    return std::string(code);
}

}  // namespace GameCodes
