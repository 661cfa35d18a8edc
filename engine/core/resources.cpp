/*
 * Reads a whole text file into a string, trying two spellings of its name. LoadText takes the
 * folder from the running engine's platform and passes it to LoadTextFrom, which needs no engine.
 */
#include "engine/core/resources.h"

#include <fstream>
#include <sstream>

#include "engine/core/debug_log.h"
#include "engine/core/engine.h"
#include "engine/core/platform.h"

namespace engine {

namespace {
std::optional<std::string> ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file gives an empty string, not nullopt, so it still counts as found.
    return text.str();
}
}  // namespace

std::optional<std::string> Resources::LoadText(const std::string& name) {
    return LoadTextFrom(Engine::Current().GetPlatform().DataPath(), name);
}

std::optional<std::string> Resources::LoadTextFrom(const std::string& folder,
                                                   const std::string& name) {
    // Names are ours, never a player's or the server's, but keep them inside the folder anyway.
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') {
        DebugLog::Log("Refused resource name \"" + name + "\"");
        return std::nullopt;
    }
    std::string base = folder;
    if (!base.empty() && base.back() != '/') base += '/';
    // The .txt file wins when both exist: "Levels" in "data" tries data/Levels.txt, then
    // data/Levels.
    if (auto text = ReadWhole(base + name + ".txt")) return text;
    if (auto text = ReadWhole(base + name)) return text;
    DebugLog::Log("Resource \"" + name + "\" not found in " + base);
    return std::nullopt;
}

}  // namespace engine
