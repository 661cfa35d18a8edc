// The pillar game's pictures, painted in code once and shared by every scene load.
#pragma once

#include <memory>

namespace engine {
class Texture;
}

namespace PillarArt {

// The board's floor: dark tiles with a faint grid.
std::shared_ptr<engine::Texture> Floor();
// A soft rounded card for panels and buttons (white, tinted by the image colour).
std::shared_ptr<engine::Texture> Card();
std::shared_ptr<engine::Texture> Disc();
std::shared_ptr<engine::Texture> Diamond();
// Tool icons.
std::shared_ptr<engine::Texture> Bomb();
std::shared_ptr<engine::Texture> Drop();
std::shared_ptr<engine::Texture> Plus();
std::shared_ptr<engine::Texture> ArrowUp();
std::shared_ptr<engine::Texture> Gear();
// The night sky around the board.
std::shared_ptr<engine::Texture> Backdrop();

}  // namespace PillarArt
