// "BouncingBalls": a small physics scene of balls bouncing in a box. A tap drops a new ball
// above the tapped point; the label counts the balls. It exercises physics, pointer input,
// replays and dumps end to end, and is one of the physics test scenes of the app.
#pragma once

namespace engine {
class Scene;
}

inline constexpr const char* BOUNCING_BALLS_SCENE = "BouncingBalls";

void BuildBouncingBallsScene(engine::Scene& scene);
