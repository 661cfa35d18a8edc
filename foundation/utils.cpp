// Number text goes through std::to_chars / std::from_chars, which never look at the process
// locale, so a device set to a comma-decimal language reads and writes the same files.
#include "foundation/utils.h"

#include <algorithm>
#include <cctype>
#include <charconv>  // for std::to_chars, std::from_chars
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "engine/core/debug_log.h"
#include "engine/core/engine.h"
#include "engine/core/platform.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_rect.h"
#include "foundation/app_settings.h"
#include "foundation/base64.h"
#include "foundation/my_log.h"

namespace {

// The caches of the app folder and of the log, shared with the report threads.
struct Caches {
    // Two locks, because building the log reads the app folder: logMutex is then held while
    // folderMutex is taken. Code that holds folderMutex must therefore never ask for logMutex, or
    // two threads could block each other.
    std::mutex folderMutex;
    std::string appFolder;
    std::mutex logMutex;
    std::shared_ptr<MyLog> log;
};

// A function-local static is built on first use, once even when several threads arrive together.
Caches& TheCaches() {
    static Caches caches;
    return caches;
}

std::shared_ptr<MyLog> TheLog() {
    Caches& caches = TheCaches();
    std::lock_guard lock(caches.logMutex);
    // MyLog's constructor asks for the app folder and may throw. The cache then stays empty, so
    // the next call tries again.
    if (!caches.log) caches.log = std::make_shared<MyLog>();
    // Returned as a shared pointer so that the caller can write after the lock is released, even
    // if ResetForTests drops the cached log meanwhile.
    return caches.log;
}

// The range from '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return,
// whatever the locale.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The result is a view into the caller's text and must not outlive it.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // With both end iterators given, texts of different length compare unequal instead of reading
    // past the shorter one.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // The cast matters: std::tolower is undefined for a negative char, which UTF-8 bytes can
        // be.
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// The digits after "0." of a fraction in (0, 1) written with seven significant digits, the
// way a float prints by default, with no trailing zeros.
std::string FractionDigits(float fraction) {
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, fraction, std::chars_format::scientific, 6);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    // "d.dddddde-XX"
    const std::size_t e = text.find('e');
    std::string mantissa;
    for (char c : text.substr(0, e)) {
        // Drops the decimal point, so "5.000000" becomes "5000000"; the exponent alone now says
        // where the point belongs.
        if (IsDigit(c)) mantissa += c;
    }
    int exponent = 0;
    // std::from_chars does not accept a leading '+', so it is stepped over; a '-' is read as part
    // of the number.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(),
                    exponent);
    while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
    // A fraction of a float never rounds up to 1 at seven digits; keep the result below 1.
    if (exponent >= 0) return "9999999";
    // The exponent gives the leading zeros: 0.05 prints as "5.000000e-02", so one zero goes before
    // the trimmed "5" and the result is "05".
    return std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
}

// Does not check that the text starts with the prefix; the caller must. The std::min keeps substr
// from throwing when the text is shorter. The view points into the caller's text.
std::string_view DropPrefix(std::string_view text, std::string_view prefix) {
    return text.substr(std::min(prefix.size(), text.size()));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // -1 can't be mistaken for a digit, so callers test for a negative value.
    return -1;
}

std::string HexByte(int value) {
    // Like a signed 32-bit value printed as hexadecimal: negative channels show their two's
    // complement, large ones more than two digits.
    char buffer[16];
    // The cast to unsigned wraps a negative value: -1 gives "FFFFFFFF". A value of 300 gives
    // "12C", and 5 is padded below to "05".
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint32_t>(value), 16);
    std::string text(buffer, result.ptr);
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    });
    if (text.size() < 2) text.insert(0, 2 - text.size(), '0');
    return text;
}

