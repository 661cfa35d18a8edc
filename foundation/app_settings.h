// The settings store: the player's options and progress in "app_settings.txt" and per-level
// bests in "scores.txt", both in the app folder. Each file is read once, on first use, kept
// in memory for the whole run, and rewritten whole (crash-safe) after every change.
// Safe to use from the report threads: each file has its own lock.
#pragma once

#include <concepts>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class AppSettings {
public:
    // One "[Name]" block of a file: ordered (key, value) pairs; keys ignore letter case.
    class SettingSection {
    public:
        explicit SettingSection(std::string sectionName) : sectionName(std::move(sectionName)) {}

        // Replaces the value of an existing key in place, or appends the pair.
        void SetValue(const std::string& key, const std::string& value);
        // "" when the key is missing.
        std::string GetValue(const std::string& key) const;
        // Appends one line per pair: key, separator, value, line feed.
        void GetAllText(std::string& sb) const;

        // The header text with its brackets, as written to the file.
        std::string sectionName;
        static inline const std::string keyValueSeperator = "======";

    private:
        std::vector<std::pair<std::string, std::string>> pairs_;
        // Key folded to lower case -> index into pairs_.
        std::unordered_map<std::string, std::size_t> index_;
    };

    // One settings file and its in-memory copy, which is the reference once loaded.
    class SettingFile {
    public:
        explicit SettingFile(std::string fileName) : fileName(std::move(fileName)) {}
        SettingFile(const SettingFile&) = delete;
        SettingFile& operator=(const SettingFile&) = delete;

        // "" when the section or the key is missing.
        std::string GetValue(const std::string& sectionName, const std::string& key);
        // The caller's default for a missing, empty or unparsable value.
        int GetValueInt(const std::string& sectionName, const std::string& key, int defaultValue);
        float GetValueFloat(const std::string& sectionName, const std::string& key,
                            float defaultValue);
        // "true" / "false" in any letter case; anything else gives the default.
        bool GetValueBool(const std::string& sectionName, const std::string& key,
                          bool defaultValue);
        // Sets the value (the section is added at the end when new), then rewrites the file.
        // A pair the file cannot hold (its line would read back as something else: a key
        // beginning with "[" or white space, a key ending with "=", the separator or a line
        // break in either) is refused with a log line.
        void SetValue(const std::string& sectionName, const std::string& key,
                      const std::string& value);
        // Stored as "True" / "False". (A template so that a string literal never picks it.)
        template <class B>
        requires std::same_as<B, bool>
        void SetValue(const std::string& sectionName, const std::string& key, B value) {
            SetValue(sectionName, key, std::string(value ? "True" : "False"));
        }
        // Read, decide and write as one step, safe against other threads: `update` gets the
        // current value ("" when missing) and returns the new one, or nothing to keep it.
        // True when a value was stored.
        bool UpdateValue(
            const std::string& sectionName, const std::string& key,
            const std::function<std::optional<std::string>(const std::string&)>& update);

        // Sets every pair (refusing as SetValue does), then rewrites the file once. Returns
        // how many were stored.
        int SetValues(const std::string& sectionName,
                      const std::vector<std::pair<std::string, std::string>>& pairs);

        // Reads the file afresh, replacing the in-memory copy. A missing file is an empty
        // store; a file that cannot be read or decoded is moved aside and the store starts
        // empty.
        void load();
        // Writes the in-memory copy over the file: encoded, or readable in super-user mode.
        void save();
        // Replaces the in-memory copy by the parse of `data`.
        void SetAllText(const std::string& data);
        // The plain text of the file.
        std::string GetAllText();

        const std::string fileName;

    private:
        using Notes = std::vector<std::string>;

        void EnsureLoaded(Notes& notes);
        void LoadLocked(Notes& notes);
        void SaveLocked(Notes& notes);
        void SetAllTextLocked(const std::string& data, Notes& notes);
        bool SetLocked(const std::string& header, const std::string& key, const std::string& value,
                       Notes& notes);
        std::string GetAllTextLocked() const;
        SettingSection* FindSection(const std::string& header);
        SettingSection& FindOrAddSection(const std::string& header);
        void MoveAsideLocked(const std::string& tag, const std::string& why, Notes& notes);

        std::mutex mutex_;
        // Nothing until the first load; sections in the order they were first added.
        std::optional<std::vector<SettingSection>> sections_;
        // Set when a file we could not read could not be moved aside either: saving would
        // overwrite the player's data, so this run keeps its changes in memory only.
        bool keepOffDisk_ = false;
    };

    static inline const std::string general = "General";

    // The two files, set up on first use. Do not keep the references across ResetForTests.
    static SettingFile& appSetting();
    static SettingFile& scoreSetting();

    // "app_settings.txt", section "General".
    static std::string GetValue(const std::string& key);
    static void SetValue(const std::string& key, const std::string& value);
    // Several keys with one rewrite of the file.
    static int SetValues(const std::vector<std::pair<std::string, std::string>>& pairs);
    static int GetValueInt(const std::string& key, int defaultValue);
    static float GetValueFloat(const std::string& key, float defaultValue);
    static bool GetValueBool(const std::string& key, bool defaultValue);
    template <class B>
    requires std::same_as<B, bool>
    static void SetValue(const std::string& key, B value) { SetValue(general, key, value); }

    // "app_settings.txt", any section.
    static std::string GetValue(const std::string& sectionName, const std::string& key);
    static void SetValue(const std::string& sectionName, const std::string& key,
                         const std::string& value);
    static int GetValueInt(const std::string& sectionName, const std::string& key,
                           int defaultValue);
    static float GetValueFloat(const std::string& sectionName, const std::string& key,
                               float defaultValue);
    static bool GetValueBool(const std::string& sectionName, const std::string& key,
                             bool defaultValue);
    template <class B>
    requires std::same_as<B, bool>
    static void SetValue(const std::string& sectionName, const std::string& key, B value) {
        SetValue(sectionName, key, std::string(value ? "True" : "False"));
    }

    // "scores.txt": sections "Scores", "Diamonds", "Places", key "Level-" + level.
    static void SetBestScore(int level, float score);
    static float GetBestScore(int level);  // -1 when none
    // Keeps the larger of the stored and the new count.
    static void SetBestDiamonds(int level, int diamondsCount);
    static int GetBestDiamonds(int level);  // 0 when none
    static void SetPlace(int level, int place);
    static int GetPlace(int level);  // -1 when none

    // Drops both files from memory and forgets their paths. Tests only.
    static void ResetForTests();
};
