// The settings store: the player's options and progress in "app_settings.txt" and per-level
// bests in "scores.txt", both in the app folder. Each file is read once, on first use, kept
// in memory for the whole run, and rewritten whole (crash-safe) after every change, before
// the call returns. Setting a value that is already stored writes nothing. Counters that
// are not progress (how often the app ran, which entry path comes next) can be set with
// SetValueSoon instead: the file's writer thread rewrites it shortly after, so a crash in
// between loses only that last count.
// Safe to use from the report threads: each file has its own lock.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/coalescing_writer.h"

class AppSettings {
public:
    // One "[Name]" block of a file: ordered (key, value) pairs; keys ignore letter case.
    class SettingSection {
    public:
        explicit SettingSection(std::string sectionName) : sectionName(std::move(sectionName)) {}

        // Replaces the value of an existing key in place, or appends the pair. False when
        // the key already held exactly that value.
        bool SetValue(const std::string& key, const std::string& value);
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
        explicit SettingFile(std::string fileName);
        SettingFile(const SettingFile&) = delete;
        SettingFile& operator=(const SettingFile&) = delete;
        // A change still waiting for the writer thread is not written: Flush first.
        ~SettingFile();

        // "" when the section or the key is missing.
        std::string GetValue(const std::string& sectionName, const std::string& key);
        // The caller's default for a missing, empty or unparsable value.
        int GetValueInt(const std::string& sectionName, const std::string& key, int defaultValue);
        float GetValueFloat(const std::string& sectionName, const std::string& key,
                            float defaultValue);
        // "true" / "false" in any letter case; anything else gives the default.
        bool GetValueBool(const std::string& sectionName, const std::string& key,
                          bool defaultValue);
        // Sets the value (the section is added at the end when new), then rewrites the file
        // unless the value was already stored. A pair the file cannot hold (its line would read
        // back as something else: a key beginning with "[" or white space, a key ending with "=",
        // the separator or a line break in either) is refused with a log line.
        void SetValue(const std::string& sectionName, const std::string& key,
                      const std::string& value);
        // Stored as "True" / "False". (A template so that a string literal never picks it.)
        template <class B>
        requires std::same_as<B, bool>
        void SetValue(const std::string& sectionName, const std::string& key, B value) {
            SetValue(sectionName, key, std::string(value ? "True" : "False"));
        }
        // Sets the value as SetValue does, but leaves the rewrite to the file's writer
        // thread and returns at once; reads see the new value straight away. For counters
        // that are not progress: a crash before the writer is done loses this change (the
        // file then holds the one before). Refused pairs are refused as by SetValue.
        void SetValueSoon(const std::string& sectionName, const std::string& key,
                          const std::string& value);
        // Writes whatever is still waiting for the writer thread; on the disk when it returns.
        void Flush();
        // Read, decide and write as one step, safe against other threads: `update` gets the
        // current value ("" when missing) and returns the new one, or nothing to keep it.
        // True when a value was stored (including one that was already there).
        bool UpdateValue(
            const std::string& sectionName, const std::string& key,
            const std::function<std::optional<std::string>(const std::string&)>& update);

        // Sets every pair (refusing as SetValue does), then rewrites the file once when any
        // of them changed. Returns how many were stored.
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
        enum class SetResult { REFUSED, UNCHANGED, CHANGED };

        void EnsureLoaded(Notes& notes);
        void LoadLocked(Notes& notes);
        // Brings the disk up to `version` of the in-memory copy (0: nothing to do), unless a
        // write already did. Called without mutex_ held: a slow disk never holds up readers.
        void WriteThrough(std::uint64_t version, Notes& notes);
        // The version a change made under mutex_ must reach the disk at, or 0 for none.
        std::uint64_t VersionToWriteLocked(bool changed) const;
        void SetAllTextLocked(const std::string& data, Notes& notes);
        SetResult SetLocked(const std::string& header, const std::string& key,
                            const std::string& value, Notes& notes);
        std::string GetAllTextLocked() const;
        SettingSection* FindSection(const std::string& header);
        SettingSection& FindOrAddSection(const std::string& header);
        void MoveAsideLocked(const std::string& tag, const std::string& why, Notes& notes);

        // Taken before mutex_ when both are held: one rewrite at a time, each of a newer
        // copy than the last, so an older copy never lands over a newer one.
        std::mutex writeMutex_;
        std::mutex mutex_;
        // Nothing until the first load; sections in the order they were first added.
        std::optional<std::vector<SettingSection>> sections_;
        // Set when a file we could not read could not be moved aside either: saving would
        // overwrite the player's data, so this run keeps its changes in memory only.
        bool keepOffDisk_ = false;
        // Counts the changes to the in-memory copy; savedVersion_ is the one on the disk.
        std::uint64_t version_ = 0;
        std::uint64_t savedVersion_ = 0;
        // The last rewrite failed: the next set, even of an unchanged value, tries again.
        bool lastWriteFailed_ = false;
        // Started by the first SetValueSoon; destroyed first (declared last).
        std::once_flag writerStarted_;
        std::unique_ptr<CoalescingWriter> writer_;
    };

    static inline const std::string general = "General";

    // The two files, set up on first use. Do not keep the references across ResetForTests.
    static SettingFile& appSetting();
    static SettingFile& scoreSetting();

    // "app_settings.txt", section "General".
    static std::string GetValue(const std::string& key);
    static void SetValue(const std::string& key, const std::string& value);
    // A counter that is not progress, written by the writer thread (see SettingFile).
    static void SetValueSoon(const std::string& key, const std::string& value);
    // Both files: every change still waiting for a writer thread, on the disk. At exit.
    static void Flush();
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
