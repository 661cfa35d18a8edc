/*
 * Sends each message to the installed sink, or to stderr when there is none and quiet mode is off.
 * One mutex guards the sink, the quiet flag and the output.
 */
#include "engine/core/debug_log.h"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {
// Built on first use, so logging works even during static initialisation.
std::mutex& LogMutex() {
    static std::mutex m;
    return m;
}
DebugLog::Sink& CurrentSink() {
    static DebugLog::Sink sink;
    return sink;
}
bool quietMode = false;
}  // namespace

void DebugLog::Log(std::string_view message) {
    std::lock_guard lock(LogMutex());
    const std::string line(message);
    if (CurrentSink()) {
        CurrentSink()(line);
    } else if (!quietMode) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

DebugLog::Sink DebugLog::SetSink(Sink sink) {
    std::lock_guard lock(LogMutex());
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void DebugLog::SetQuiet(bool quiet) {
    std::lock_guard lock(LogMutex());
    quietMode = quiet;
}

}  // namespace engine
