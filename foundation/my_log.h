// The app's log file: one time-stamped line per message, echoed to the engine's debug log.
// When the file grows past its cap it keeps only its second half. A message longer than
// MAX_MESSAGE_BYTES is cut (with a marker), so one line can never blow the cap. Safe to call
// from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

class MyLog {
public:
    // An empty name logs to "log.txt" in the app folder.
    explicit MyLog(std::string fileName = "");

    void Log(const std::string& msg);

    const std::string fileName;
    static constexpr std::int32_t fileLength = 2097152;
    static constexpr std::size_t MAX_MESSAGE_BYTES = 8192;
    static inline const std::string CUT_MARKER = "... [cut: ";

    // The message as it is logged: whole, or its first MAX_MESSAGE_BYTES (never splitting a
    // character) followed by CUT_MARKER and its full size.
    static std::string Capped(const std::string& msg);

private:
    std::mutex mutex_;
};
