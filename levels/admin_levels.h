// The five built-in admin levels (20 to 24) that a super-user device plays in place of the
// shipped ones: small pictures in bubble colours, every picture hanging from a background
// that one shot of its colour clears.
#pragma once

#include <string>

// The level text of admin level `level`, or "" when that level has no admin picture.
std::string AdminLevelText(int level);
