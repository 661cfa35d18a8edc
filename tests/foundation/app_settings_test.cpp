// The settings store: file format in both forms, parse rules, typed reads, score operations,
// crash-safe saves, which sets write and on which thread, undecodable and foreign files, pairs
// the file cannot hold and use from many threads.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/base64.h"
#include "foundation_fixture.h"

namespace {

using SettingsTest = FoundationTest;

// Returns bare names, not paths, in whatever order the directory gives them, so a caller that
// needs a path passes the name through PathOf.
std::vector<std::string> FilesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // With start position 0, rfind can match only at the very front, so it works as a
        // starts-with test and a prefix found later in a name does not count.
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    return names;
}

// The two existence checks come after all the reads, so a getter that saved its default on the way
// would be caught.
TEST_F(SettingsTest, MissingFilesReadAsDefaultsAndReadsCreateNoFile) {
    EXPECT_EQ(AppSettings::GetValueInt("CurrentLevel", 1), 1);
    EXPECT_EQ(AppSettings::GetValue("UserName"), "");
    EXPECT_FLOAT_EQ(AppSettings::GetBestScore(4), -1.0f);
    EXPECT_EQ(AppSettings::GetBestDiamonds(4), 0);
    EXPECT_EQ(AppSettings::GetPlace(4), -1);
    EXPECT_EQ(Utils::CurrentLevel(), 1);
    EXPECT_EQ(Utils::HighiestLevelWon(), 0);
    EXPECT_EQ(Utils::GetDiamondsCount(), 100);
    EXPECT_EQ(Utils::DiamondsPerTool(), 10);
    EXPECT_FALSE(Exists("app_settings.txt"));
    EXPECT_FALSE(Exists("scores.txt"));
}

// Pins the exact bytes: pairs stand in the order they were first set, a bool is stored as "True",
// and the byte-order mark and "hidden" belong to the file but not to GetAllText.
TEST_F(SettingsTest, EncodedFormIsBomHiddenAndBase64OfThePlainText) {
    AppSettings::SetValue("CurrentLevel", "7");
    AppSettings::SetValue("Music", true);

    const std::string plain = "[General]\nCurrentLevel======7\nMusic======True\n";
    EXPECT_EQ(ReadFile("app_settings.txt"), BOM + "hidden" + Base64::Encode(plain));
    EXPECT_EQ(AppSettings::appSetting().GetAllText(), plain);
}

TEST_F(SettingsTest, SuperUserFormIsBomAndPlainText) {
    SetSuperUser(true);
    AppSettings::SetValue("CurrentLevel", "7");
    AppSettings::SetValue("Music", true);
    EXPECT_EQ(ReadFile("app_settings.txt"),
              BOM + "[General]\nCurrentLevel======7\nMusic======True\n");
}

// Written in one mode, read after a restart in the other: both forms are always accepted,
// and the form of the next save follows the marker at that moment.
TEST_F(SettingsTest, RoundTripsAcrossModes) {
    // One round of the mode matrix. The two flags are independent, and the file left by one round
    // is the starting point of the next.
    struct Case {
        bool writeAsSuperUser;
        bool readAsSuperUser;
    };
    const Case cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "write super " << c.writeAsSuperUser << ", read super "
                                        << c.readAsSuperUser);
        // The number changes in each round, so a value left over from the round before cannot
        // pass. The tail mixes non-ASCII letters with a single "=", which must not be taken for
        // the six-sign separator.
        const std::string value = "value " + std::to_string(++n) + " ünïcødé ;=|#";
        SetSuperUser(c.writeAsSuperUser);
        AppSettings::SetValue("Key", value);
        // The three-argument form takes the section first, so this stores the key "Section" in the
        // section "Other".
        AppSettings::SetValue("Other", "Section", "x" + std::to_string(n));
        AppSettings::SetBestScore(3, 12.5f * static_cast<float>(n));
        // The left side is true for the encoded form, which is expected exactly when the writer
        // was not a super user.
        EXPECT_EQ(ReadFile("app_settings.txt").rfind(BOM + "hidden", 0) == 0, !c.writeAsSuperUser);

        Restart();
        SetSuperUser(c.readAsSuperUser);
        EXPECT_EQ(AppSettings::GetValue("Key"), value);
        EXPECT_EQ(AppSettings::GetValue("Other", "Section"), "x" + std::to_string(n));
        EXPECT_FLOAT_EQ(AppSettings::GetBestScore(3), 12.5f * static_cast<float>(n));

        // A changed value: setting one already stored writes nothing.
        AppSettings::SetValue("Touched", "yes " + std::to_string(n));
        // The whole file has now been rewritten in the reader's form, including the pairs that
        // came from the other form.
        EXPECT_EQ(ReadFile("app_settings.txt").rfind(BOM + "hidden", 0) == 0, !c.readAsSuperUser);
        Restart();
        EXPECT_EQ(AppSettings::GetValue("Key"), value);
    }
}

// Key lookup folds case while the stored spelling stays as first given; section names are compared
// exactly.
TEST_F(SettingsTest, KeysIgnoreCaseSectionsDoNot) {
    AppSettings::SetValue("Music", false);
    EXPECT_NE(AppSettings::appSetting().GetAllText().find("Music======False\n"), std::string::npos);
    // The default is true on purpose: a false result can come only from the stored value being
    // found under the other spelling.
    EXPECT_FALSE(AppSettings::GetValueBool("music", true));
    // With two strings the first is the section. "general" is not "General", so nothing is found
    // and the answer is the empty string.
    EXPECT_EQ(AppSettings::GetValue("general", "Music"), "");

    // Replacing through another spelling keeps the first spelling and the place.
    AppSettings::SetValue("Sounds", "True");
    AppSettings::SetValue("MUSIC", "True");
    EXPECT_EQ(AppSettings::appSetting().GetAllText(),
              "[General]\nMusic======True\nSounds======True\n");
}

