// Every scene the app can start, by name.
#pragma once

namespace engine {
class Engine;
}

inline constexpr const char* LAUNCHER_SCENE = "Launcher";

void RegisterGameScenes(engine::Engine& engine);
