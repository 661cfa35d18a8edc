#include "app/launcher_scene.h"

#include "engine/core/engine.h"

void BuildLauncherScene(engine::Scene&) {
    engine::SceneObject* root = engine::CreateObject("Launcher");
    engine::CreateObject("Title", root);
}