TEST_F(SettingsTest, TypedReadsFallBackToTheCallersDefault) {
    // Both defaults are asked for because one read cannot tell a parsed value from a fallback. "1"
    // yields true with default true and false with default false, so it was not parsed at all,
    // while "false" yields false both times.
    struct BoolCase {
        std::string stored;
        bool whenDefaultTrue;
        bool whenDefaultFalse;
    };
    const BoolCase bools[] = {
        {"TRUE", true, true},    {"True", true, true},    {"true", true, true},
        {"false", false, false}, {"FaLsE", false, false}, {"1", true, false},
        {"yes", true, false},    {"", true, false},       {" true", true, false}};
    for (const BoolCase& c : bools) {
        SCOPED_TRACE("bool \"" + c.stored + "\"");
        AppSettings::SetValue("Flag", c.stored);
        EXPECT_EQ(AppSettings::GetValueBool("Flag", true), c.whenDefaultTrue);
        EXPECT_EQ(AppSettings::GetValueBool("Flag", false), c.whenDefaultFalse);
    }

    // No row stores the text "-1", so a result of -1 here means the default was returned.
    struct IntCase {
        std::string stored;
        int expected;
    };
    // Blanks around the number and a leading plus are accepted, but the rest must be a whole
    // decimal number in range. 2147483648 is one above the largest int and gives the default
    // instead of wrapping. The smallest int is written as a subtraction because the literal
    // 2147483648 does not fit an int.
    const IntCase ints[] = {{"42", 42},
                            {"  -7 ", -7},
                            {"+5", 5},
                            {"", -1},
                            {"abc", -1},
                            {"4.5", -1},
                            {"2147483647", 2147483647},
                            {"2147483648", -1},
                            {"-2147483648", -2147483647 - 1},
                            {"1 2", -1},
                            {"0x10", -1}};
    for (const IntCase& c : ints) {
        SCOPED_TRACE("int \"" + c.stored + "\"");
        AppSettings::SetValue("Number", c.stored);
        EXPECT_EQ(AppSettings::GetValueInt("Number", -1), c.expected);
    }

    AppSettings::SetValue("Factor", "0.75");
    EXPECT_FLOAT_EQ(AppSettings::GetValueFloat("Factor", 1.0f), 0.75f);
    // A comma between digits is taken as a grouping sign, so "1,000.5" is 1000.5 and not 1.
    AppSettings::SetValue("Factor", "1,000.5");
    EXPECT_FLOAT_EQ(AppSettings::GetValueFloat("Factor", 1.0f), 1000.5f);
    // The trailing letter rejects the whole text. Reading just the leading part would give 0 or
    // 75, and neither equals the default of 1.
    AppSettings::SetValue("Factor", "0,75x");
    EXPECT_FLOAT_EQ(AppSettings::GetValueFloat("Factor", 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(AppSettings::GetValueFloat("Missing", 2.5f), 2.5f);
}

// Whatever the store accepts reads back the same after a restart, blanks included.
TEST_F(SettingsTest, AcceptedValuesSurviveARestartExactly) {
    // These sit close to the limits of the line format. The pair with value "=x=" becomes
    // "Equals=======x=", seven signs in a row, and reads back correctly because the line is split
    // at the first six. "a=====b" has five signs, one short of a separator.
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"Blanks", "   "},     {"Padded", "  padded  "},  {"Tab", "\tx\t"},
        {"Equals", "=x="},     {"FiveEquals", "a=====b"}, {"Key with blanks ", " v"},
        {"", "the empty key"}, {"Ключ", "ünïcødé ;=|#"},  {"Empty", ""},
    };
    for (bool superUser : {false, true}) {
        SCOPED_TRACE(superUser ? "readable" : "encoded");
        SetSuperUser(superUser);
        for (const auto& [key, value] : pairs) AppSettings::SetValue(key, value);
        // Taken before the restart so that the order of the pairs and the spelling of the keys are
        // compared too, not just the single values.
        const std::string text = AppSettings::appSetting().GetAllText();
        Restart();
        for (const auto& [key, value] : pairs) {
            EXPECT_EQ(AppSettings::GetValue(key), value) << "key \"" << key << "\"";
        }
        EXPECT_EQ(AppSettings::appSetting().GetAllText(), text);
    }
}

// A pair whose line would read back as something else is refused and logged, and the rest of
// the file keeps its meaning.
TEST_F(SettingsTest, PairsTheFileCannotHoldAreRefused) {
    // The key "ends=" shows the danger: its line would be "ends=======v", which splits at the
    // first six signs into the key "ends" and the value "=v". A line feed inside a value would
    // break the pair into two lines, and a key starting with "[" looks like a section header. The
    // explicit length 8 keeps the bytes after the NUL, where a plain literal would stop at "nul".
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"[Evil", "1"},
        {"[Evil]", ""},
        {"a======b", "1"},
        {"k1", "left======right"},
        {"k2", "line\nbreak"},
        {"k3\r", "v"},
        {"k4", "carriage\rreturn"},
        {" lead", "v"},
        {"ends=", "v"},
        {"k5", std::string("nul\0byte", 8)},
    };
    AppSettings::SetValue("Before", "1");
    for (const auto& [key, value] : refused) {
        SCOPED_TRACE("key \"" + key + "\"");
        // Cleared in each round, so every refused pair has to produce its own log line.
        harness->ClearLog();
        AppSettings::SetValue(key, value);
        // A refused pair does not reach memory either, so memory and file cannot disagree about
        // it.
        EXPECT_EQ(AppSettings::GetValue(key), "");
        EXPECT_TRUE(harness->LogContains("refused the key"));
    }
    // A good pair set after the refusals shows that the store still saves. The full-text
    // comparison below then proves that no part of a refused pair got in between.
    AppSettings::SetValue("After", "2");
    Restart();
    EXPECT_EQ(AppSettings::appSetting().GetAllText(), "[General]\nBefore======1\nAfter======2\n");
}

