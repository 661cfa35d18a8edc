// Every scene the app can start, by name.
#pragma once

namespace engine {
class Engine;
class Platform;
}  // namespace engine

inline constexpr const char* LAUNCHER_SCENE = "Launcher";

void RegisterGameScenes(engine::Engine& engine);

// Esc, Android back or the controller's B that nothing on the screen took: a game goes back to
// the launcher, the launcher quits.
void GoBack(engine::Engine& engine, engine::Platform& platform);
