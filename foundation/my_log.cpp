// Lines are appended with plain file streams; the rare trim goes through AtomicFile so that a
// crash while trimming cannot leave an empty log behind.
#include "foundation/my_log.h"

#include <ctime>
#include <filesystem>
#include <fstream>

#include "engine/core/debug_log.h"
#include "foundation/atomic_file.h"
#include "foundation/utils.h"

namespace {

std::string LocalTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &local);
    return text;
}

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Keeps the text from half the cap on; when even that would leave the file over its cap (a
// file grown by an older version), only its last half-cap of text. The cut moves forward past
// a split character so that the kept text stays valid UTF-8.
void TrimFile(const std::string& fileName, std::size_t cap) {
    AtomicFile::ReadResult read = AtomicFile::Read(fileName);
    std::size_t from = cap / 2;
    if (read.status != AtomicFile::ReadResult::Status::OK || read.bytes.size() <= from) return;
    if (read.bytes.size() - from > cap) from = read.bytes.size() - cap / 2;
    while (from < read.bytes.size() && IsUtf8Continuation(read.bytes[from])) ++from;
    std::string error;
    AtomicFile::Write(fileName, std::string_view(read.bytes).substr(from), error);
}

}  // namespace

MyLog::MyLog(std::string name)
    : fileName(name.empty() ? Utils::GetLocalAppFolder() + "log.txt" : std::move(name)) {}

std::string MyLog::Capped(const std::string& msg) {
    if (msg.size() <= MAX_MESSAGE_BYTES) return msg;
    std::size_t end = MAX_MESSAGE_BYTES;
    while (end > 0 && IsUtf8Continuation(msg[end])) --end;
    return msg.substr(0, end) + CUT_MARKER + std::to_string(msg.size()) + " bytes in all]";
}

void MyLog::Log(const std::string& whole) {
    const std::string msg = Capped(whole);
    {
        std::lock_guard lock(mutex_);
        // A line that cannot be written is dropped; the debug log below still has it.
        std::ofstream out(fileName, std::ios::binary | std::ios::app);
        if (out) {
            out << '[' << LocalTimeText() << "] " << msg << '\n';
            out.close();
            std::error_code ec;
            const auto size = std::filesystem::file_size(fileName, ec);
            if (!ec && size > static_cast<std::uintmax_t>(fileLength)) {
                TrimFile(fileName, static_cast<std::size_t>(fileLength));
            }
        }
    }
    // Outside our lock: the debug log takes its own.
    engine::DebugLog::Log(msg);
}