TEST_F(SettingsTest, ParseAcceptsCarriageReturnsAndBlankLinesAndReportsStrayLines) {
    SetSuperUser(true);
    // The file is put in place before the first call to the store, since that call is what loads
    // it.
    WriteFile("app_settings.txt",
              BOM +
                  "orphan======1\r\n\r\n[General]\r\nA======1\r\nno separator here\r\n"
                  "[Extra]\r\nB======2\r\n");
    EXPECT_EQ(AppSettings::GetValue("A"), "1");
    EXPECT_EQ(AppSettings::GetValue("Extra", "B"), "2");
    EXPECT_EQ(AppSettings::GetValue("orphan"), "");
    // The logged line ends without its carriage return, and the pair is dropped rather than put
    // into a default section.
    EXPECT_TRUE(harness->LogContains("ignored a pair before the first section: orphan======1"));
    EXPECT_TRUE(harness->LogContains("ignored a line without \"======\": no separator here"));
    // The text built from memory is normalised: line feeds only, with no blank, stray or orphan
    // lines.
    EXPECT_EQ(AppSettings::appSetting().GetAllText(), "[General]\nA======1\n[Extra]\nB======2\n");
}

TEST_F(SettingsTest, DuplicateSectionIsMergedLaterValueWinsAndIsLogged) {
    // The second [General] is folded into the first. B goes from 2 to 3 in its old place, and C is
    // appended to that first section, so it comes before [Scores] in the result.
    const std::string data =
        "[General]\nA======1\nB======2\n[Scores]\nX======9\n[General]\nB======3\nC======4\n";
    WriteFile("app_settings.txt", BOM + Utils::Encrypt(data));

    EXPECT_EQ(AppSettings::GetValue("B"), "3");
    EXPECT_EQ(AppSettings::appSetting().GetAllText(),
              "[General]\nA======1\nB======3\nC======4\n[Scores]\nX======9\n");

    const std::string path = PathOf("app_settings.txt");
    EXPECT_TRUE(harness->LogContains(
        "In 'SetAllText()' Duplicate Section detected - [General] in file " + path));
    EXPECT_TRUE(harness->LogContains("Data from file is:\n" + data));
    // This snapshot is from the moment the second header was met: B is still 2 and C is absent,
    // because the later block had not been merged yet.
    EXPECT_TRUE(harness->LogContains(
        "Data already in memory:\n[General]\nA======1\nB======2\n[Scores]\nX======9\n"));
    // The app log has them too.
    EXPECT_NE(ReadFile("log.txt").find("Duplicate Section detected - [General]"),
              std::string::npos);
}

// The duplicate-section lines show the start of a large file, not all of it.
TEST_F(SettingsTest, DuplicateSectionLogsOnlyTheStartOfALargeFile) {
    std::string data = "[General]\n";
    // Makes roughly 389,000 bytes, far beyond the 4096 allowed for the entire log below, so a full
    // copy of the file or of the memory text would fail the test.
    for (int i = 0; i < 20000; ++i) data += "Key" + std::to_string(i) + "======value\n";
    data += "[General]\nLast======1\n";
    WriteFile("app_settings.txt", BOM + Utils::Encrypt(data));
    EXPECT_EQ(AppSettings::GetValue("Last"), "1");
    EXPECT_TRUE(harness->LogContains("Duplicate Section detected - [General]"));
    // The cut text is still followed by the full size, so a reader of the log can tell that
    // something was left out.
    EXPECT_TRUE(harness->LogContains(std::to_string(data.size()) + " bytes in all)"));
    EXPECT_LT(ReadFile("log.txt").size(), 4096u);
}

// A diamond count is replaced only by a higher one: 5 after 8 leaves 8. Each kind of score has its
// own section, placed in the order in which something was first stored, with keys of the form
// "Level-" plus the number.
TEST_F(SettingsTest, ScoreOperations) {
    AppSettings::SetBestDiamonds(3, 8);
    AppSettings::SetBestDiamonds(3, 5);
    AppSettings::SetBestDiamonds(4, 0);  // not above the default 0: nothing stored
    AppSettings::SetBestScore(12, 1234.5f);
    AppSettings::SetPlace(12, 2);
    EXPECT_EQ(AppSettings::GetBestDiamonds(3), 8);
    EXPECT_FLOAT_EQ(AppSettings::GetBestScore(12), 1234.5f);
    EXPECT_EQ(AppSettings::GetPlace(12), 2);
    EXPECT_EQ(
        AppSettings::scoreSetting().GetAllText(),
        "[Diamonds]\nLevel-3======8\n[Scores]\nLevel-12======1234.5\n[Places]\nLevel-12======2\n");
    // The score file is its own file; the settings file was never written.
    EXPECT_TRUE(Exists("scores.txt"));
    EXPECT_FALSE(Exists("app_settings.txt"));
    Restart();
    EXPECT_EQ(AppSettings::GetBestDiamonds(3), 8);
    EXPECT_FLOAT_EQ(AppSettings::GetBestScore(12), 1234.5f);
}

