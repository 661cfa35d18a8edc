// Lock discipline: a file's lock guards its in-memory copy and its rewrite, and nothing is
// logged while it is held. Messages are collected as notes and logged after the lock is
// released, so the log (which may itself read the app folder) can never wait on a file.
#include "foundation/app_settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>  // for std::to_chars
#include <exception>
#include <memory>
#include <string_view>

#include "foundation/atomic_file.h"
#include "foundation/utils.h"

namespace {

// Keeps two stores of sectioned key and value pairs, one for the app and one for scores, in memory
// and on disk. The static calls pick a store and pass on to its SettingFile, which loads on first
// use. A setter changes the pairs and raises version_ under mutex_; WriteThrough() then copies the
// whole text and writes it unless savedVersion_ has caught up, while SetValueSoon() leaves that to
// a writer that calls Flush(). Loading takes off the byte-order mark, decrypts, checks and parses,
// and moves a file that fails aside.
const std::string BYTE_ORDER_MARK = "\xEF\xBB\xBF";

std::string FoldCase(const std::string& key) {
    std::string folded = key;
    std::transform(folded.begin(), folded.end(), folded.begin(), [](char c) {
        // The cast matters: std::tolower is undefined for negative values other than EOF, and a
        // char holding a byte of 0x80 or more may be negative.
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    return folded;
}

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
    return FoldCase(a) == FoldCase(b);
}

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string Trim(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsSpace(text[begin])) ++begin;
    while (end > begin && IsSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// A stored line as the parse reads it: the line end of a CR LF file and any leading white
// space go, and nothing else, so that a value keeps the trailing blanks it was saved with.
std::string_view DropTrailingReturns(std::string_view text) {
    while (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    return text;
}

// The result is a view into the text that was passed in, so that text must outlive it. A line of
// nothing but blanks and returns comes back empty, which the callers treat as no line.
std::string_view LineBody(std::string_view piece) {
    piece = DropTrailingReturns(piece);
    while (!piece.empty() && IsSpace(piece.front())) piece.remove_prefix(1);
    return piece;
}

// Control characters other than white space never occur in a settings text: they mark zero
// bytes, binary data or UTF-16.
bool IsForeignControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 && !IsSpace(c);
}

// Whether `text` is a settings text whose parse keeps what it holds: only text characters,
// its first line a section header or a pair, and at least one header. A text without any
// line is an empty store. Anything else (zero bytes, binary, UTF-16, a doubled byte-order
// mark, an encoded text whose prefix is misspelt) would lose every line at the next save.
bool IsSettingsText(const std::string& text) {
    if (std::any_of(text.begin(), text.end(), IsForeignControl)) return false;
    bool first = true;
    bool anyHeader = false;
    for (const std::string& piece : Utils::Split(text, "\n")) {
        const std::string_view line = LineBody(piece);
        if (line.empty()) continue;
        const bool header = line.front() == '[';
        if (first && !header &&
            line.find(AppSettings::SettingSection::keyValueSeperator) == std::string_view::npos) {
            return false;
        }
        first = false;
        anyHeader = anyHeader || header;
    }
    // The flag first is still true when no line had content, so an empty or blank text passes. A
    // text of pairs alone fails, because the parse has no section to put them in.
    return first || anyHeader;
}

// Why the file cannot hold the pair (its line would read back as something else), or "".
std::string WhyNotStorable(const std::string& key, const std::string& value) {
    const std::string& separator = AppSettings::SettingSection::keyValueSeperator;
    auto hasControl = [](const std::string& text) {
        return std::any_of(text.begin(), text.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 && c != '\t';
        });
    };
    if (hasControl(key) || hasControl(value)) return "holds a line break or a control character";
    // The parse takes a line that begins with this for a section header.
    if (!key.empty() && key.front() == '[') return "the key begins with \"[\"";
    if (!key.empty() && IsSpace(key.front())) return "the key begins with white space";
    if (!key.empty() && key.back() == '=') return "the key ends with \"=\"";
    if (key.find(separator) != std::string::npos) return "the key holds \"" + separator + "\"";
    // The parse keeps only the first two parts of a line, so a value of x, separator, y would come
    // back as x.
    if (value.find(separator) != std::string::npos) {
        return "the value holds \"" + separator + "\"";
    }
    return "";
}

// Long keys are cut in log lines; values are never logged.
std::string KeyForLog(const std::string& key) {
    constexpr std::size_t SHOWN = 80;
    return key.size() <= SHOWN ? key : key.substr(0, SHOWN) + "...";
}

// What the duplicate-section messages show of a text: its start, and its size when longer.
std::string Excerpt(const std::string& text) {
    constexpr std::size_t SHOWN = 512;
    if (text.size() <= SHOWN) return text;
    return text.substr(0, SHOWN) + "... (" + std::to_string(text.size()) + " bytes in all)";
}

std::string Header(const std::string& sectionName) { return "[" + sectionName + "]"; }

std::string LevelKey(int level) { return "Level-" + std::to_string(level); }

// Shortest text that reads back to the same float, with "." whatever the locale.
std::string ScoreText(float score) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, score);
    // std::to_chars writes no terminating zero, so the text ends at result.ptr; 0.1f becomes
    // "0.1".
    return std::string(buffer, result.ptr);
}

