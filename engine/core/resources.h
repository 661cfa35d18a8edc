// Shipped text resources, read by name from the platform's data path ("Levels" reads
// "Levels.txt"). A missing resource is reported to the caller, never a crash.
#pragma once

#include <optional>
#include <string>

namespace engine {

class Resources {
public:
    // The text of the resource, or nothing (with a debug-log line) when it cannot be read.
    static std::optional<std::string> LoadText(const std::string& name);
    // The same from an explicit folder, for tools that run without an engine.
    static std::optional<std::string> LoadTextFrom(const std::string& folder, const std::string& name);
};

}  // namespace engine
