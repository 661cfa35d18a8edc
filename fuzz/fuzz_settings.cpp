// The settings file as the store loads it (byte-order mark, encoded or readable, foreign files
// moved aside), then the rules that keep players' data: what was loaded reads back the same
// after a save, and a pair the store accepts survives a save and a reload. The first two lines
// of the input also serve as a key and a value to set.
#include <filesystem>
#include <fstream>

#include "foundation/app_settings.h"
#include "foundation/atomic_file.h"
#include "foundation/utils.h"
#include "fuzz/fuzz_world.h"

namespace {

std::string LineOf(const std::string& text, int index) {
    const std::vector<std::string> lines = Utils::Split(text, "\n");
    return index < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(index)] : "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzWorld& world = FuzzWorld::Get();
    world.ClearFiles();
    const std::string input = InputText(data, size);
    const std::string path = world.platform.dataFolder + "app_settings.txt";
    std::ofstream(path, std::ios::binary) << input;

    AppSettings::SettingFile file(path);
    const std::string loaded = file.GetAllText();
    if (!std::filesystem::exists(path)) {
        // Moved aside whole, never lost.
        FUZZ_CHECK(loaded.empty());
        return 0;
    }

    const std::string key = LineOf(input, 0);
    const std::string value = LineOf(input, 1);
    file.SetValue(AppSettings::general, key, value);
    const bool stored = file.GetValue(AppSettings::general, key) == value;
    const std::string saved = file.GetAllText();

    AppSettings::SettingFile reloaded(path);
    FUZZ_CHECK(reloaded.GetAllText() == saved);
    if (stored) FUZZ_CHECK(reloaded.GetValue(AppSettings::general, key) == value);
    return 0;
}