void LogNotes(const std::vector<std::string>& notes) {
    for (const std::string& note : notes) Utils::Log(note);
}

// The mutex guards the creation and release of both pointers, not the settings inside, which have
// locks of their own. Shared ownership lets a call in progress keep its file while ResetForTests()
// drops it.
struct Files {
    std::mutex mutex;
    std::shared_ptr<AppSettings::SettingFile> app;
    std::shared_ptr<AppSettings::SettingFile> score;
};

Files& TheFiles() {
    static Files files;
    return files;
}

std::shared_ptr<AppSettings::SettingFile> App() {
    Files& files = TheFiles();
    std::lock_guard lock(files.mutex);
    // Checked under the lock so that callers share one SettingFile. Two for the same path would
    // each rewrite the whole file from their own copy and undo the other's changes. The settings
    // file itself is read later, by EnsureLoaded().
    if (!files.app) {
        files.app = std::make_shared<AppSettings::SettingFile>(Utils::GetLocalAppFolder() +
                                                               "app_settings.txt");
    }
    return files.app;
}

std::shared_ptr<AppSettings::SettingFile> Scores() {
    Files& files = TheFiles();
    std::lock_guard lock(files.mutex);
    if (!files.score) {
        files.score =
            std::make_shared<AppSettings::SettingFile>(Utils::GetLocalAppFolder() + "scores.txt");
    }
    return files.score;
}

}  // namespace

// ---- SettingSection ----

bool AppSettings::SettingSection::SetValue(const std::string& key, const std::string& value) {
    // The index offered is the place the pair will take if the key is new. Keys match without
    // regard to case but keep their first spelling: after "Volume", setting "VOLUME" changes the
    // same pair and the file still says "Volume".
    const auto [it, added] = index_.emplace(FoldCase(key), pairs_.size());
    if (added) {
        pairs_.emplace_back(key, value);
        return true;
    }
    std::string& stored = pairs_[it->second].second;
    if (stored == value) return false;
    stored = value;
    return true;
}

// A missing key and a key stored with an empty value both give ""; callers cannot tell them apart.
std::string AppSettings::SettingSection::GetValue(const std::string& key) const {
    const auto it = index_.find(FoldCase(key));
    return it == index_.end() ? "" : pairs_[it->second].second;
}

void AppSettings::SettingSection::GetAllText(std::string& sb) const {
    for (const auto& [key, value] : pairs_) {
        sb += key;
        sb += keyValueSeperator;
        sb += value;
        sb += '\n';
    }
}

// ---- SettingFile ----

AppSettings::SettingFile::SettingFile(std::string fileName) : fileName(std::move(fileName)) {}

// The writer's callback runs Flush() on this object, so the writer goes first, while the mutexes
// and sections it uses still exist.
AppSettings::SettingFile::~SettingFile() { writer_.reset(); }

std::string AppSettings::SettingFile::GetValue(const std::string& sectionName,
                                               const std::string& key) {
    Notes notes;
    std::string value;
    {
        std::lock_guard lock(mutex_);
        EnsureLoaded(notes);
        if (const SettingSection* section = FindSection(Header(sectionName))) {
            value = section->GetValue(key);
        }
    }
    LogNotes(notes);
    return value;
}

