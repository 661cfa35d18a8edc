/*
 * Turns a window placement into key=value lines and back. Reading is all or nothing: one bad line,
 * key or number gives no placement, so a caller never sees a half-filled one. Loading reads the
 * file and then parses it, and logs only when the text itself is refused. Saving composes the
 * whole text before handing it to the atomic write.
 */
#include "app/window_memory.h"

#include <charconv>  // for std::from_chars: numbers read the same in every locale
#include <map>
#include <sstream>

#include "engine/core/debug_log.h"
#include "foundation/atomic_file.h"

namespace {

// Beyond these a remembered value is a damaged file rather than a desktop.
constexpr int MAX_COORDINATE = 100000;
constexpr int MIN_SIZE = 16;
constexpr int MAX_SIZE = 16384;

// The number must fill the whole text: "12px" stops at the p and fails, as do empty text and
// values too big for an int. `out` may already have changed when this returns false.
bool ReadInt(const std::string& text, int low, int high, int& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= low && out <= high;
}

}  // namespace

std::optional<engine::gl::WindowPlacement> WindowMemory::Parse(const std::string& text) {
    std::map<std::string, std::string> values;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // std::getline removes only the line feed, so a file with Windows line ends still has the
        // carriage return here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos) return std::nullopt;
        // emplace reports false for a key already present, so a repeated key refuses the text
        // instead of one value being picked.
        if (!values.emplace(line.substr(0, equals), line.substr(equals + 1)).second)
            return std::nullopt;
    }
    engine::gl::WindowPlacement p;
    // The count comes first because operator[] adds missing keys. Among five entries an unknown
    // key means a needed one is absent; that one reads as empty text and is refused.
    if (values.size() != 5 || !ReadInt(values["x"], -MAX_COORDINATE, MAX_COORDINATE, p.x) ||
        !ReadInt(values["y"], -MAX_COORDINATE, MAX_COORDINATE, p.y) ||
        !ReadInt(values["width"], MIN_SIZE, MAX_SIZE, p.width) ||
        !ReadInt(values["height"], MIN_SIZE, MAX_SIZE, p.height)) {
        return std::nullopt;
    }
    const std::string& fullscreen = values["fullscreen"];
    if (fullscreen != "true" && fullscreen != "false") return std::nullopt;
    p.fullscreen = fullscreen == "true";
    return p;
}

// Writes exactly the five keys that Parse requires; the ranges are checked on reading, not here.
std::string WindowMemory::Compose(const engine::gl::WindowPlacement& p) {
    return "x=" + std::to_string(p.x) + "\ny=" + std::to_string(p.y) +
           "\nwidth=" + std::to_string(p.width) + "\nheight=" + std::to_string(p.height) +
           "\nfullscreen=" + (p.fullscreen ? "true" : "false") + "\n";
}

std::optional<engine::gl::WindowPlacement> WindowMemory::Load(const std::string& dataFolder) {
    const AtomicFile::ReadResult read = AtomicFile::Read(dataFolder + FILE_NAME);
    if (read.status != AtomicFile::ReadResult::Status::OK) return std::nullopt;
    std::optional<engine::gl::WindowPlacement> placement = Parse(read.bytes);
    if (!placement) engine::DebugLog::Log("Ignoring the unreadable " + dataFolder + FILE_NAME);
    return placement;
}

bool WindowMemory::Save(const std::string& dataFolder,
                        const engine::gl::WindowPlacement& placement) {
    std::string error;
    if (AtomicFile::Write(dataFolder + FILE_NAME, Compose(placement), error)) return true;
    engine::DebugLog::Log("Cannot remember the window in " + dataFolder + FILE_NAME + ": " + error);
    return false;
}
