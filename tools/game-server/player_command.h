// A command an operator queued for players: one command of the answer line ("NotifyAndContinue",
// "NotifyAndExit", "UpdateParameters", "AddLevels") with its value, for one player, for every
// player of one game, or for one player in one game.
#pragma once

#include <cstdint>
#include <string>

struct PlayerCommand {
    std::int64_t id = 0;
    std::int64_t createdAtMs = 0;
    // "" for any game.
    std::string game;
    // "" for every player of `game`.
    std::string userName;
    std::string name;
    std::string value;
    // Players it has reached so far.
    std::int64_t deliveries = 0;

    static inline const std::string NOTIFY_AND_CONTINUE = "NotifyAndContinue";
    static inline const std::string NOTIFY_AND_EXIT = "NotifyAndExit";
    static inline const std::string UPDATE_PARAMETERS = "UpdateParameters";
    static inline const std::string ADD_LEVELS = "AddLevels";

    bool ForEveryPlayer() const { return userName.empty(); }
};
