// The first scene: the app's name and one button per game.
#pragma once

namespace engine {
class Scene;
}

void BuildLauncherScene(engine::Scene& scene);
