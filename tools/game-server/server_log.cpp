/*
 * Writes log lines to stderr, each stamped with the time in UTC. Info and Error both go through
 * Write, where one mutex keeps lines from different threads apart; the quiet flag is atomic and is
 * checked before that, for Info only.
 */
#include "tools/game-server/server_log.h"

#include <atomic>
#include <ctime>
#include <iostream>
#include <mutex>

namespace {

// Created at first use, so logging works even from the constructor of another static object.
std::mutex& LogMutex() {
    static std::mutex mutex;
    return mutex;
}

std::atomic<bool>& Quiet() {
    static std::atomic<bool> quiet{false};
    return quiet;
}

void Write(const char* level, const std::string& message) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::lock_guard lock(LogMutex());
    std::cerr << stamp << ' ' << level << ": " << message << '\n';
}

}  // namespace

namespace ServerLog {

void Info(const std::string& message) {
    if (!Quiet()) Write("info", message);
}

void Error(const std::string& message) { Write("error", message); }

std::string Excerpt(std::string_view text, std::size_t max) {
    std::string out;
    for (char c : text.substr(0, max)) {
        const auto byte = static_cast<unsigned char>(c);
        out.push_back(byte < 0x20 || byte >= 0x7F ? '?' : c);
    }
    if (text.size() > max) out += "...";
    return out;
}

void SetQuiet(bool quiet) { Quiet() = quiet; }

}  // namespace ServerLog