TEST_F(SettingsTest, ProgressCountersAreStoredAsDecimalText) {
    Utils::SetCurrentLevel(12);
    Utils::SetHighiestLevelWon(11);
    Utils::SetDiamondsCount(250);
    Utils::SetLevelCount(300);
    EXPECT_EQ(Utils::CurrentLevel(), 12);
    EXPECT_EQ(Utils::HighiestLevelWon(), 11);
    EXPECT_EQ(Utils::GetDiamondsCount(), 250);
    // The getter does not follow its setter here: it answers 10000 while the stored text is 300.
    // Both facts are pinned, so a change to either shows up.
    EXPECT_EQ(Utils::LevelCount(), 10000);
    EXPECT_EQ(AppSettings::GetValue("LevelCount"), "300");
    EXPECT_EQ(AppSettings::appSetting().GetAllText(),
              "[General]\nCurrentLevel======12\nHighiestLevelWon======11\nDiamondsCount======250\n"
              "LevelCount======300\n");
}

// The rewrites of the files made on the calling thread, counted at the rewrite's first stage.
class WriteCounter {
public:
    // The hook stage used here comes once per rewrite, so one entry means one rewrite. Returning
    // NONE lets the write go on undisturbed. The hook holds a pointer to this object and replaces
    // any earlier hook, so two such helpers cannot be active together.
    WriteCounter() {
        AtomicFile::SetFaultHookForTests([this](AtomicFile::Stage stage, const std::string& path) {
            if (stage == AtomicFile::Stage::TEMP_OPENED) {
                // The hook runs on whichever thread does the rewrite, so the list needs the lock
                // even if a test itself uses a single thread.
                std::lock_guard lock(mutex_);
                paths_.push_back(std::filesystem::path(path).filename().string());
            }
            return AtomicFile::Fault::NONE;
        });
    }
    // Clears the hook before the members go away; a later save would otherwise call into a
    // destroyed object.
    ~WriteCounter() { AtomicFile::SetFaultHookForTests({}); }
    // Returns a copy made under the lock, so the caller can compare it while further rewrites are
    // recorded.
    std::vector<std::string> Paths() {
        std::lock_guard lock(mutex_);
        return paths_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> paths_;
};

// Progress and the player's options: a change is on the disk when the call returns (a
// restart reads it), and setting what is already stored touches no file at all.
TEST_F(SettingsTest, AChangeIsOnDiskAtReturnAndAnUnchangedValueWritesNothing) {
    // Each case has three steps with a restart between them: `before` prepares the disk, `set` is
    // the one call that is measured, and `holds` checks what a fresh start reads.
    struct Case {
        std::string name;
        std::function<void()> before;
        std::function<void()> set;
        // The file rewritten by `set`, or "" for none.
        std::string written;
        std::function<bool()> holds;
    };
    const Case cases[] = {
        {"a new key", [] {}, [] { AppSettings::SetValue("CurrentLevel", "4"); }, "app_settings.txt",
         [] { return Utils::CurrentLevel() == 4; }},
        {"a changed value", [] { AppSettings::SetValue("CurrentLevel", "4"); },
         [] { AppSettings::SetValue("CurrentLevel", "5"); }, "app_settings.txt",
         [] { return Utils::CurrentLevel() == 5; }},
        {"the same value", [] { AppSettings::SetValue("CurrentLevel", "4"); },
         [] { AppSettings::SetValue("CurrentLevel", "4"); }, "",
         [] { return Utils::CurrentLevel() == 4; }},
        {"the same value under a key in other letters",
         [] { AppSettings::SetValue("Music", true); }, [] { AppSettings::SetValue("MUSIC", true); },
         "", [] { return AppSettings::GetValueBool("Music", false); }},
        {"a value that differs only in a trailing blank",
         [] { AppSettings::SetValue("UserName", "Ann"); },
         [] { AppSettings::SetValue("UserName", "Ann "); }, "app_settings.txt",
         [] { return AppSettings::GetValue("UserName") == "Ann "; }},
        {"the same value in another section", [] { AppSettings::SetValue("Key", "1"); },
         [] { AppSettings::SetValue("Other", "Key", "1"); }, "app_settings.txt",
         [] { return AppSettings::GetValue("Other", "Key") == "1"; }},
        {"a list of which one changed",
         [] {
             AppSettings::SetValues({{"A", "1"}, {"B", "2"}});
         },
         [] {
             AppSettings::SetValues({{"A", "1"}, {"B", "3"}});
         },
         "app_settings.txt", [] { return AppSettings::GetValue("B") == "3"; }},
        {"a list of stored values",
         [] {
             AppSettings::SetValues({{"A", "1"}, {"B", "2"}});
         },
         [] {
             // The lower-case "a" matches the stored "A" with an equal value, so the list counts
             // as unchanged although its text differs.
             AppSettings::SetValues({{"a", "1"}, {"B", "2"}});
         },
         "", [] { return AppSettings::GetValue("A") == "1"; }},
        {"a better diamond count", [] { AppSettings::SetBestDiamonds(2, 1); },
         [] { AppSettings::SetBestDiamonds(2, 3); }, "scores.txt",
         [] { return AppSettings::GetBestDiamonds(2) == 3; }},
        {"a lower diamond count", [] { AppSettings::SetBestDiamonds(2, 3); },
         [] { AppSettings::SetBestDiamonds(2, 1); }, "",
         [] { return AppSettings::GetBestDiamonds(2) == 3; }},
        {"the same best score", [] { AppSettings::SetBestScore(7, 99.5f); },
         [] { AppSettings::SetBestScore(7, 99.5f); }, "",
         [] { return AppSettings::GetBestScore(7) == 99.5f; }},
        {"a new place", [] { AppSettings::SetPlace(7, 3); }, [] { AppSettings::SetPlace(7, 1); },
         "scores.txt", [] { return AppSettings::GetPlace(7) == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files and the memory copy must go. A leftover value could otherwise turn `before`
        // or `set` into a call that changes nothing, or the reverse, and the expected writes would
        // be wrong.
        std::filesystem::remove(PathOf("app_settings.txt"));
        std::filesystem::remove(PathOf("scores.txt"));
        Restart();
        c.before();
        Restart();  // the value is then known from the disk only
        std::vector<std::string> written;
        {
            // The counter lives for this one call, so the writes of `before` and of the restarts
            // are not counted.
            WriteCounter counter;
            c.set();
            written = counter.Paths();
        }
        // Comparing the whole list also catches a doubled write: the list of two pairs with one
        // change must cost exactly one rewrite.
        EXPECT_EQ(written, c.written.empty() ? std::vector<std::string>{}
                                             : std::vector<std::string>{c.written});
        Restart();
        EXPECT_TRUE(c.holds());
    }
}

// A failed rewrite leaves the change in memory only; setting the same value again is then
// no longer a no-op, but the retry that puts it on the disk.
TEST_F(SettingsTest, AValueWhoseSaveFailedIsWrittenWhenSetAgain) {
    // Fails after the temporary file is written but before it replaces the real one, so the value
    // 6 is in memory and not on the disk.
    AtomicFile::SetFaultHookForTests([](AtomicFile::Stage stage, const std::string&) {
        return stage == AtomicFile::Stage::TEMP_WRITTEN ? AtomicFile::Fault::FAIL
                                                        : AtomicFile::Fault::NONE;
    });
    AppSettings::SetValue("CurrentLevel", "6");
    AtomicFile::SetFaultHookForTests({});
    EXPECT_TRUE(harness->LogContains("Cannot save settings file"));
    // The store has to remember that its last save failed. Comparing with memory alone would find
    // 6 equal to 6 and skip the write, and the restart would then lose the value.
    AppSettings::SetValue("CurrentLevel", "6");
    Restart();
    EXPECT_EQ(Utils::CurrentLevel(), 6);
}

// Holds the settings' writer thread inside its rewrite until released, and records which
// threads rewrote the file.
class HeldWriter {
public:
    // `caller` names the thread whose rewrites pass through and are counted apart. Any other
    // thread is treated as the writer, and its first rewrite is held. The members are initialised
    // before the hook is installed, so an early call finds them ready.
    explicit HeldWriter(std::thread::id caller) : caller_(caller) {
        AtomicFile::SetFaultHookForTests([this](AtomicFile::Stage stage, const std::string&) {
            // Other stages of the same rewrite pass at once, so each rewrite is counted once.
            if (stage != AtomicFile::Stage::TEMP_OPENED) return AtomicFile::Fault::NONE;
            std::unique_lock lock(mutex_);
            if (std::this_thread::get_id() == caller_) {
                ++callerWrites_;
                return AtomicFile::Fault::NONE;
            }
            ++otherWrites_;
            // Wakes WaitUntilHeld before this thread goes to sleep itself; in the other order both
            // sides would wait for each other.
            changed_.notify_all();
            // Only the first rewrite is held; later ones run through, so a save that follows it
            // cannot get stuck. The wait gives up the mutex while sleeping, which lets Release and
            // the counters take it. If Release came first, the predicate is already true and there
            // is no wait.
            if (otherWrites_ == 1) changed_.wait(lock, [this] { return released_; });
            return AtomicFile::Fault::NONE;
        });
    }
    ~HeldWriter() {
        // Release must come first: if a test ends early the writer thread may still be sleeping on
        // this object's condition variable. It does no harm after an earlier Release, as the flag
        // just stays set.
        Release();
        AtomicFile::SetFaultHookForTests({});
    }
    // Until the writer thread has begun its first rewrite (its copy is taken by then).
    void WaitUntilHeld() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return otherWrites_ > 0; });
    }
    void Release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        // Notified after the lock is dropped, so the woken thread can take the mutex at once.
        changed_.notify_all();
    }
    int CallerWrites() {
        std::lock_guard lock(mutex_);
        return callerWrites_;
    }
    int OtherWrites() {
        std::lock_guard lock(mutex_);
        return otherWrites_;
    }

