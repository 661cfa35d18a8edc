// Export and import of the player's files. Reading decodes the stored form (byte-order mark,
// "hidden" + Base64) exactly as the app does; writing stores the form the app writes, readable
// only in super-user mode.
#include "app/progress_transfer.h"

#include <zlib.h>  // for crc32

#include <charconv>
#include <filesystem>

#include "foundation/atomic_file.h"
#include "foundation/utils.h"

namespace {

// Put before the stored settings and scores, and taken off again before an export decodes them.
const std::string BYTE_ORDER_MARK = "\xEF\xBB\xBF";
const std::string CHECKSUM_PREFIX = "checksum crc32 ";
// VERSION_LINE must begin with this text: Parse uses the prefix to tell a foreign file from an
// export of another version.
const std::string VERSION_PREFIX = "Arcade Four progress, version ";
const std::string EXTRA_LEVELS = "Levels.txt";

// Eight lower-case hex digits with leading zeros, so the checksum line has a fixed length;
// "123456789" gives cbf43926.
std::string Crc32Hex(const std::string& bytes) {
    // The inner call with Z_NULL returns zlib's starting value, which the outer call then carries
    // over the bytes.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                            static_cast<uInt>(bytes.size()));
    // Eight digits and the terminating zero.
    char text[9];
    std::snprintf(text, sizeof text, "%08lx", static_cast<unsigned long>(crc & 0xffffffffUL));
    return text;
}

// The next line of `text` from `at` (without its line feed); false at the end.
bool NextLine(const std::string& text, std::size_t& at, std::string& line) {
    // When it returns false, `at` and `line` keep their values.
    if (at >= text.size()) return false;
    const std::size_t end = text.find('\n', at);
    if (end == std::string::npos) return false;  // every line of an export ends with one
    line = text.substr(at, end - at);
    at = end + 1;
    return true;
}

// The stored bytes of a player's file as the app would write them now.
std::string StoredForm(const std::string& name, const std::string& plain, bool superUser) {
    // Only the super-user form is left as plain text; the choice follows the machine that imports,
    // not the one that exported.
    const std::string body = superUser ? plain : Utils::Encrypt(plain);
    return name == EXTRA_LEVELS ? body : BYTE_ORDER_MARK + body;
}

}  // namespace

// Export, Import, Compose and Parse all walk this one list, so a name added here is carried by all
// four, and Parse then refuses exports that lack it.
const std::vector<std::string>& ProgressTransfer::FileNames() {
    static const std::vector<std::string> names = {"app_settings.txt", "scores.txt", EXTRA_LEVELS};
    return names;
}

// A file holding "hello" becomes "file scores.txt 5", then "hello" on the next line. The length
// counts only the content, not the line feed added after it, so content may itself hold line feeds
// or text that looks like a header.
std::string ProgressTransfer::Compose(const Contents& contents) {
    std::string text = VERSION_LINE + "\n";
    for (const std::string& name : FileNames()) {
        const auto it = contents.find(name);
        // A name that is not in the map and a name without a value are written alike.
        if (it == contents.end() || !it->second) {
            text += "file " + name + " absent\n";
            continue;
        }
        text += "file " + name + " " + std::to_string(it->second->size()) + "\n";
        text += *it->second + "\n";
    }
    // The checksum is taken over the text up to and including the line feed before the checksum
    // line, the same range Parse checks.
    return text + CHECKSUM_PREFIX + Crc32Hex(text) + "\n";
}

// Checks run from the outside in: version line, checksum, then the sections. The version comes
// first so that an export of another version is reported as such and not as damaged.
std::optional<ProgressTransfer::Contents> ProgressTransfer::Parse(const std::string& text,
                                                                  std::string& error) {
    std::size_t at = 0;
    std::string line;
    if (!NextLine(text, at, line) || line.rfind(VERSION_PREFIX, 0) != 0) {
        error = "is not an Arcade Four progress file";
        return std::nullopt;
    }
    if (line != VERSION_LINE) {
        error = "was written by another version of Arcade Four (\"" + line + "\")";
        return std::nullopt;
    }
    // The checksum line closes the file; it covers every byte before it.
    const std::size_t checksumAt = text.rfind("\n" + CHECKSUM_PREFIX);
    // The comparison runs to the end of the text, so bytes after the checksum line are refused as
    // well as changed ones before it.
    if (checksumAt == std::string::npos ||
        text.compare(checksumAt + 1, std::string::npos,
                     CHECKSUM_PREFIX + Crc32Hex(text.substr(0, checksumAt + 1)) + "\n") != 0) {
        error = "is damaged (its checksum does not match its content)";
        return std::nullopt;
    }
    // The body is a prefix of the text, so `at` still points just past the version line. It keeps
    // the final line feed, which NextLine and the length check below rely on.
    const std::string body = text.substr(0, checksumAt + 1);
    Contents contents;
    while (NextLine(body, at, line)) {
        // Split at the last blank: "file scores.txt 12" gives the name "scores.txt" and the size
        // "12". A line without a blank ends up with an empty name and is refused below.
        const std::size_t space = line.rfind(' ');
        const std::string head = line.substr(0, space == std::string::npos ? 0 : space);
        const std::string size = space == std::string::npos ? "" : line.substr(space + 1);
        const std::string name = head.rfind("file ", 0) == 0 ? head.substr(5) : "";
        bool known = false;
        for (const std::string& n : FileNames()) known = known || n == name;
        // A second section for the same file is refused too, rather than replacing the first.
        if (!known || contents.count(name)) {
            error = "holds an unexpected line \"" + line.substr(0, 60) + "\"";
            return std::nullopt;
        }
        if (size == "absent") {
            contents[name] = std::nullopt;
            continue;
        }
        std::size_t bytes = 0;
        const auto [end, ec] = std::from_chars(size.data(), size.data() + size.size(), bytes);
        // The order matters: the length is compared with what remains before it is added to `at`,
        // so the sum can't overflow or pass the end of the body. The last test wants the line feed
        // that Compose puts after the content.
        if (ec != std::errc() || end != size.data() + size.size() || bytes > body.size() - at ||
            body.compare(at + bytes, 1, "\n") != 0) {
            error = "gives a wrong length for " + name;
            return std::nullopt;
        }
        contents[name] = body.substr(at, bytes);
        // Skips the content and its line feed: 5 bytes starting at 60 put the next header at 66.
        at += bytes + 1;
    }
    // Names are known and unique by now, so an equal count means every file is there; Import's
    // at(name) depends on that.
    if (contents.size() != FileNames().size()) {
        error = "lacks some of the player's files";
        return std::nullopt;
    }
    return contents;
}

