/*
 * Turns what an operator typed into command values, or throws before a bad value can be returned.
 * Notice fields, parameter keys and values, and level lines go through CheckCarriable one piece at
 * a time, before the separators are added, because that check rejects the "$", "<<<" and line
 * feeds that a finished value may contain. Every failure ends in Refuse, so the code after a check
 * can rely on what it established.
 */
#include "tools/game-server/command_text.h"

#include <stdexcept>

namespace {

constexpr std::size_t SHORTEST_LINK_TEXT = 5;
// Level texts shorter than this are skipped by the app as blank lines.
constexpr std::size_t SHORTEST_LEVEL_LINE = 5;

// Never returns, so callers need no return statement after it. The subject and the reason are
// joined by a blank into one sentence for the operator.
[[noreturn]] void Refuse(std::string_view what, const std::string& why) {
    throw std::invalid_argument(std::string(what) + " " + why);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Empty pieces are kept: "1~~a" gives "1", "" and "a". Empty text gives one empty piece, so the
// result has at least one element and parts[0] exists for CheckLevelLine.
std::vector<std::string> SplitAt(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(separator, start);
        pieces.push_back(
            text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return pieces;
        start = at + 1;
    }
}

void CheckLevelLine(const std::string& line) {
    CommandText::CheckCarriable("the level line", line);
    const std::vector<std::string> parts = SplitAt(line, '~');
    // The order of the tests matters: parts[1] and parts[2] are read only once three pieces are
    // known to exist. "1~a~b" has exactly 5 characters and passes, while "1~~ab" is refused for
    // its empty type. Pieces after the third are not examined.
    if (line.size() < SHORTEST_LEVEL_LINE || parts.size() < 3 || !IsDigits(parts[0]) ||
        parts[1].empty() || parts[2].empty()) {
        Refuse("the level line \"" + line + "\"",
               "is not a level: expected number~type~rows, rows joined by \"|\", cells by \"^\"");
    }
}

}  // namespace

namespace CommandText {

void CheckCarriable(std::string_view what, std::string_view text) {
    // The bytes are taken as unsigned because a plain char may be signed; 0xC3 would then be
    // negative and slip past the first test.
    for (unsigned char c : text) {
        if (c >= 0x80) Refuse(what, "holds a character outside ASCII, which the app cannot read");
        if (c == '\n' || c == '\r') Refuse(what, "holds a line break");
        if (c < 0x20 && c != '\t') Refuse(what, "holds a control character");
    }
    if (text.find(';') != std::string_view::npos) {
        Refuse(what, "holds \";\", which separates the commands of an answer");
    }
    if (text.find('=') != std::string_view::npos) {
        Refuse(what, "holds \"=\", which separates a command from its value");
    }
    if (text.find('$') != std::string_view::npos) {
        Refuse(what, "holds \"$\", which separates notice fields and parameters");
    }
    if (text.find("<<<") != std::string_view::npos) {
        Refuse(what, "holds \"<<<\", which separates a parameter key from its value");
    }
}

std::string NoticeValue(const std::string& message, const std::string& linkText,
                        const std::string& linkAddress) {
    CheckCarriable("the message", message);
    if (message.empty()) Refuse("the message", "is empty");
    if (linkText.empty() && linkAddress.empty()) return message + "$";
    if (linkText.empty() || linkAddress.empty()) {
        Refuse("a link", "needs both its text and its address");
    }
    CheckCarriable("the link text", linkText);
    CheckCarriable("the link address", linkAddress);
    if (linkText.size() < SHORTEST_LINK_TEXT) {
        Refuse("the link text", "is shorter than 5 characters, so the app would show no link");
    }
    return message + "$" + linkText + "$" + linkAddress + "$";
}

std::string ParametersValue(const std::vector<std::string>& assignments) {
    if (assignments.empty()) Refuse("the parameter list", "is empty");
    std::string value;
    for (const std::string& assignment : assignments) {
        // Only the first "=" splits. In "a=b=c" the item becomes "b=c", which CheckCarriable then
        // refuses.
        const std::size_t equals = assignment.find('=');
        if (equals == std::string::npos) {
            Refuse("\"" + assignment + "\"", "is not of the form KEY=VALUE");
        }
        const std::string key = assignment.substr(0, equals);
        const std::string item = assignment.substr(equals + 1);
        CheckCarriable("the key \"" + key + "\"", key);
        CheckCarriable("the value of " + key, item);
        // This has to come before the calls to key.front(), which is undefined on an empty string.
        // An empty item is allowed, so the blank test below checks for that before it calls
        // back().
        if (key.empty()) Refuse("a key", "is empty");
        if (key.front() == '[') {
            Refuse("the key \"" + key + "\"", "begins with \"[\", which starts a settings section");
        }
        // The app trims each item, so blanks at its ends would be lost or join the key.
        if (IsBlank(key.front()) || (!item.empty() && IsBlank(item.back()))) {
            Refuse("\"" + assignment + "\"", "begins or ends with a blank, which the app drops");
        }
        if (!value.empty()) value += "$";
        value += key + "<<<" + item;
    }
    return value;
}

std::string LevelsValue(const std::string& game, const std::vector<std::string>& items) {
    if (items.empty()) Refuse("the level list", "is empty");
    if (game == "G4") {
        // Nine digits keep the count at 999999999 or less, within a 32-bit int. The text is
        // returned as typed, leading zeros included.
        if (items.size() != 1 || !IsDigits(items[0]) || items[0].size() > 9) {
            Refuse("add-levels for the space shooter", "takes one level count in decimal");
        }
        return items[0];
    }
    std::string value;
    for (const std::string& line : items) {
        CheckLevelLine(line);
        if (!value.empty()) value += "\n";
        value += line;
    }
    return value;
}

}  // namespace CommandText