private:
    const std::thread::id caller_;
    std::mutex mutex_;
    // Serves two waits, one for the first held rewrite and one for the release. That is why it is
    // signalled with notify_all and each wait has its own predicate.
    std::condition_variable changed_;
    bool released_ = false;
    int callerWrites_ = 0;
    int otherWrites_ = 0;
};

// Loads the file through a separate SettingFile object rather than the shared store, so it shows
// what is on the disk even when memory is already ahead.
std::string StoredOnDisk(const std::string& path, const std::string& key) {
    AppSettings::SettingFile file(path);
    return file.GetValue(AppSettings::general, key);
}

// A counter set "soon" is read back at once but written by the writer thread, not by the
// caller; a burst of them while a rewrite runs costs one more rewrite, and Flush puts the
// last on the disk.
TEST_F(SettingsTest, ACounterSetSoonIsWrittenOffTheCallersThreadAndCoalesced) {
    // Saved at once and before the hook is installed, so the disk starts at "1" and this rewrite
    // is not counted.
    AppSettings::SetValue("RunCounter", "1");
    HeldWriter writer(std::this_thread::get_id());
    AppSettings::SetValueSoon("RunCounter", "2");
    EXPECT_EQ(AppSettings::GetValueInt("RunCounter", 0), 2);
    writer.WaitUntilHeld();
    // The held rewrite has opened its temporary file but not replaced the real one, so the disk
    // still shows "1" while memory has 2.
    EXPECT_EQ(StoredOnDisk(PathOf("app_settings.txt"), "RunCounter"), "1");
    // Ten changes, 3 to 12, arrive while the first rewrite is stuck. They must collapse into one
    // further rewrite that carries the last value.
    for (int n = 3; n <= 12; ++n) AppSettings::SetValueSoon("RunCounter", std::to_string(n));
    // The same value again asks for nothing.
    AppSettings::SetValueSoon("RunCounter", "12");
    writer.Release();
    // Released first, since a flush that waited for the held rewrite could never finish.
    AppSettings::Flush();
    EXPECT_EQ(StoredOnDisk(PathOf("app_settings.txt"), "RunCounter"), "12");
    // One rewrite carried "2" and one carried "12". The two counters are added because either
    // thread may do the second one.
    EXPECT_EQ(writer.OtherWrites() + writer.CallerWrites(), 2);
    Restart();
    EXPECT_EQ(AppSettings::GetValueInt("RunCounter", 0), 12);
}

