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

    // The ship's bullets: a bolt of light 0.18 by 0.6 units, and a crescent one unit wide
    // that the arc gun stretches while it flies.
    static std::shared_ptr<engine::Sprite> BulletSprite();
    static std::shared_ptr<engine::Sprite> ArcBulletSprite();
    // Booster capsule `kind` (0 spread, 1 parallel, 2 arc, 3 plus one, 4 speed): its own
    // colour and sign, so the five kinds tell apart at a glance. One unit across.
    static std::shared_ptr<engine::Sprite> BoosterSprite(int kind);
    // A flyer's bomb, a red spiked ball half a unit across.
    static std::shared_ptr<engine::Sprite> BombSprite();
    // A five-pointed star, white (tinted by its view or image).
    static std::shared_ptr<engine::Sprite> StarSprite();

    // Paints every picture above (each is painted once a run and kept); safe on any thread,
    // and a scene built meanwhile waits only for a picture being painted at that moment.
    static void PaintAll();
};
