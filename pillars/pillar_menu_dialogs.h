// Builds the pillar game's menu dialogs under "Canvas/Dialogs": settings, level selection,
// rate us, the exit animation and the two plain panels the settings dialog opens.
#pragma once

namespace engine {
class SceneObject;
}

void MakePillarMenuDialogs(engine::SceneObject& dialogs);
