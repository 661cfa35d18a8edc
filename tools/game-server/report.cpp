/*
 * Takes a header line apart at its blanks and fills a ReportHeader by position: the tokens before
 * the user name are counted from the front, those after it from the back, and what is left between
 * them is the name. A line that fails one of the shape checks comes back with nothing filled in,
 * while a token that should be a number and is not leaves only its own field empty.
 */
#include "tools/game-server/report.h"

#include <charconv>  // for std::from_chars
#include <vector>

namespace {

// Tokens after the user name, the same count for every game.
constexpr std::size_t TOKENS_AFTER_USER = 8;
constexpr std::size_t TOKENS_BEFORE_USER = 4;

// Empty tokens are kept: two blanks in a row give one between them, and a closing blank gives an
// empty last one, which the G2 check in Parse looks for. The views point into `line`.
std::vector<std::string_view> SplitAtBlanks(std::string_view line) {
    std::vector<std::string_view> tokens;
    std::size_t start = 0;
    while (true) {
        std::size_t blank = line.find(' ', start);
        if (blank == std::string_view::npos) {
            tokens.push_back(line.substr(start));
            return tokens;
        }
        tokens.push_back(line.substr(start, blank - start));
        start = blank + 1;
    }
}

// The whole token must be a number that fits: "12x", "" and an overflowing value all give nothing.
std::optional<std::int64_t> Number(std::string_view token) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc() || end != token.data() + token.size() || token.empty()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

ReportHeader ReportHeader::Parse(std::string_view game, std::string_view line) {
    ReportHeader header;
    const std::vector<std::string_view> tokens = SplitAtBlanks(line);
    if (tokens.size() < TOKENS_BEFORE_USER + 1 + TOKENS_AFTER_USER) return header;
    if (tokens[0] != "Version" || tokens[2] != "Count") return header;
    // With 14 tokens this is 14 - 8 = 6, so the name is tokens 4 and 5, joined again with one
    // blank.
    const std::size_t afterUser = tokens.size() - TOKENS_AFTER_USER;
    const bool pillar = game == "G2";
    if (pillar ? !tokens.back().empty() : tokens.back().rfind("GamePlay", 0) != 0) return header;

    header.parsed = true;
    header.version = std::string(tokens[1]);
    header.runCounter = Number(tokens[3]);
    std::string user;
    for (std::size_t i = TOKENS_BEFORE_USER; i < afterUser; ++i) {
        if (i > TOKENS_BEFORE_USER) user += ' ';
        user += tokens[i];
    }
    header.userName = user;
    header.level = Number(tokens[afterUser]);
    header.diamonds = Number(tokens[afterUser + 2]);
    header.highestLevelWon = Number(tokens[afterUser + (pillar ? 4 : 3)]);
    header.culture = std::string(tokens[afterUser + 6]);
    return header;
}
