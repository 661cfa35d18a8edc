/*
 * Turns a replay's text into a list of timed pointer and key events, and feeds them to the engine
 * as the clock reaches them. Parsing stops at the first bad line and reports its number; otherwise
 * the events come out sorted by time. The player depends on that order, since it only moves
 * forward through the list and stops at the first event not yet due.
 */
#include "app/replay.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace {

// The whole word must be a number: "1.5x" fails because characters are left over, and "inf" and
// "nan", which from_chars accepts, fail the finite test.
bool ParseFloat(const std::string& text, float& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// The rest of the line is the key's name, which may hold blanks ("Keypad Enter").
bool ParseKeyLine(std::istringstream& words, const std::string& kind, ReplayEvent& event,
                  std::string& error) {
    // Words are joined with single blanks, so extra spacing inside a name doesn't matter.
    std::string name, word;
    while (words >> word) name += (name.empty() ? "" : " ") + word;
    if (name.empty()) {
        error = "expected <seconds> " + kind + " <key name>";
        return false;
    }
    const std::optional<engine::Key> key = engine::KeyFromName(name);
    if (!key) {
        error = "unknown key \"" + name + "\"";
        return false;
    }
    // The caller passes only "keydown" or "keyup", so anything but the first means a release.
    event.key = engine::KeyEvent{
        kind == "keydown" ? engine::KeyEvent::Kind::DOWN : engine::KeyEvent::Kind::UP, *key};
    return true;
}

}  // namespace

// On an error the events read so far stay in the result, so callers must look at `error` before
// using them.
ParsedReplay ParseReplay(const std::string& text) {
    ParsedReplay result;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines count too, so the number matches what an editor shows.
        ++number;
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string seconds, kind, x, y, extra;
        if (!(words >> seconds)) continue;  // blank or comment
        ReplayEvent event;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (!(words >> kind)) {
            result.error = where + "expected <seconds> <down|drag|up> <x> <y>";
            return result;
        }
        if (!ParseFloat(seconds, event.seconds) || event.seconds < 0.0f) {
            result.error = where + "bad time \"" + seconds + "\"";
            return result;
        }
        // Key lines carry a name in place of a position, so they branch off before x and y are
        // read.
        if (kind == "keydown" || kind == "keyup") {
            if (!ParseKeyLine(words, kind, event, result.error)) {
                result.error = where + result.error;
                return result;
            }
            result.events.push_back(event);
            continue;
        }
        // Exactly two words must follow; reading a third one successfully is an error.
        if (!(words >> x >> y) || (words >> extra)) {
            result.error = where + "expected <seconds> <down|drag|up> <x> <y>";
            return result;
        }
        if (kind == "down") {
            event.kind = engine::PointerEvent::Kind::DOWN;
        } else if (kind == "drag") {
            event.kind = engine::PointerEvent::Kind::DRAG;
        } else if (kind == "up") {
            event.kind = engine::PointerEvent::Kind::UP;
        } else {
            result.error = where + "unknown event \"" + kind + "\"";
            return result;
        }
        if (!ParseFloat(x, event.x) || !ParseFloat(y, event.y)) {
            result.error = where + "bad position";
            return result;
        }
        result.events.push_back(event);
    }
    // Lines may stand in any order in the file. A stable sort keeps file order for equal times, so
    // a "down" and an "up" both at 1.0 can't swap.
    std::stable_sort(
        result.events.begin(), result.events.end(),
        [](const ReplayEvent& a, const ReplayEvent& b) { return a.seconds < b.seconds; });
    return result;
}

void ReplayPlayer::QueueDue(float seconds) {
    // The small tolerance lets an event at 0.5 go out when summed frame times reach only 0.499995,
    // instead of a frame later.
    while (next_ < events_.size() && events_[next_].seconds <= seconds + 1e-5f) {
        const ReplayEvent& e = events_[next_++];
        if (e.key) {
            engine::Engine::Current().QueueKeyEvent(*e.key);
            continue;
        }
        // Flips y to count from the opposite edge: with a drawable height of 1920, a replay y of
        // 100 becomes 1820.
        const engine::PointerEvent drawable{
            e.kind, {e.x, static_cast<float>(engine::Screen::drawableHeight) - e.y}, 0};
        // When the filter returns nothing the event is dropped, and as next_ has already moved on
        // it isn't tried again.
        if (std::optional<engine::PointerEvent> event = filter_.Map(drawable)) {
            engine::Engine::Current().QueuePointerEvent(*event);
        }
    }
}
