// The picture the wall shows, painted in code: a sunset over mountains and a lake, with pine
// woods, a cabin, birds and stars. Painted once per run and shared by every load of the scene.
#pragma once

#include <memory>

namespace engine {
class Texture;
}

// A multiple of the 30 cube rows: each cube then covers a whole number of pixels, and the
// quarter pixel that every panel's rectangle adds makes neighbouring panels overlap a little
// instead of leaving hairline gaps.
inline constexpr int WALL_PICTURE_SIZE = 600;

// The square picture of `size` pixels; the same every call (its own random numbers).
std::shared_ptr<engine::Texture> PaintWallPicture(int size = WALL_PICTURE_SIZE);

// The shared copy, painted on first use.
std::shared_ptr<engine::Texture> WallPicture();
