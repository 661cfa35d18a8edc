// One play report as the server stores it: when it arrived, from which game, the header line
// with its tokens, the message code and its data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct ReportHeader {
    // False when the line does not have the shape the games send; the tokens are then empty
    // and only the raw line is kept.
    bool parsed = false;
    std::string version;
    std::optional<std::int64_t> runCounter;
    std::string userName;
    std::optional<std::int64_t> level;
    std::optional<std::int64_t> diamonds;
    std::optional<std::int64_t> highestLevelWon;
    std::string culture;

    // Tokens by single blanks: "Version" v "Count" run user level "0" diamonds, then for the
    // shooters highest "0" levelCount culture "GamePlayN", for the pillar game (G2) "1" highest
    // levelCount culture and a closing blank. A user name holding blanks is taken whole: the
    // tokens around it are counted from both ends.
    static ReportHeader Parse(std::string_view game, std::string_view line);
};

struct Report {
    std::int64_t id = 0;
    std::int64_t receivedAtMs = 0;
    std::string game;
    std::string header;
    ReportHeader tokens;
    std::string messageCode;
    std::string data;
};
