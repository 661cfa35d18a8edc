// The scene "SmashIt": the picture wall on a floor, the gun in front of it, the progress bar
// above it, the templates under "LevelWallBombing/Pivots", the aiming pad, balls counter and
// firing-mode toggle on the canvas, lights, camera and sounds.
#pragma once

#include "engine/physics/physics_world.h"

namespace engine {
class Scene;
}

// Physics settings of the scene, tuned so that a pile of hundreds of small cubes settles and
// sleeps instead of jittering (the benchmark reuses them for its direct-Bullet scene).
engine::PhysicsWorldDef SmashItPhysicsDef();
// Sets which of the game's layers collide (process-wide, so each load sets it again).
void ApplySmashItLayerCollisions();

// Mass of a wall cube, and of a shot ball (heavier, but not so much that it drives cubes
// through the floor).
inline constexpr float SMASH_IT_CUBE_MASS = 1.0f;
inline constexpr float SMASH_IT_BALL_MASS = 4.0f;

// Paints the scene's pictures, kept for the run; safe on any thread (see ArtAhead).
void PaintSmashItArt();

void BuildSmashItScene(engine::Scene& scene);
