// The app's log file: one time-stamped line per message, echoed to the engine's debug log.
// When the file grows past its cap it keeps only its second half. Safe to call from any
// thread.
#pragma once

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

private:
    std::mutex mutex_;
};