int ChannelTo255(float channel) {
    const float scaled = channel * 255.0f;
    // Converting NaN or an infinity to int is undefined, so these count as 0.
    if (!std::isfinite(scaled)) return 0;
    const float limit = 2147483520.0f;  // the largest float below 2^31
    // Truncates rather than rounds: a channel of 0.5 scales to 127.5 and gives 127. The clamp
    // keeps the cast within int range while letting channels below 0 or above 255 through.
    return static_cast<int>(std::clamp(scaled, -limit, limit));
}

// For objects an operation can't do without. A missing one becomes an exception that names the
// path, where Utils::Find would only return nullptr.
engine::SceneObject* RequireObject(const std::string& path) {
    engine::SceneObject* object = Utils::Find(path);
    if (!object) throw std::logic_error("The scene has no object at \"" + path + "\"");
    return object;
}

}  // namespace

std::string Utils::PackageId() { return engine::Engine::Current().GetPlatform().PackageId(); }

// ---- Random numbers ----

int Utils::rand(int low, int high) { return engine::Random::Range(low, high); }

float Utils::rand(float low, float high) { return engine::Random::Range(low, high); }

// The draw is at least 1 and at most 100, so 0 or less never succeeds and 100 or more always does.
bool Utils::randPercent(int percent) { return percent >= rand(1, 100); }

bool Utils::randBool() { return randPercent(50); }

int Utils::randSign() { return rand(0, 1) == 0 ? -1 : 1; }

std::string Utils::rand(const std::string& s1, const std::string& s2) {
    return rand(1, 2) == 1 ? s1 : s2;
}

std::string Utils::rand(const std::string& s1, const std::string& s2, const std::string& s3) {
    switch (rand(1, 3)) {
        case 1:
            return s1;
        case 2:
            return s2;
        default:
            return s3;
    }
}

std::string Utils::rand(const std::vector<std::string>& strArray) {
    // Must come first: an empty list would ask for a draw from 1 to 0.
    if (strArray.empty()) return "";
    return strArray[static_cast<std::size_t>(rand(1, static_cast<int>(strArray.size())) - 1)];
}

std::string Utils::rand(const std::vector<std::string>& chooseFrom,
                        const std::vector<std::string>& excluded) {
    // Filtering first keeps the draw even among what is left. A string listed twice in chooseFrom
    // keeps its double chance, and when everything is excluded the result is "".
    std::vector<std::string> left;
    for (const std::string& s : chooseFrom) {
        if (std::find(excluded.begin(), excluded.end(), s) == excluded.end()) left.push_back(s);
    }
    return rand(left);
}

// The list alternates a string and its percentage. The first string whose running sum reaches the
// draw wins: for "a", "30", "b", "70" a draw of 30 gives "a" and 31 gives "b". When the
// percentages add up to less than 100, the draws left over give "". A percentage that is not a
// number throws FormatError.
std::string Utils::randPercentages(const std::vector<std::string>& strArray) {
    const int draw = rand(1, 100);
    float sum = 0.0f;
    // Testing i + 1 skips a last string that has no percentage, and unlike size() - 1 it can't
    // wrap around on an empty list.
    for (std::size_t i = 0; i + 1 < strArray.size(); i += 2) {
        sum += Str2Float(strArray[i + 1]);
        if (sum >= static_cast<float>(draw)) return strArray[i];
    }
    return "";
}

std::string Utils::GenRandomString(int length) {
    static const std::string LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string out;
    // A length of zero or less gives an empty string.
    for (int i = 0; i < length; ++i) out += LETTERS[static_cast<std::size_t>(rand(0, 25))];
    return out;
}

// ---- User names ----

std::string Utils::ShortenUserName(const std::string& userName) {
    // Without an '@' find returns npos, and substr then keeps the whole name.
    return userName.substr(0, userName.find('@'));
}

// Takes what follows the first '@': "ann@42" gives "42". A name without one serves as its own id.
std::string Utils::GetUniqueId(const std::string& userName) {
    const auto at = userName.find('@');
    return at == std::string::npos ? userName : userName.substr(at + 1);
}

// ---- Text and numbers ----