// Progress saved while the writer thread is still writing an older copy (with a counter)
// waits for it and lands after it: neither change is lost, the older copy never wins.
TEST_F(SettingsTest, ProgressSavedDuringACounterRewriteLandsAfterIt) {
    HeldWriter writer(std::this_thread::get_id());
    AppSettings::SetValueSoon("RunCounter", "8");
    writer.WaitUntilHeld();
    // Runs on its own thread because this save waits for the held rewrite. On the main thread it
    // would block before reaching Release, and the test would hang.
    std::thread progress([] { Utils::SetHighiestLevelWon(9); });
    while (AppSettings::GetValue("HighiestLevelWon") != "9") std::this_thread::yield();
    // By now the new value is visible in memory while the older copy is still being written, which
    // is the overlap the test needs. The progress thread is not the caller either, but only the
    // first such rewrite is held, so its save goes through.
    writer.Release();
    progress.join();
    Restart();
    EXPECT_EQ(AppSettings::GetValueInt("RunCounter", 0), 8);
    EXPECT_EQ(Utils::HighiestLevelWon(), 9);
}

// A save interrupted at any point leaves the old or the new file, never a broken one, and
// the in-memory copy keeps the new value.
TEST_F(SettingsTest, InterruptedSaveLeavesTheOldOrTheNewFile) {
    using Stage = AtomicFile::Stage;
    using Fault = AtomicFile::Fault;
    // `newOnDisk` tells which file a restart must find. It is true only once the rename is done,
    // because until then the real file has not been touched.
    struct Case {
        Stage stage;
        Fault fault;
        bool newOnDisk;
    };
    const Case cases[] = {
        {Stage::TEMP_OPENED, Fault::CRASH, false},  {Stage::HALF_WRITTEN, Fault::CRASH, false},
        {Stage::TEMP_WRITTEN, Fault::CRASH, false}, {Stage::TEMP_SYNCED, Fault::CRASH, false},
        {Stage::RENAMED, Fault::CRASH, true},       {Stage::TEMP_OPENED, Fault::FAIL, false},
        {Stage::HALF_WRITTEN, Fault::FAIL, false},  {Stage::TEMP_WRITTEN, Fault::FAIL, false},
        {Stage::TEMP_SYNCED, Fault::FAIL, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << static_cast<int>(c.stage) << " fault "
                                        << static_cast<int>(c.fault));
        const std::string oldValue = "old" + std::to_string(++n);
        // More than 200 characters against a short old value, so a half-written or mixed file
        // could not pass for either of them.
        const std::string newValue = "new" + std::to_string(n) + std::string(200, 'x');
        // Saved completely before the fault is set. The number is new in each round, so the old
        // value cannot be mistaken for one of an earlier round.
        AppSettings::SetValue("Key", oldValue);
        harness->ClearLog();

        // The lambda refers to the loop's case by reference, so the hook is cleared again before
        // the round ends.
        AtomicFile::SetFaultHookForTests([&](Stage stage, const std::string&) {
            return stage == c.stage ? c.fault : Fault::NONE;
        });
        AppSettings::SetValue("Key", newValue);
        AtomicFile::SetFaultHookForTests({});

        EXPECT_EQ(AppSettings::GetValue("Key"), newValue);
        // A crash after the rename is not reported as a failed save, as the new content is already
        // in place; the other eight cases are.
        EXPECT_EQ(harness->LogContains("Cannot save settings file"), !c.newOnDisk);
        // A plain failure must remove its temporary file. A simulated crash gets no such check,
        // since a process that dies cannot tidy up.
        if (c.fault == Fault::FAIL) {
            EXPECT_FALSE(Exists("app_settings.txt.tmp"));
        }

        Restart();
        EXPECT_EQ(AppSettings::GetValue("Key"), c.newOnDisk ? newValue : oldValue);
        // No file was set aside as corrupt, so the interrupted content never reached the real
        // name.
        EXPECT_TRUE(FilesStartingWith(Folder(), "app_settings.txt.corrupt").empty());

        // The next save works over whatever debris the interruption left.
        AppSettings::SetValue("Key", newValue);
        Restart();
        EXPECT_EQ(AppSettings::GetValue("Key"), newValue);
    }
}

