// The games that report to the server, by the code their request lines end with.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace GameCodes {

// "G2" (pillar game), "G3" (bubble shooter), "G4" (space shooter).
const std::vector<std::string>& All();
bool IsGameCode(std::string_view code);
// "Space shooter" for "G4"; the code itself for anything else.
std::string GameName(std::string_view code);

}  // namespace GameCodes
