// Writes the scene as JSON for tests and tools:
// {"scene": "<name>", "objects": [{"path": "A/B/C", "active": <active in hierarchy>,
//  "tag": "...", "layer": <n>, "position": [x, y, z], "text": "..."}, ...]}
// One flat entry per object in hierarchy order (the scene's roots, then the kept ones);
// "text" is present for objects that show a UI label or 3D text.
#pragma once

#include <string>

namespace engine {
class Engine;
}

std::string DumpScene(engine::Engine& engine);
// False (and a log line) when the file cannot be written.
bool WriteSceneDump(engine::Engine& engine, const std::string& path);