TEST_F(SettingsTest, UnwritableFileIsLoggedAndMemoryStaysAuthoritative) {
    AppSettings::SetValue("Key", "old");
    // A folder where the temporary file should go makes every write fail, even for root.
    std::filesystem::create_directory(PathOf("app_settings.txt.tmp"));
    AppSettings::SetValue("Key", "new");
    EXPECT_EQ(AppSettings::GetValue("Key"), "new");
    EXPECT_TRUE(harness->LogContains("Cannot save settings file " + PathOf("app_settings.txt")));

    // Memory had "new", but it never reached the disk, so a fresh start goes back to the last good
    // save.
    Restart();
    EXPECT_EQ(AppSettings::GetValue("Key"), "old");
}

TEST_F(SettingsTest, UndecodableFileIsMovedAsideAndStoreStartsEmpty) {
    // The prefix marks the text as encoded, but exclamation marks and blanks are not in the Base64
    // alphabet, so decoding must fail.
    const std::string broken = BOM + "hiddenW0dlbmVyYWxd!!!not base64";
    WriteFile("app_settings.txt", broken);

    // This read is what loads the file, finds it broken and moves it; the caller just sees the
    // default.
    EXPECT_EQ(AppSettings::GetValueInt("CurrentLevel", 1), 1);
    EXPECT_FALSE(Exists("app_settings.txt"));
    const std::vector<std::string> kept = FilesStartingWith(Folder(), "app_settings.txt.corrupt-");
    // An assertion that stops the test, because the next lines index the first entry.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadFile(kept[0]), broken);
    EXPECT_TRUE(harness->LogContains("does not decode; kept as " + PathOf(kept[0])));

    // New progress goes to a fresh file; the kept copy is left alone.
    Utils::SetCurrentLevel(2);
    Restart();
    EXPECT_EQ(Utils::CurrentLevel(), 2);
    EXPECT_EQ(ReadFile(kept[0]), broken);

    // A second broken file is kept beside the first, not over it.
    Restart();
    // The extra character makes the second broken file differ from the first.
    WriteFile("app_settings.txt", broken + "2");
    EXPECT_EQ(AppSettings::GetValue("CurrentLevel"), "");
    EXPECT_EQ(FilesStartingWith(Folder(), "app_settings.txt.corrupt-").size(), 2u);
}