std::vector<std::string> Utils::Split(const std::string& str, const std::string& seperator) {
    std::vector<std::string> pieces;
    // An empty separator would be found at every start without moving it on, and the loop would
    // never end.
    if (seperator.empty()) return {str};
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = str.find(seperator, start);
        if (at == std::string::npos) break;
        pieces.push_back(str.substr(start, at - start));
        start = at + seperator.size();
    }
    // The rest is always added, even when empty, so n separators give n + 1 pieces: "a||b" split
    // at "|" gives "a", "" and "b", and an empty text gives one empty piece. Callers may therefore
    // read piece 0 without a check.
    pieces.push_back(str.substr(start));
    return pieces;
}

std::string Utils::Float2Str(float num) { return Float2Str(num, 6); }

std::string Utils::Float2Str(float num, int precision) {
    // A negative precision would turn into a huge size in the string of zeros below.
    precision = std::max(precision, 0);
    if (std::isnan(num)) return "NaN";
    // These spellings are the ones Str2Float reads back.
    if (std::isinf(num)) return num > 0 ? "Infinity" : "-Infinity";
    const std::string zeros(static_cast<std::size_t>(precision), '0');
    // Beyond the 32-bit range every float is a whole number; write it in full.
    if (std::fabs(num) >= 2147483648.0f) {
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(num),
                                          std::chars_format::fixed, 0);
        return std::string(buffer, result.ptr) + "." + zeros;
    }
    // Defined only because larger values have already returned: casting a float outside the int
    // range is undefined. The cast cuts toward zero, so -2.75 gives -2.
    const int whole = static_cast<int>(num);
    // Whole numbers leave here because FractionDigits needs a fraction above zero.
    if (num == static_cast<float>(whole)) return std::to_string(whole) + "." + zeros;

    std::string digits = FractionDigits(std::fabs(num - static_cast<float>(whole)));
    if (digits.size() > zeros.size()) {
        // Extra digits are cut, not rounded: -2.75 with precision 1 has the digits "75", keeps "7"
        // and reads "-2.7".
        digits.resize(zeros.size());
    } else {
        digits += zeros.substr(digits.size());
    }
    // The sign comes from num, because the whole part of -0.5 is 0 and has lost it.
    const std::string sign = num < 0 ? "-" : "";
    return sign + std::to_string(std::abs(whole)) + "." + digits;
}

float Utils::Str2Float(const std::string& str) {
    const std::string_view text = Trim(str);
    std::size_t i = 0;
    std::string clean;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        // Only a minus is copied: std::from_chars refuses a leading '+'.
        if (text[i] == '-') clean += '-';
        ++i;
    }
    const std::string_view rest = text.substr(i);
    if (EqualsIgnoreCase(rest, "Infinity")) {
        return clean.empty() ? std::numeric_limits<float>::infinity()
                             : -std::numeric_limits<float>::infinity();
    }
    if (EqualsIgnoreCase(rest, "NaN")) return std::numeric_limits<float>::quiet_NaN();

    // Digits with group separators, then an optional fraction and exponent.
    int mantissaDigits = 0;
    for (; i < text.size() && (IsDigit(text[i]) || text[i] == ','); ++i) {
        if (text[i] == ',') {
            // A comma counts as a group separator only after a digit, so "1,234.5" is read as
            // 1234.5 while ",5" is refused.
            if (mantissaDigits == 0) throw FormatError("Not a number: \"" + str + "\"");
            continue;
        }
        clean += text[i];
        ++mantissaDigits;
    }
    if (i < text.size() && text[i] == '.') {
        clean += text[i++];
        for (; i < text.size() && IsDigit(text[i]); ++i, ++mantissaDigits) clean += text[i];
    }
    // Digits on either side of the point will do: ".5" and "5." pass, while "", "-" and "." fail.
    if (mantissaDigits == 0) throw FormatError("Not a number: \"" + str + "\"");
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        clean += text[i++];
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) clean += text[i++];
        int exponentDigits = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i, ++exponentDigits) clean += text[i];
        // An 'e' must be followed by at least one digit, so "1e" and "1e+" are refused.
        if (exponentDigits == 0) throw FormatError("Not a number: \"" + str + "\"");
    }
    // Anything left over, such as a unit or a second point, makes the whole text invalid instead
    // of being ignored.
    if (i != text.size()) throw FormatError("Not a number: \"" + str + "\"");

    const char* begin = clean.data();
    const char* end = begin + clean.size();
    float value = 0.0f;
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    if (result.ec == std::errc() && result.ptr == end) return value;
    if (result.ec == std::errc::result_out_of_range) {
        // Too small for a float reads as the nearest float (zero at worst); too large fails.
        double wide = 0.0;
        const auto again = std::from_chars(begin, end, wide, std::chars_format::general);
        // The second reading, as a double, tells the two cases apart: "1e-50" fits a double and
        // becomes 0 as a float, while "1e50" is above the largest float and goes on to the throw.
        if (again.ec == std::errc() && again.ptr == end &&
            std::fabs(wide) <= static_cast<double>(std::numeric_limits<float>::max())) {
            return static_cast<float>(wide);
        }
    }
    throw FormatError("Not a number: \"" + str + "\"");
}

