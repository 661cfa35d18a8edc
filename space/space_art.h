// The space shooter's pictures, painted in code: flyers (body and wings apart, so that the
// wings can flap), the boss, the player's ships, the starfield backdrop and the small shapes
// of the drawing aids. Flyers and the boss point their nose along +x, the direction a path
// turns them to face; the player's ships point up.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
struct Sprite;
class Texture;
}  // namespace engine

class SpaceArt {
public:
    // One flyer look: its template name and its two pictures.
    struct FlyerLook {
        std::string name;
        std::shared_ptr<engine::Sprite> body;
        std::shared_ptr<engine::Sprite> wings;
    };

    // The flyer templates' looks, each with its own shape and colours.
    static std::vector<FlyerLook> FlyerLooks();
    static std::shared_ptr<engine::Sprite> MegaFlyerSprite();
    // Player ship `variant` (0, 1, 2), nose up.
    static std::shared_ptr<engine::Sprite> PlayerShipSprite(int variant);
    // A ring of light around the ship when it takes a booster.
    static std::shared_ptr<engine::Sprite> GlowRingSprite();
    // Deep space with stars and two faint nebulae, for the board's backdrop.
    static std::shared_ptr<engine::Texture> StarfieldTexture();
    // Rock with craters, wrapped around the asteroid's sphere.
    static std::shared_ptr<engine::Texture> AsteroidTexture();
    // A white disc one unit across, and a white ring one unit across (tinted by their views).
    static std::shared_ptr<engine::Sprite> DiscSprite();
    static std::shared_ptr<engine::Sprite> RingSprite();
    // A rounded white bar one unit long along y and a tenth as wide (a life bar).
    static std::shared_ptr<engine::Sprite> BarSprite();
    // A white disc with a soft rim, for round UI buttons (tinted by their images).
    static std::shared_ptr<engine::Sprite> RoundButtonSprite();
};
