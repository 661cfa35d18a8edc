// The server's log: one line per event on stderr, "2026-12-24T23:59:01Z info: ...", safe
// from any thread. Nothing a player sent is logged beyond short, cleaned excerpts.
#pragma once

#include <string>
#include <string_view>

namespace ServerLog {

void Info(const std::string& message);
void Error(const std::string& message);
// At most `max` characters of `text`, control characters and non-ASCII shown as "?".
std::string Excerpt(std::string_view text, std::size_t max = 60);
// Silences Info (tests and benchmarks keep their output short).
void SetQuiet(bool quiet);

}  // namespace ServerLog