// The export is written only after every file has been read and decoded, so a failure before that
// leaves no partial export.
ProgressTransfer::Result ProgressTransfer::Export(const std::string& dataFolder,
                                                  const std::string& exportPath) {
    Contents contents;
    for (const std::string& name : FileNames()) {
        // The name is appended directly, so the folder must end with its separator.
        const std::string path = dataFolder + name;
        AtomicFile::ReadResult read = AtomicFile::Read(path);
        if (read.status == AtomicFile::ReadResult::Status::MISSING) {
            // Recorded as absent, which makes an import remove that file on the other machine.
            contents[name] = std::nullopt;
            continue;
        }
        if (read.status == AtomicFile::ReadResult::Status::FAILED) {
            return {false, "cannot read " + path + ": " + read.error};
        }
        std::string bytes = std::move(read.bytes);
        if (bytes.rfind(BYTE_ORDER_MARK, 0) == 0) bytes.erase(0, BYTE_ORDER_MARK.size());
        try {
            contents[name] = Utils::Decrypt(bytes);
        } catch (const Utils::FormatError& e) {
            return {false, path + " cannot be decoded (" + e.what() + "); nothing was exported"};
        }
    }
    std::string error;
    if (!AtomicFile::Write(exportPath, Compose(contents), error)) {
        return {false, "cannot write " + exportPath + ": " + error};
    }
    return {true, "Progress and options exported to " + exportPath};
}

// Works in three passes: parse the export, copy the current files aside, then replace them. Until
// the last pass the player's own files are only read.
ProgressTransfer::Result ProgressTransfer::Import(const std::string& exportPath,
                                                  const std::string& dataFolder) {
    const AtomicFile::ReadResult read = AtomicFile::Read(exportPath);
    if (read.status != AtomicFile::ReadResult::Status::OK) {
        return {false, "cannot read " + exportPath +
                           (read.error.empty() ? std::string() : ": " + read.error)};
    }
    std::string error;
    const std::optional<Contents> contents = Parse(read.bytes, error);
    if (!contents) return {false, exportPath + " " + error + "; nothing was changed"};

    // Every current file is copied aside before the first is replaced, so a failure part way
    // can put back what was there.
    std::error_code ec;
    // With an error code, exists() doesn't throw but answers false, so a failed lookup selects the
    // encoded form.
    const bool superUser = std::filesystem::exists(dataFolder + Utils::SUPER_USER_MARKER, ec);
    // Taken once, so that the copies of one import share the same stamp.
    const std::string stamp = AtomicFile::LocalStamp();
    // Holds the raw stored bytes, not decoded text, so a file is put back byte for byte; no value
    // means there was no file.
    std::map<std::string, std::optional<std::string>> previous;
    for (const std::string& name : FileNames()) {
        const std::string path = dataFolder + name;
        AtomicFile::ReadResult current = AtomicFile::Read(path);
        if (current.status == AtomicFile::ReadResult::Status::FAILED) {
            return {false, "cannot read " + path + ": " + current.error + "; nothing was changed"};
        }
        if (current.status == AtomicFile::ReadResult::Status::MISSING) {
            previous[name] = std::nullopt;
            continue;
        }
        if (!AtomicFile::Write(path + "." + BACKUP_TAG + "-" + stamp, current.bytes, error)) {
            return {false,
                    "cannot keep a copy of " + path + ": " + error + "; nothing was changed"};
        }
        previous[name] = std::move(current.bytes);
    }
    // Goes over every file, including those not yet replaced, and removes those that did not exist
    // before.
    auto restore = [&] {
        for (const auto& [name, bytes] : previous) {
            std::string ignored;
            if (bytes) {
                AtomicFile::Write(dataFolder + name, *bytes, ignored);
            } else {
                std::filesystem::remove(dataFolder + name, ec);
            }
        }
    };
    for (const std::string& name : FileNames()) {
        const std::string path = dataFolder + name;
        const std::optional<std::string>& plain = contents->at(name);
        // remove() returns false for a file that is already gone, so success is judged by the
        // error code instead.
        const bool done = plain
                              ? AtomicFile::Write(path, StoredForm(name, *plain, superUser), error)
                              : (std::filesystem::remove(path, ec), !ec);
        if (!done) {
            restore();
            return {false, "cannot write " + path + ": " + (plain ? error : ec.message()) +
                               "; the old files were put back"};
        }
    }
    // On a machine that had none of the files no copies were made, and the message leaves them
    // out.
    bool keptAny = false;
    for (const auto& [name, bytes] : previous) keptAny = keptAny || bytes.has_value();
    return {true,
            "Progress and options imported from " + exportPath +
                (keptAny ? "; the files they replace are kept as *." + BACKUP_TAG + "-" + stamp
                         : std::string())};
}
