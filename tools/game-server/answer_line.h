// The answer to one report: the player's pending commands, oldest first, as far as they fit in
// one line. The app refuses an answer that names a command twice and keeps only the last of
// two notices, so the line stops before the first command whose kind it already holds (the two
// notice kinds count as one); the rest wait for the player's next report, still in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/game-server/player_command.h"

struct AnswerLine {
    // "OK" when nothing is pending.
    std::string line;
    // The commands the line carries.
    std::vector<std::int64_t> commandIds;

    static inline const std::string NOTHING_TO_DO = "OK";

    static AnswerLine For(const std::vector<PlayerCommand>& pending);
};