// A file that is neither encoded nor a settings text would lose every line at the next save,
// so it is kept aside like an undecodable one; a plain text that parses stays where it is.
TEST_F(SettingsTest, AFileThatIsNoSettingsTextIsMovedAside) {
    // Fixed seed, so the same bytes are made on each run and a failure can be repeated. The top
    // byte of the state is used because the low bits of such a generator repeat after a short
    // cycle. The unsigned arithmetic wraps by definition.
    std::string binary;
    std::uint32_t state = 12345;
    for (int i = 0; i < 4096; ++i) {
        state = state * 1103515245u + 12345u;
        binary += static_cast<char>(state >> 24);
    }
    const std::string plain = "[General]\nCurrentLevel======7\n";
    // The little-endian byte-order mark followed by each ASCII character with a zero byte:
    // readable text to an editor, but not in the encoding the store expects.
    std::string utf16 = "\xFF\xFE";
    for (char c : plain) utf16 += std::string{c, '\0'};
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Some of these come close to being valid. After a doubled mark the text no longer starts with
    // the prefix, the prefix is matched with case, and the last one decodes without error but
    // yields no settings text. Pairs with no section at all are also refused, as parsing would
    // drop each of them.
    const std::vector<Case> cases = {
        {"zero bytes", std::string(4096, '\0')},
        {"random binary", binary},
        {"UTF-16", utf16},
        {"doubled byte-order mark", BOM + BOM + Utils::Encrypt(plain)},
        {"misspelt prefix", BOM + "hiddeN" + Base64::Encode(plain)},
        {"only pairs before any section", BOM + "CurrentLevel======7\n"},
        {"encoded binary", BOM + Utils::Encrypt(std::string(64, '\x01'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // Clears the copies kept by the case before, so that the count of exactly one below
        // belongs to this case.
        for (const std::string& name : FilesStartingWith(Folder(), "app_settings.txt.corrupt-")) {
            std::filesystem::remove(PathOf(name));
        }
        WriteFile("app_settings.txt", c.bytes);
        EXPECT_EQ(AppSettings::GetValueInt("CurrentLevel", 1), 1);
        EXPECT_FALSE(Exists("app_settings.txt"));
        const std::vector<std::string> kept =
            FilesStartingWith(Folder(), "app_settings.txt.corrupt-");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadFile(kept[0]), c.bytes);
        // Saving makes a new file under the old name, and the check after it shows that the kept
        // copy was not written to.
        Utils::SetCurrentLevel(3);
        EXPECT_EQ(ReadFile(kept[0]), c.bytes);
    }

    // What these share is a section header with a usable pair. The stray and orphan lines next to
    // it are lost at the next save, but that alone does not get the file moved.
    const std::vector<Case> staying = {
        {"plain", BOM + plain},
        {"plain without a byte-order mark", plain},
        {"CR LF and blank lines", BOM + "\r\n[General]\r\nCurrentLevel======7\r\n\r\n"},
        {"a stray line after the header", plain + "no separator\n"},
        {"a pair before the header", "Orphan======1\n" + plain},
    };
    for (const Case& c : staying) {
        SCOPED_TRACE(c.name);
        Restart();
        WriteFile("app_settings.txt", c.bytes);
        EXPECT_EQ(AppSettings::GetValueInt("CurrentLevel", 1), 7);
        // Loading must not rewrite the file: plain text stays plain, byte for byte, until
        // something is saved.
        EXPECT_EQ(ReadFile("app_settings.txt"), c.bytes);
    }
    // An empty file holds nothing to lose.
    Restart();
    WriteFile("app_settings.txt", BOM);
    EXPECT_EQ(AppSettings::GetValue("CurrentLevel"), "");
    EXPECT_TRUE(Exists("app_settings.txt"));
}

TEST_F(SettingsTest, UnreadableFileIsMovedAsideToo) {
    // A folder under the file's name exists but cannot be read as a file, which tests a failed
    // read instead of a failed decode.
    std::filesystem::create_directory(PathOf("scores.txt"));
    EXPECT_EQ(AppSettings::GetBestDiamonds(1), 0);
    EXPECT_EQ(FilesStartingWith(Folder(), "scores.txt.unreadable-").size(), 1u);
    // Works only because the folder was moved away; left in place, it would block the file's name.
    AppSettings::SetBestDiamonds(1, 3);
    Restart();
    EXPECT_EQ(AppSettings::GetBestDiamonds(1), 3);
}

TEST_F(SettingsTest, HundredThreadsSettingKeysWhileTheMainThreadReadsLoseNothing) {
    constexpr int THREADS = 100;
    constexpr int KEYS_PER_THREAD = 3;
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([t, &finished] {
            for (int k = 0; k < KEYS_PER_THREAD; ++k) {
                // The value encodes thread and key, for example 122 for T12K2, and is unique
                // because the key number stays below 10. A value stored under the wrong key would
                // show.
                AppSettings::SetValue("T" + std::to_string(t) + "K" + std::to_string(k),
                                      std::to_string(t * 10 + k));
                Utils::Log("thread " + std::to_string(t) + " set key " + std::to_string(k));
            }
            // Several threads compete for the same level, and the highest count must win in
            // whatever order they arrive.
            AppSettings::SetBestDiamonds(t % 7, t);
            // Counted last, so once all 100 are in, each thread has finished its saves and the
            // reading loop may stop.
            ++finished;
        });
    }
    // Reads while the writers run: a value once seen never disappears.
    std::vector<bool> seen(THREADS, false);
    // Reads at full speed without waiting, so that lookups overlap with saves as often as
    // possible.
    while (finished.load() < THREADS) {
        for (int t = 0; t < THREADS; ++t) {
            const std::string value = AppSettings::GetValue("T" + std::to_string(t) + "K0");
            // Checked before the flag is updated, so the comparison applies from the second
            // sighting on. A key that vanished would read as "" and fail here.
            if (seen[static_cast<std::size_t>(t)]) {
                EXPECT_EQ(value, std::to_string(t * 10));
            }
            if (!value.empty()) seen[static_cast<std::size_t>(t)] = true;
        }
    }
    for (std::thread& thread : threads) thread.join();

    // Run twice: first against memory, then after a restart against the files alone.
    auto expectAll = [&] {
        for (int t = 0; t < THREADS; ++t) {
            for (int k = 0; k < KEYS_PER_THREAD; ++k) {
                EXPECT_EQ(AppSettings::GetValue("T" + std::to_string(t) + "K" + std::to_string(k)),
                          std::to_string(t * 10 + k));
            }
        }
        for (int level = 0; level < 7; ++level) {
            int best = 0;
            // Ends with the largest thread number that falls on this level: 98 for level 0, 99 for
            // level 1 and 93 for level 2.
            for (int t = level; t < THREADS; t += 7) best = t;
            EXPECT_EQ(AppSettings::GetBestDiamonds(level), best) << "level " << level;
        }
    };
    expectAll();
    Restart();
    expectAll();
}

// Each failing save has to write a log line while other threads are saving and logging. If the
// locks for the two were taken in conflicting orders, the joins would never return.
TEST_F(SettingsTest, FailingSavesFromManyThreadsLogWithoutDeadlock) {
    // The hook keeps no state, so it can run on many threads at once without a lock.
    AtomicFile::SetFaultHookForTests([](AtomicFile::Stage stage, const std::string&) {
        return stage == AtomicFile::Stage::HALF_WRITTEN ? AtomicFile::Fault::FAIL
                                                        : AtomicFile::Fault::NONE;
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < 20; ++t) {
        threads.emplace_back([t] { AppSettings::SetValue("K" + std::to_string(t), "v"); });
    }
    for (std::thread& thread : threads) thread.join();
    AtomicFile::SetFaultHookForTests({});
    // All the saves failed, yet no change was lost from memory.
    for (int t = 0; t < 20; ++t) EXPECT_EQ(AppSettings::GetValue("K" + std::to_string(t)), "v");
    int failures = 0;
    for (const std::string& line : harness->LogLines()) {
        if (line.find("Cannot save settings file") != std::string::npos) ++failures;
    }
    // One line per call: a plain SetValue makes and reports its own attempt and is not merged with
    // others, unlike a burst of SetValueSoon.
    EXPECT_EQ(failures, 20);
}

}  // namespace
