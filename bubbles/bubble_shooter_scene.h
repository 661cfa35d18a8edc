// The bubble shooter's scene "BubbleShooter": the controller on "BubbleShooterLevel" with
// the board, walls, lines, kind templates, effects and the shooter; the canvas with the
// points, progress bar and stars, shots counter, switch buttons, menu, level number, level
// screen, won and failed panels and the message box; the run-time folder and the sounds.
#pragma once

namespace engine {
class Scene;
}

inline constexpr const char* BUBBLE_SHOOTER_SCENE = "BubbleShooter";

void BuildBubbleShooterScene(engine::Scene& scene);
