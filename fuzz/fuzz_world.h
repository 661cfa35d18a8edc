// What the fuzz targets share: a quiet engine on a fake platform, so that the settings, the log
// and the extra levels live in a temporary folder, and a check that stops the run with the
// input that broke a rule. Each target defines LLVMFuzzerTestOneInput; replay_main.cpp feeds
// it the corpus files when the target is built without libFuzzer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/debug_log.h"
#include "engine/core/engine.h"
#include "engine/testing/fake_platform.h"

#define FUZZ_CHECK(condition)                                              \
    do {                                                                   \
        if (!(condition)) FuzzWorld::Fail(#condition, __FILE__, __LINE__); \
    } while (false)

class FuzzWorld {
public:
    // Made on first use and kept for the whole run.
    static FuzzWorld& Get() {
        static FuzzWorld world;
        return world;
    }

    // Removes every file the last input left in the data folder.
    void ClearFiles() {
        std::error_code ignored;
        for (const auto& entry :
             std::filesystem::directory_iterator(platform.dataFolder, ignored)) {
            std::filesystem::remove_all(entry.path(), ignored);
        }
    }

    [[noreturn]] static void Fail(const char* rule, const char* file, int line) {
        std::fprintf(stderr, "%s:%d: broken rule: %s\n", file, line, rule);
        std::abort();
    }

    engine::FakePlatform platform;
    engine::Engine engine{platform};

private:
    FuzzWorld() {
        // Millions of inputs log; nobody reads those lines.
        engine::DebugLog::SetSink([](const std::string&) {});
    }
};

inline std::string InputText(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}