int AppSettings::SettingFile::GetValueInt(const std::string& sectionName, const std::string& key,
                                          int defaultValue) {
    try {
        return Utils::Str2Int(GetValue(sectionName, key));
    } catch (const Utils::FormatError&) {
        return defaultValue;
    }
}

float AppSettings::SettingFile::GetValueFloat(const std::string& sectionName,
                                              const std::string& key, float defaultValue) {
    try {
        return Utils::Str2Float(GetValue(sectionName, key));
    } catch (const Utils::FormatError&) {
        return defaultValue;
    }
}

// Only the words true and false count, in upper or lower case; "1", "yes" or a missing key give
// the default.
bool AppSettings::SettingFile::GetValueBool(const std::string& sectionName, const std::string& key,
                                            bool defaultValue) {
    const std::string value = GetValue(sectionName, key);
    if (EqualsIgnoreCase(value, "true")) return true;
    if (EqualsIgnoreCase(value, "false")) return false;
    return defaultValue;
}

void AppSettings::SettingFile::SetValue(const std::string& sectionName, const std::string& key,
                                        const std::string& value) {
    UpdateValue(sectionName, key, [&value](const std::string&) { return value; });
}

// Reads, decides and stores under one hold of mutex_, so no other thread can change the value in
// between. The update function therefore runs with the lock held and must not call this file's
// methods. It gets "" for a missing key, and std::nullopt from it leaves the store alone. The
// result is true for an unchanged value too, and false when there was nothing to store or the pair
// was refused.
bool AppSettings::SettingFile::UpdateValue(
    const std::string& sectionName, const std::string& key,
    const std::function<std::optional<std::string>(const std::string&)>& update) {
    Notes notes;
    bool stored = false;
    std::uint64_t toWrite = 0;
    {
        std::lock_guard lock(mutex_);
        EnsureLoaded(notes);
        const std::string header = Header(sectionName);
        const SettingSection* existing = FindSection(header);
        if (std::optional<std::string> value = update(existing ? existing->GetValue(key) : "")) {
            const SetResult result = SetLocked(header, key, *value, notes);
            stored = result != SetResult::REFUSED;
            if (stored) toWrite = VersionToWriteLocked(result == SetResult::CHANGED);
        }
    }
    // Called after mutex_ is released: WriteThrough() takes writeMutex_ first and mutex_ second,
    // and waiting for writeMutex_ with mutex_ held could deadlock against it.
    WriteThrough(toWrite, notes);
    LogNotes(notes);
    return stored;
}

void AppSettings::SettingFile::SetValueSoon(const std::string& sectionName, const std::string& key,
                                            const std::string& value) {
    Notes notes;
    bool changed = false;
    {
        std::lock_guard lock(mutex_);
        EnsureLoaded(notes);
        changed = SetLocked(Header(sectionName), key, value, notes) == SetResult::CHANGED;
    }
    if (changed) {
        // Creates the writer on the first change that needs it. Threads that arrive together wait
        // here until writer_ is set, so each can call Request() on it.
        std::call_once(writerStarted_, [this] {
            writer_ = std::make_unique<CoalescingWriter>([this] { Flush(); });
        });
        writer_->Request();
    }
    LogNotes(notes);
}

// After a load savedVersion_ equals version_, so with no changes since then nothing is written. A
// text given to SetAllText() is written here as well, because that call raises version_.
void AppSettings::SettingFile::Flush() {
    Notes notes;
    std::uint64_t version = 0;
    {
        std::lock_guard lock(mutex_);
        version = version_;
    }
    WriteThrough(version, notes);
    LogNotes(notes);
}

// The pairs go in under one lock and cost at most one rewrite. A refused pair does not stop the
// rest: with one new, one unchanged and one refused pair the result is 2 and a single write is
// asked for.
int AppSettings::SettingFile::SetValues(
    const std::string& sectionName, const std::vector<std::pair<std::string, std::string>>& pairs) {
    Notes notes;
    int stored = 0;
    std::uint64_t toWrite = 0;
    {
        std::lock_guard lock(mutex_);
        EnsureLoaded(notes);
        const std::string header = Header(sectionName);
        bool changed = false;
        for (const auto& [key, value] : pairs) {
            const SetResult result = SetLocked(header, key, value, notes);
            if (result != SetResult::REFUSED) ++stored;
            changed = changed || result == SetResult::CHANGED;
        }
        if (stored > 0) toWrite = VersionToWriteLocked(changed);
    }
    WriteThrough(toWrite, notes);
    LogNotes(notes);
    return stored;
}

