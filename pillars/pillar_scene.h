// Builds the pillar game's scene "SampleScene": the board with its borders, back line and
// warning line, the shooter with its aiming beam, the camera mover, lights, the canvas with
// its buttons, panels and dialogs, and the hidden templates under "Main/Models".
#pragma once

namespace engine {
class Scene;
}

// Layers of the pillar game; the builder sets what collides with what.
struct PillarLayers {
    static constexpr int CUBE = 24;
    static constexpr int BALL = 25;
    static constexpr int BOARD = 26;
    static constexpr int FALLING = 27;
    static constexpr int EFFECTS = 28;
};

void ApplyPillarLayerCollisions();
void BuildPillarScene(engine::Scene& scene);
