// The launcher's pictures, painted in code: a small scene from each game, and the backdrop.
#pragma once

#include <memory>
#include <string>

namespace engine {
struct Sprite;
}

// A square picture of the game with that scene name.
std::shared_ptr<engine::Sprite> MakeGameIcon(const std::string& sceneName, int pixels);
// A rounded card for a button, white so that the button's tint colours it.
std::shared_ptr<engine::Sprite> MakeCardSprite(int width, int height, int radius);
// The night-sky gradient with a few stars behind the launcher.
std::shared_ptr<engine::Sprite> MakeBackdropSprite(int width, int height);