// The caller holds mutex_ and has loaded the file. The pair is checked before FindOrAddSection(),
// so a refused one leaves no empty section behind. Only a real change raises version_, which is
// what makes a later write due.
AppSettings::SettingFile::SetResult AppSettings::SettingFile::SetLocked(const std::string& header,
                                                                        const std::string& key,
                                                                        const std::string& value,
                                                                        Notes& notes) {
    const std::string why = WhyNotStorable(key, value);
    if (!why.empty()) {
        notes.push_back("Settings file " + fileName + ": refused the key \"" + KeyForLog(key) +
                        "\" (" + why + ")");
        return SetResult::REFUSED;
    }
    if (!FindOrAddSection(header).SetValue(key, value)) return SetResult::UNCHANGED;
    ++version_;
    return SetResult::CHANGED;
}

std::uint64_t AppSettings::SettingFile::VersionToWriteLocked(bool changed) const {
    // An unchanged value is on the disk already, unless the last rewrite failed.
    return changed || lastWriteFailed_ ? version_ : 0;
}

// Version 0 means nothing to write. The text is copied only after writeMutex_ is taken, so an
// older copy does not land on a newer one and waiting writers merge: if two threads ask for 5 and
// 6 and the first to get in finds version_ at 6, it writes 6 and the other returns at the check.
void AppSettings::SettingFile::WriteThrough(std::uint64_t version, Notes& notes) {
    if (version == 0) return;
    std::lock_guard writing(writeMutex_);
    std::string bytes;
    std::uint64_t copied = 0;
    {
        std::lock_guard lock(mutex_);
        // keepOffDisk_ is set when a file that failed to load could not be moved aside; writing
        // now would replace it.
        if (keepOffDisk_ || savedVersion_ >= version) return;
        copied = version_;
        bytes = GetAllTextLocked();
    }
    std::string error;
    bool written = false;
    // Encrypting and writing run without mutex_, so other threads can read settings meanwhile.
    try {
        if (!Utils::IsSuperUser()) bytes = Utils::Encrypt(bytes);
        written = AtomicFile::Write(fileName, BYTE_ORDER_MARK + bytes, error);
    } catch (const std::exception& e) {
        // The writer thread may outlive the app folder it asks about (the app shutting down).
        error = e.what();
    }
    std::lock_guard lock(mutex_);
    lastWriteFailed_ = !written;
    if (written) {
        // load() may have run during the write and raised savedVersion_ past the copied version;
        // std::max keeps it from going back.
        savedVersion_ = std::max(savedVersion_, copied);
    } else {
        notes.push_back("Cannot save settings file " + fileName + ": " + error);
    }
}

// Reads the file again even if it is loaded. Changes not yet written are dropped, and as
// LoadLocked() marks the result as saved, a later Flush() does not bring them back.
void AppSettings::SettingFile::load() {
    Notes notes;
    {
        std::lock_guard lock(mutex_);
        LoadLocked(notes);
    }
    LogNotes(notes);
}

void AppSettings::SettingFile::save() {
    Notes notes;
    std::uint64_t version = 0;
    {
        std::lock_guard lock(mutex_);
        EnsureLoaded(notes);
        // Raised without any change so that WriteThrough() does not find the version already
        // saved; this forces a rewrite. The load before it keeps an unread file from being
        // replaced by an empty store.
        version = ++version_;
    }
    WriteThrough(version, notes);
    LogNotes(notes);
}

// Changes memory only; the text reaches the disk with the next write. The file is not loaded
// first, since the parse replaces every section, and afterwards EnsureLoaded() takes the store as
// loaded.
void AppSettings::SettingFile::SetAllText(const std::string& data) {
    Notes notes;
    {
        std::lock_guard lock(mutex_);
        SetAllTextLocked(data, notes);
        ++version_;
    }
    LogNotes(notes);
}

std::string AppSettings::SettingFile::GetAllText() {
    Notes notes;
    std::string text;
    {
        std::lock_guard lock(mutex_);
        EnsureLoaded(notes);
        text = GetAllTextLocked();
    }
    LogNotes(notes);
    return text;
}

void AppSettings::SettingFile::EnsureLoaded(Notes& notes) {
    // sections_ without a value means not loaded yet; a loaded but empty store still has a value,
    // so the file is not read again on each call.
    if (!sections_) LoadLocked(notes);
}

