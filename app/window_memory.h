// The window's size, place and full-screen state between runs, in "window.txt" of the data
// folder (docs/FORMATS.md). A missing file or anything odd in it reads as nothing remembered.
#pragma once

#include <optional>
#include <string>

#include "engine/gl/window_placement.h"

class WindowMemory {
public:
    static inline const std::string FILE_NAME = "window.txt";

    static std::optional<engine::gl::WindowPlacement> Parse(const std::string& text);
    static std::string Compose(const engine::gl::WindowPlacement& placement);

    static std::optional<engine::gl::WindowPlacement> Load(const std::string& dataFolder);
    // False (logged) when it cannot be written; the next run then opens centred.
    static bool Save(const std::string& dataFolder, const engine::gl::WindowPlacement& placement);
};
