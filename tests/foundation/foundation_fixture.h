// Shared by the foundation tests: a fresh harness (its own temporary data folder) per test,
// with the foundation's caches dropped before and after so no test sees another's files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/testing/harness.h"
#include "foundation/app_settings.h"
#include "foundation/atomic_file.h"
#include "foundation/utils.h"

class FoundationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Utils::ResetForTests();
        harness = std::make_unique<engine::Harness>();
    }

    void TearDown() override {
        AtomicFile::SetFaultHookForTests({});
        Utils::ResetForTests();
        harness.reset();
    }

    std::string Folder() const { return harness->GetPlatform().dataFolder; }
    std::string PathOf(const std::string& name) const { return Folder() + name; }

    std::string ReadFile(const std::string& name) const {
        std::ifstream in(PathOf(name), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }

    void WriteFile(const std::string& name, const std::string& bytes) const {
        std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    bool Exists(const std::string& name) const { return std::filesystem::exists(PathOf(name)); }

    void SetSuperUser(bool on) const {
        if (on) {
            WriteFile(Utils::SUPER_USER_MARKER, "");
        } else {
            std::filesystem::remove(PathOf(Utils::SUPER_USER_MARKER));
        }
    }

    // Forgets the in-memory settings, as a restart of the app would; the next read loads
    // the files from disk.
    static void Restart() { AppSettings::ResetForTests(); }

    static inline const std::string BOM = "\xEF\xBB\xBF";

    std::unique_ptr<engine::Harness> harness;
};