void AppSettings::SettingFile::LoadLocked(Notes& notes) {
    // Whatever happens below, the copy in memory is what the disk holds (or will hold no
    // file): nothing is left to write.
    savedVersion_ = ++version_;
    lastWriteFailed_ = false;
    const AtomicFile::ReadResult read = AtomicFile::Read(fileName);
    if (read.status == AtomicFile::ReadResult::Status::FAILED) {
        sections_.emplace();
        MoveAsideLocked("unreadable", "cannot be read (" + read.error + ")", notes);
        return;
    }
    std::string text = read.bytes;
    // WriteThrough() puts the mark in front of the encrypted text, so it has to come off before
    // the prefix test below can match.
    if (text.rfind(BYTE_ORDER_MARK, 0) == 0) text.erase(0, BYTE_ORDER_MARK.size());
    if (text.size() >= Utils::HIDDEN.size() && text.rfind(Utils::HIDDEN, 0) == 0) {
        try {
            text = Utils::Decrypt(text);
        } catch (const Utils::FormatError&) {
            sections_.emplace();
            MoveAsideLocked("corrupt", "does not decode", notes);
            return;
        }
    }
    // Checked after decryption, so a text that decodes to something else is moved aside too,
    // before the parse could drop its lines.
    if (!IsSettingsText(text)) {
        sections_.emplace();
        MoveAsideLocked("corrupt", "is not a settings text", notes);
        return;
    }
    SetAllTextLocked(text, notes);
}

void AppSettings::SettingFile::MoveAsideLocked(const std::string& tag, const std::string& why,
                                               Notes& notes) {
    std::string error;
    const std::string movedTo = AtomicFile::MoveAside(fileName, tag, error);
    if (!movedTo.empty()) {
        notes.push_back("Settings file " + fileName + " " + why + "; kept as " + movedTo +
                        ", starting with empty settings");
        return;
    }
    // From here on WriteThrough() returns early, so the file on disk stays as it was found.
    // LoadLocked() does not clear this.
    keepOffDisk_ = true;
    notes.push_back("Settings file " + fileName + " " + why + " and cannot be moved aside (" +
                    error + "); settings of this run are kept in memory only");
}

void AppSettings::SettingFile::SetAllTextLocked(const std::string& data, Notes& notes) {
    sections_.emplace();
    SettingSection* current = nullptr;
    for (const std::string& piece : Utils::Split(data, "\n")) {
        const std::string line(LineBody(piece));
        if (line.empty()) continue;
        if (line.front() == '[') {
            // Trimmed so that blanks after the bracket do not make a second section of the same
            // name.
            const std::string header = Trim(line);
            if (SettingSection* existing = FindSection(header)) {
                notes.push_back("In 'SetAllText()' Duplicate Section detected - " + header +
                                " in file " + fileName);
                notes.push_back("Data from file is:\n" + Excerpt(data));
                notes.push_back("Data already in memory:\n" + Excerpt(GetAllTextLocked()));
                // Pairs under the repeated header join the first section, where a later value
                // replaces an earlier one; the next save writes the section once.
                current = existing;
            } else {
                current = &FindOrAddSection(header);
            }
            continue;
        }
        const std::vector<std::string> parts =
            Utils::Split(line, SettingSection::keyValueSeperator);
        // The store never writes such lines; they are reported rather than guessed at.
        if (parts.size() < 2) {
            notes.push_back("Settings file " + fileName + ": ignored a line without \"" +
                            SettingSection::keyValueSeperator + "\": " + line);
            continue;
        }
        if (!current) {
            notes.push_back("Settings file " + fileName +
                            ": ignored a pair before the first section: " + line);
            continue;
        }
        // A value cut at a second separator may end where a carriage return stood; the save
        // would write it at the line's end, where the next load drops it.
        current->SetValue(parts[0], std::string(DropTrailingReturns(parts[1])));
    }
}

std::string AppSettings::SettingFile::GetAllTextLocked() const {
    std::string sb;
    if (!sections_) return sb;
    for (const SettingSection& section : *sections_) {
        sb += section.sectionName;
        sb += '\n';
        section.GetAllText(sb);
    }
    return sb;
}

