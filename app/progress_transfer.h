// The player's progress and options in one readable file, to carry them to another machine:
// both settings files and the extra levels, decoded, each as "file <name> <bytes>" followed by
// its text, after a version line and before a CRC-32 checksum line (docs/FORMATS.md).
// An import refuses a damaged or foreign file and then changes nothing; on success the files
// it replaces are kept beside them as <file>.before-import-YYYYMMDD-HHMMSS.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

class ProgressTransfer {
public:
    static inline const std::string VERSION_LINE = "Arcade Four progress, version 1";
    static inline const std::string BACKUP_TAG = "before-import";
    // The files carried, in the order written.
    static const std::vector<std::string>& FileNames();

    // A file's plain text, or nothing when the player has no such file.
    using Contents = std::map<std::string, std::optional<std::string>>;

    struct Result {
        bool ok = false;
        std::string message;  // what happened, for the player
    };

    static Result Export(const std::string& dataFolder, const std::string& exportPath);
    static Result Import(const std::string& exportPath, const std::string& dataFolder);

    // The export's text for these contents, and back. Parse refuses (with `error`) a text
    // that is not a whole, unchanged export of this version.
    static std::string Compose(const Contents& contents);
    static std::optional<Contents> Parse(const std::string& text, std::string& error);
};
