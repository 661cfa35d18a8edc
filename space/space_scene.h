// The space shooter's scene "SpaceShooter": the controller on "Main", the hidden templates under
// "Pivots", the board backdrop, the player's ship, the arc direction probe, the canvas with its
// corner markers and level number, the run-time folder and the sounds.
#pragma once

namespace engine {
class Scene;
}

inline constexpr const char* SPACE_SHOOTER_SCENE = "SpaceShooter";

// The camera looks along +z at the board plane z = 0 from this far, orthographically; the
// visible area is twice the size high at every window shape.
inline constexpr float SPACE_CAMERA_DISTANCE = 10.0f;
inline constexpr float SPACE_CAMERA_SIZE = 10.0f;

void BuildSpaceShooterScene(engine::Scene& scene);

// Paints the scene's pictures ahead of its first build (on a worker thread while the launcher
// shows): the board's, the level map's. Each is kept for the run.
void PaintSpaceShooterArt();