// Takes the name with its brackets, as Header() makes it. The match is exact, so [Scores] and
// [scores] are two sections, although keys ignore case.
AppSettings::SettingSection* AppSettings::SettingFile::FindSection(const std::string& header) {
    if (!sections_) return nullptr;
    for (SettingSection& section : *sections_) {
        if (section.sectionName == header) return &section;
    }
    return nullptr;
}

AppSettings::SettingSection& AppSettings::SettingFile::FindOrAddSection(const std::string& header) {
    if (SettingSection* section = FindSection(header)) return *section;
    return sections_->emplace_back(header);
}

// ---- Facade ----

AppSettings::SettingFile& AppSettings::appSetting() { return *App(); }
// The reference carries no ownership: it is good until ResetForTests() lets go of the file.
AppSettings::SettingFile& AppSettings::scoreSetting() { return *Scores(); }

std::string AppSettings::GetValue(const std::string& key) { return GetValue(general, key); }
void AppSettings::SetValue(const std::string& key, const std::string& value) {
    SetValue(general, key, value);
}
void AppSettings::SetValueSoon(const std::string& key, const std::string& value) {
    App()->SetValueSoon(general, key, value);
}
void AppSettings::Flush() {
    App()->Flush();
    Scores()->Flush();
}
int AppSettings::SetValues(const std::vector<std::pair<std::string, std::string>>& pairs) {
    return App()->SetValues(general, pairs);
}
int AppSettings::GetValueInt(const std::string& key, int defaultValue) {
    return GetValueInt(general, key, defaultValue);
}
float AppSettings::GetValueFloat(const std::string& key, float defaultValue) {
    return GetValueFloat(general, key, defaultValue);
}
bool AppSettings::GetValueBool(const std::string& key, bool defaultValue) {
    return GetValueBool(general, key, defaultValue);
}

std::string AppSettings::GetValue(const std::string& sectionName, const std::string& key) {
    return App()->GetValue(sectionName, key);
}
void AppSettings::SetValue(const std::string& sectionName, const std::string& key,
                           const std::string& value) {
    App()->SetValue(sectionName, key, value);
}
int AppSettings::GetValueInt(const std::string& sectionName, const std::string& key,
                             int defaultValue) {
    return App()->GetValueInt(sectionName, key, defaultValue);
}
float AppSettings::GetValueFloat(const std::string& sectionName, const std::string& key,
                                 float defaultValue) {
    return App()->GetValueFloat(sectionName, key, defaultValue);
}
bool AppSettings::GetValueBool(const std::string& sectionName, const std::string& key,
                               bool defaultValue) {
    return App()->GetValueBool(sectionName, key, defaultValue);
}

// Stores the score as given, even over a better one; the comparison is left to the caller, unlike
// in SetBestDiamonds().
void AppSettings::SetBestScore(int level, float score) {
    Scores()->SetValue("Scores", LevelKey(level), ScoreText(score));
}

float AppSettings::GetBestScore(int level) {
    return Scores()->GetValueFloat("Scores", LevelKey(level), -1.0f);
}

// The comparison runs inside UpdateValue(), under the file's lock, so of two threads the higher
// count stays. With 3 stored, 2 gives std::nullopt and writes nothing, while 5 is stored. Text
// that does not parse counts as 0.
void AppSettings::SetBestDiamonds(int level, int diamondsCount) {
    Scores()->UpdateValue(
        "Diamonds", LevelKey(level),
        [diamondsCount](const std::string& current) -> std::optional<std::string> {
            int best = 0;
            try {
                best = Utils::Str2Int(current);
            } catch (const Utils::FormatError&) {
                best = 0;
            }
            if (diamondsCount <= best) return std::nullopt;
            return std::to_string(diamondsCount);
        });
}

int AppSettings::GetBestDiamonds(int level) {
    return Scores()->GetValueInt("Diamonds", LevelKey(level), 0);
}

void AppSettings::SetPlace(int level, int place) {
    Scores()->SetValue("Places", LevelKey(level), std::to_string(place));
}

int AppSettings::GetPlace(int level) {
    return Scores()->GetValueInt("Places", LevelKey(level), -1);
}

// The next call for either store builds a new SettingFile, which reads the disk again.
void AppSettings::ResetForTests() {
    Files& files = TheFiles();
    std::lock_guard lock(files.mutex);
    files.app.reset();
    files.score.reset();
}
