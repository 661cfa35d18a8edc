// Progress export and import on real settings files: a round trip restores every key of both
// settings files and the extra levels and keeps the replaced files aside; a damaged, cut or
// foreign export is refused with a clear message and leaves every file as it was.
#include "app/progress_transfer.h"

#include <filesystem>
#include <map>

#include "tests/foundation/foundation_fixture.h"

namespace {

const std::string LEVELS = "1~Basic~#^r^b|r^b^g\n2~Basic~#^g^g|g^g^g";

class ProgressTransferTest : public FoundationTest {
protected:
    // The values cover digits, a bool, a fraction and a name with a non-ASCII letter and two
    // blanks in a row, so an export that trims, joins blanks or changes the encoding fails the
    // round trip.
    void MakeProgress() {
        AppSettings::SetValue("CurrentLevel", "7");
        AppSettings::SetValue("HighiestLevelWon", "6");
        AppSettings::SetValue("Music", false);
        AppSettings::SetValue("UserName", "Zoë  with blanks");
        AppSettings::SetBestScore(3, 1234.5f);
        AppSettings::SetPlace(3, 2);
        WriteFile("Levels.txt", Utils::Encrypt(LEVELS));
    }

    // Every file of the data folder by name, with its bytes.
    std::map<std::string, std::string> Snapshot() const {
        // The map sorts by name, so two snapshots compare equal whatever order the folder lists
        // its files in, and a file added or removed shows as a difference.
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
            files[entry.path().filename().string()] = ReadFile(entry.path().filename().string());
        }
        return files;
    }

    // The settings files start with a byte order mark and Levels.txt does not; the mark has to go
    // before decrypting, as it is not part of the hidden text.
    std::string Decoded(const std::string& name) const {
        std::string bytes = ReadFile(name);
        if (bytes.rfind(BOM, 0) == 0) bytes.erase(0, BOM.size());
        return Utils::Decrypt(bytes);
    }

    // The export lies inside the data folder, so it appears in every snapshot too.
    std::string ExportPath() const { return Folder() + "export.txt"; }
};

TEST_F(ProgressTransferTest, ARoundTripRestoresEveryKeyAndKeepsTheReplacedFiles) {
    MakeProgress();
    const std::string settings = Decoded("app_settings.txt");
    const std::string scores = Decoded("scores.txt");
    const ProgressTransfer::Result exported = ProgressTransfer::Export(Folder(), ExportPath());
    ASSERT_TRUE(exported.ok) << exported.message;
    const std::string text = ReadFile("export.txt");
    EXPECT_EQ(text.rfind(ProgressTransfer::VERSION_LINE + "\n", 0), 0u);
    EXPECT_NE(text.find("CurrentLevel======7"), std::string::npos) << "readable: " << text;

    // Play on after the export: other values, a new key, the scores gone.
    AppSettings::SetValue("CurrentLevel", "1");
    AppSettings::SetValue("Music", true);
    AppSettings::SetValue("LaterKey", "x");
    // Raw bytes this time: the copy set aside by the import must match the replaced file byte for
    // byte.
    const std::string changed = ReadFile("app_settings.txt");
    // A missing file must be created by the import, not just replaced.
    std::filesystem::remove(PathOf("scores.txt"));
    WriteFile("Levels.txt", Utils::Encrypt("9~Basic~#^o"));

    const ProgressTransfer::Result imported = ProgressTransfer::Import(ExportPath(), Folder());
    ASSERT_TRUE(imported.ok) << imported.message;
    EXPECT_EQ(Decoded("app_settings.txt"), settings) << "every key, as exported";
    EXPECT_EQ(Decoded("scores.txt"), scores);
    EXPECT_EQ(Decoded("Levels.txt"), LEVELS);
    EXPECT_EQ(ReadFile("app_settings.txt").rfind(BOM + "hidden", 0), 0u)
        << "stored as the app does";
    EXPECT_EQ(ReadFile("Levels.txt").rfind("hidden", 0), 0u);

    Restart();
    EXPECT_EQ(AppSettings::GetValueInt("CurrentLevel", 1), 7);
    EXPECT_EQ(AppSettings::GetValueInt("HighiestLevelWon", 0), 6);
    EXPECT_FALSE(AppSettings::GetValueBool("Music", true));
    EXPECT_EQ(AppSettings::GetValue("UserName"), "Zoë  with blanks");
    // This key was set after the export; an import replaces the whole file and does not merge, so
    // the key is gone.
    EXPECT_EQ(AppSettings::GetValue("LaterKey"), "");
    EXPECT_FLOAT_EQ(AppSettings::GetBestScore(3), 1234.5f);
    EXPECT_EQ(AppSettings::GetPlace(3), 2);

    // The files replaced are kept; scores.txt was missing, so there is nothing to keep of it.
    int kept = 0;
    for (const auto& [name, bytes] : Snapshot()) {
        if (name.find(".before-import-") == std::string::npos) continue;
        ++kept;
        if (name.rfind("app_settings.txt.", 0) == 0) {
            EXPECT_EQ(bytes, changed);
        }
        EXPECT_NE(name.rfind("scores.txt", 0), 0u);
    }
    // Two copies: the settings and the levels.
    EXPECT_EQ(kept, 2);
}

