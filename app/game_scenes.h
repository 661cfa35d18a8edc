// Every scene the app can start, by name.
#pragma once

#include <vector>

#include "shell/art_ahead.h"

namespace engine {
class Engine;
class Platform;
}  // namespace engine

inline constexpr const char* LAUNCHER_SCENE = "Launcher";

void RegisterGameScenes(engine::Engine& engine);

// What paints the games' code-painted pictures ahead, on the app's worker (see ArtAhead).
std::vector<ArtAhead::Painter> GameArtPainters();

// Esc, Android back or the controller's B that nothing on the screen took: a game goes back to
// the launcher, the launcher quits.
void GoBack(engine::Engine& engine, engine::Platform& platform);