int Utils::Str2Int(const std::string& str) {
    std::string_view text = Trim(str);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // The test for empty text is needed because std::all_of is true for no characters, and a lone
    // sign would otherwise read as 0.
    if (text.empty() || !std::all_of(text.begin(), text.end(), IsDigit)) {
        throw FormatError("Not an integer: \"" + str + "\"");
    }
    std::int64_t value = 0;
    for (char c : text) {
        value = value * 10 + (c - '0');
        // Checked after each digit, so the 64-bit value can't overflow however long the text is.
        // Exactly 2^31 is let through here because "-2147483648" is a valid int.
        if (value > std::int64_t{1} << 31) throw FormatError("Integer too large: \"" + str + "\"");
    }
    if (negative) value = -value;
    // Refuses 2147483648 without a minus, the one value the loop lets through that an int can't
    // hold.
    if (value > std::numeric_limits<int>::max()) {
        throw FormatError("Integer too large: \"" + str + "\"");
    }
    return static_cast<int>(value);
}

// Drops each '#', then reads the first six digits as three pairs: "#FF8000" gives red 1, green
// 128/255 and blue 0. Digits after the sixth are ignored and alpha is always 1.
engine::Color Utils::HexToColor(const std::string& hexString) {
    std::string hex;
    for (char c : hexString) {
        if (c != '#') hex += c;
    }
    float channels[3];
    for (int i = 0; i < 3; ++i) {
        const std::size_t at = static_cast<std::size_t>(i) * 2;
        // A text that ends early gives -1, just as a bad digit does, so both fail with the same
        // error.
        const int high = at + 1 < hex.size() ? HexDigit(hex[at]) : -1;
        const int low = at + 1 < hex.size() ? HexDigit(hex[at + 1]) : -1;
        if (high < 0 || low < 0) throw FormatError("Not a colour: \"" + hexString + "\"");
        channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return {channels[0], channels[1], channels[2], 1.0f};
}

std::string Utils::ColorToHex(const engine::Color& c) {
    return "#" + HexByte(ChannelTo255(c.r)) + HexByte(ChannelTo255(c.g)) +
           HexByte(ChannelTo255(c.b));
}

// Each part is cut to six decimals, so a vector read back with Str2Vec can differ slightly from
// the one written.
std::string Utils::Vec2Str(const engine::Vec3& vec) {
    return Float2Str(vec.x) + "|" + Float2Str(vec.y) + "|" + Float2Str(vec.z);
}

engine::Vec3 Utils::Str2Vec(const std::string& str) {
    const std::vector<std::string> parts = Split(str, "|");
    // Fewer than three parts fail; parts after the third are ignored.
    if (parts.size() < 3) throw FormatError("Not a vector: \"" + str + "\"");
    return {Str2Float(parts[0]), Str2Float(parts[1]), Str2Float(parts[2])};
}

// Brings an angle into 0 to 360 with both ends possible, since exactly 360 is left alone: 725
// gives 5 and -90 gives 270.
float Utils::NormalizeAngle(float angle) {
    // Subtracting 360 from infinity changes nothing, so the loop below would never end.
    if (!std::isfinite(angle)) return angle;
    // Far out, subtracting 360 no longer changes a float; fold it first.
    if (std::fabs(angle) > 3.6e6f) angle = std::fmod(angle, 360.0f);
    while (angle > 360.0f) angle -= 360.0f;
    while (angle < 0.0f) angle += 360.0f;
    return angle;
}

// In this and the next four functions the vector is taken by value: the caller's own stays as it
// was, and only the returned one has the change.
engine::Vec3 Utils::VectorSetX(engine::Vec3 vec, float v) { return {v, vec.y, vec.z}; }
engine::Vec3 Utils::VectorSetY(engine::Vec3 vec, float v) { return {vec.x, v, vec.z}; }
engine::Vec3 Utils::VectorSetZ(engine::Vec3 vec, float v) { return {vec.x, vec.y, v}; }
engine::Vec3 Utils::VectorAddY(engine::Vec3 vec, float v) { return {vec.x, vec.y + v, vec.z}; }
engine::Vec3 Utils::VectorAddZ(engine::Vec3 vec, float v) { return {vec.x, vec.y, vec.z + v}; }

std::map<std::string, std::string> Utils::ParseKeyValues(const std::string& content) {
    std::map<std::string, std::string> map;
    for (const std::string& piece : Split(content, ";")) {
        // "a=1;b" gives a = "1" and b = "". Only the text between the first and second '=' is kept
        // as the value.
        const std::vector<std::string> parts = Split(piece, "=");
        const std::string value = parts.size() > 1 ? parts[1] : "";
        // emplace leaves an existing key alone and reports it, so a repeated key is an error
        // rather than a silent overwrite. Empty pieces count as the key "", so two of them also
        // clash.
        if (!map.emplace(parts[0], value).second) {
            throw FormatError("Key \"" + parts[0] + "\" occurs twice in \"" + content + "\"");
        }
    }
    return map;
}

std::string Utils::GetMapValue(const std::map<std::string, std::string>& map,
                               const std::string& key) {
    const auto it = map.find(key);
    // A missing key and a key with an empty value both give "".
    return it == map.end() ? "" : it->second;
}

int Utils::FindStringInArray(const std::string& findWhat,
                             const std::vector<std::string>& stringArray) {
    const auto it = std::find(stringArray.begin(), stringArray.end(), findWhat);
    return it == stringArray.end() ? -1 : static_cast<int>(it - stringArray.begin());
}

std::set<std::string> Utils::ArrayToSet(const std::vector<std::string>& array) {
    // The set sorts the strings and drops duplicates, so SetToArray does not bring back the
    // original order or count.
    return {array.begin(), array.end()};
}

std::vector<std::string> Utils::SetToArray(const std::set<std::string>& set) {
    return {set.begin(), set.end()};
}

std::vector<std::string> Utils::ListToArray(const std::list<std::string>& list) {
    return {list.begin(), list.end()};
}

// ---- Encoding ----

std::string Utils::Encrypt(const std::string& allText) { return HIDDEN + Base64::Encode(allText); }

std::string Utils::Decrypt(const std::string& allText) {
    // Text without the HIDDEN prefix comes back unchanged, so callers can pass plain and encoded
    // text alike.
    if (allText.rfind(HIDDEN, 0) != 0) return allText;
    std::optional<std::string> decoded = Base64::Decode(DropPrefix(allText, HIDDEN));
    if (!decoded) throw FormatError("The encoded text is not valid Base64");
    return std::move(*decoded);
}

// ---- Files and folders ----

std::string Utils::GetLocalAppFolder() {
    // The platform is asked only while the cache is empty. The path always ends in '/', so callers
    // append a file name directly. It is returned as a copy, which stays valid after the lock is
    // released.
    Caches& caches = TheCaches();
    std::lock_guard lock(caches.folderMutex);
    if (caches.appFolder.empty()) {
        std::string folder = engine::Engine::Current().GetPlatform().PersistentDataPath();
        if (folder.empty() || folder.back() != '/') folder += '/';
        caches.appFolder = std::move(folder);
    }
    return caches.appFolder;
}

bool Utils::IsSuperUser() {
    std::error_code ec;
    // With the error code, exists answers false on a file system error instead of throwing.
    return std::filesystem::exists(GetLocalAppFolder() + SUPER_USER_MARKER, ec);
}

void Utils::Log(const std::string& msg) {
    std::shared_ptr<MyLog> log;
    try {
        log = TheLog();
    } catch (const std::exception&) {
        // No app folder yet (no engine): the message still reaches the debug log.
        engine::DebugLog::Log(MyLog::Capped(msg));
        return;
    }
    // Called with no cache lock held: a slow write then delays only other writers, not threads
    // that just need the log or the folder.
    log->Log(msg);
}

void Utils::MySleep(int millies) {
    try {
        if (millies > 0) std::this_thread::sleep_for(std::chrono::milliseconds(millies));
    } catch (...) {
        // Sleeping is never worth failing over.
    }
}

void Utils::ResetForTests() {
    Caches& caches = TheCaches();
    {
        // Each lock is released before the next is taken, so this can't block against TheLog. The
        // log has to go as well as the folder, because it keeps the full path it was built with.
        std::lock_guard lock(caches.logMutex);
        caches.log.reset();
    }
    {
        std::lock_guard lock(caches.folderMutex);
        caches.appFolder.clear();
    }
    AppSettings::ResetForTests();
}

// ---- Progress counters ----

// A stored or server-set number outside the levels in use is held to them, so that no level
// arithmetic (the next level, one past the highest won) can overflow or reach level 0.
int Utils::CurrentLevel() {
    // std::clamp needs its lower bound not to exceed the upper one, so this relies on LevelCount()
    // being at least 1.
    return std::clamp(AppSettings::GetValueInt("CurrentLevel", 1), 1, LevelCount());
}
void Utils::SetCurrentLevel(int level) {
    // Stored as given; the limits apply on reading. After SetCurrentLevel(0), CurrentLevel still
    // returns 1.
    AppSettings::SetValue("CurrentLevel", std::to_string(level));
}
int Utils::HighiestLevelWon() {
    // The lower bound is 0 here, not 1: 0 means that no level has been won yet.
    return std::clamp(AppSettings::GetValueInt("HighiestLevelWon", 0), 0, LevelCount());
}
void Utils::SetHighiestLevelWon(int level) {
    AppSettings::SetValue("HighiestLevelWon", std::to_string(level));
}
void Utils::SetLevelCount(int count) { AppSettings::SetValue("LevelCount", std::to_string(count)); }
int Utils::GetDiamondsCount() { return AppSettings::GetValueInt("DiamondsCount", 100); }
void Utils::SetDiamondsCount(int count) {
    AppSettings::SetValue("DiamondsCount", std::to_string(count));
}
int Utils::DiamondsPerTool() { return AppSettings::GetValueInt("DiamondsPerTool", 10); }

// ---- Scene operations ----

engine::SceneObject* Utils::Find(const std::string& path) {
    engine::SceneObject* found = nullptr;
    for (const std::string& piece : Split(path, "/")) {
        // Skips the empty piece before a leading '/', so "/Canvas/Dialogs" and "Canvas/Dialogs"
        // find the same object.
        if (piece.empty()) continue;
        if (!found) {
            // A missing first piece does not end the walk: the next piece is looked up
            // anywhere again.
            found = engine::FindActiveObject(piece);
            continue;
        }
        engine::Transform* child = found->GetTransform().Find(piece);
        // Once a first object is found the path is strict: each further piece must be a child of
        // the one before.
        if (!child) return nullptr;
        found = &child->Object();
    }
    return found;
}

engine::SceneObject* Utils::Find(const engine::Transform& from, const std::string& path) {
    // The search starts at the given object, so an empty path returns that object itself.
    engine::SceneObject* found = &from.Object();
    for (const std::string& piece : Split(path, "/")) {
        if (piece.empty()) continue;
        engine::Transform* child = found->GetTransform().Find(piece);
        if (!child) return nullptr;
        found = &child->Object();
    }
    return found;
}

engine::SceneObject* Utils::Find(const engine::SceneObject& from, const std::string& path) {
    return Find(from.GetTransform(), path);
}

void Utils::ShowDialog(const std::string& dialogName) {
    RequireObject("/Canvas/Dialogs/" + dialogName)->SetActive(true);
}

void Utils::EnableCanvas(bool enable) {
    // The flag is inverted because the object is a blocker: enabling the canvas means switching
    // the blocker off.
    RequireObject("Canvas/CanvasFullBlocker")->SetActive(!enable);
}

engine::SceneObject* Utils::InstantiateRuntimeObject(const std::string& pivotName,
                                                     const std::string& pivotParent) {
    const std::string templatePath =
        pivotParent.empty() ? "Pivots/" + pivotName : "Pivots/" + pivotParent + "/" + pivotName;
    engine::SceneObject* pivot = RequireObject(templatePath);
    // Switched off before copying, so that the copy starts inactive and comes alive only once it
    // is in its folder. The template itself stays off.
    pivot->SetActive(false);

    // Copies are grouped by template: those of "Bomb" go under "Runtime/BombAll", which the first
    // copy creates and later ones reuse.
    const std::string folderName = pivotName + "All";
    engine::SceneObject* runtime = RequireObject("Runtime");
    engine::Transform* existing = runtime->GetTransform().Find(folderName);
    engine::SceneObject* folder =
        existing ? &existing->Object() : engine::CreateObject(folderName, runtime);

    engine::SceneObject* copy = engine::Instantiate(*pivot, folder);
    copy->SetActive(true);
    return copy;
}

void Utils::DisableRuntimeFolder(const std::string& folderName) {
    for (engine::Transform* child : RequireObject("Runtime")->GetTransform().Children()) {
        // Matches by prefix, so the template's name is enough: "Bomb" switches off "BombAll", but
        // also any other folder whose name starts with "Bomb".
        if (child->Object().Name().rfind(folderName, 0) == 0) child->Object().SetActive(false);
    }
}

std::vector<std::string> Utils::GetChildrenNames(const engine::Transform& parent) {
    std::vector<std::string> names;
    for (const engine::Transform* child : parent.Children())
        names.push_back(child->Object().Name());
    return names;
}

void Utils::AnimateTouch(const std::string& path) {
    engine::SceneObject* touchTemplate = RequireObject("Main/Models/TouchAnim");
    // The template and the parent are both checked before anything is copied, so a failure leaves
    // no stray object in the scene.
    if (!touchTemplate->GetComponent<engine::UiRect>()) {
        throw std::logic_error("The touch animation template has no UiRect");
    }
    engine::SceneObject* parent = RequireObject(path);
    engine::SceneObject* touch = engine::Instantiate(*touchTemplate, parent);
    // Scale, size and position are reset so that the copy sits on its new parent and not where the
    // template was laid out.
    touch->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
    auto* rect = touch->GetComponent<engine::UiRect>();
    rect->sizeDelta = {0.0f, 0.0f};
    rect->anchoredPosition = {0.0f, 0.0f};
    touch->SetActive(true);
    // The copy removes itself after one second, so callers have nothing to keep or clean up.
    engine::Destroy(touch, 1.0f);
}