TEST_F(ProgressTransferTest, SuperUserModeStoresTheImportReadable) {
    MakeProgress();
    ASSERT_TRUE(ProgressTransfer::Export(Folder(), ExportPath()).ok);
    // The mode changes after the export, so the import stores by the mode in force when it runs,
    // not the one the export was made in.
    SetSuperUser(true);
    ASSERT_TRUE(ProgressTransfer::Import(ExportPath(), Folder()).ok);
    EXPECT_EQ(ReadFile("app_settings.txt").rfind(BOM + "[General]\n", 0), 0u);
    EXPECT_EQ(ReadFile("Levels.txt"), LEVELS);
}

TEST_F(ProgressTransferTest, ADamagedOrForeignExportIsRefusedAndChangesNothing) {
    MakeProgress();
    ASSERT_TRUE(ProgressTransfer::Export(Folder(), ExportPath()).ok);
    const std::string good = ReadFile("export.txt");
    // Without this difference, a refused import that still wrote the settings could go unnoticed.
    AppSettings::SetValue("CurrentLevel", "2");  // the files now differ from the export

    // The message is a fragment to be found in the refusal; an empty one matches any text, for
    // cases where the wording may vary.
    struct Case {
        std::string what;
        std::string text;
        std::string message;
    };
    std::vector<Case> cases;
    // The offsets land on single characters: the version digit, the 7 of the level, the first
    // letter of a file name, the character after "Levels.txt ", one in the checksum line and one
    // near the end.
    for (const std::size_t at : {good.find("version 1") + 8, good.find("CurrentLevel======7") + 18,
                                 good.find("file scores.txt") + 5, good.find("Levels.txt ") + 11,
                                 good.rfind("checksum") + 16, good.size() - 2}) {
        std::string damaged = good;
        // Flipping this one bit turns the level's 7 (0x37) into 3 (0x33), still a valid number, so
        // reading the value alone could not reveal the damage.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x04);
        cases.push_back({"byte " + std::to_string(at), damaged, ""});
    }
    cases.push_back({"cut short", good.substr(0, good.size() - 12), "damaged"});
    cases.push_back({"empty", "", "not an Arcade Four progress file"});
    cases.push_back(
        {"foreign", "[General]\nCurrentLevel======50\n", "not an Arcade Four progress"});
    // Same length, with the checksum left as it was: the refusal must still speak of another
    // version.
    std::string newer = good;
    newer.replace(newer.find("version 1"), 9, "version 2");
    cases.push_back({"newer", newer, "another version"});

    const std::map<std::string, std::string> before = Snapshot();
    for (const Case& c : cases) {
        WriteFile("export.txt", c.text);
        const ProgressTransfer::Result result = ProgressTransfer::Import(ExportPath(), Folder());
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_NE(result.message.find("nothing was changed"), std::string::npos) << result.message;
        EXPECT_NE(result.message.find(c.message), std::string::npos)
            << c.what << ": " << result.message;
        std::map<std::string, std::string> after = Snapshot();
        // The test itself overwrote the export with the bad text, so the good copy is put back
        // before comparing. What remains must be equal, which also rules out files set aside by a
        // refused import.
        after["export.txt"] = before.at("export.txt");
        EXPECT_EQ(after, before) << c.what;
    }
}

}  // namespace
