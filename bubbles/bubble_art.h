// The bubble shooter's pictures, painted in code once per run: glossy bubbles in the six
// colours, the specials (row and diagonal clearers, bomb, sticky shield, mega target,
// asteroid), the lock, the colour-blind symbols, and the board's smaller pieces (rings,
// dots, stars, the hand, beams). Bubbles are one unit across; their scale sizes them.
#pragma once

#include <memory>
#include <string>

namespace engine {
struct Sprite;
class Texture;
}  // namespace engine

class BubbleArt {
public:
    // The flat bubble of a kind code (a plain colour or a special); a faint disc for codes
    // without a picture of their own.
    static std::shared_ptr<engine::Sprite> BubbleSprite(const std::string& code);
    // The white symbol drawn on a colour for players who tell colours apart badly; nullptr
    // for codes that are not one of the six colours.
    static std::shared_ptr<engine::Sprite> SymbolSprite(const std::string& code);
    static std::shared_ptr<engine::Sprite> LockSprite();
    // A white ring one unit across (the highlight and the landing preview's frame).
    static std::shared_ptr<engine::Sprite> RingSprite();
    // A soft white dot (the aiming path), a five-pointed star, a sparkle.
    static std::shared_ptr<engine::Sprite> DotSprite();
    static std::shared_ptr<engine::Sprite> StarSprite();
    static std::shared_ptr<engine::Sprite> SparkleSprite();
    // A pointing hand, finger up, one unit high.
    static std::shared_ptr<engine::Sprite> HandSprite();
    // A bright horizontal beam, 20 units long: the row clearer's flash.
    static std::shared_ptr<engine::Sprite> BeamSprite();
    // A ring of light: the bomb's shock wave.
    static std::shared_ptr<engine::Sprite> ShockSprite();
    // A white rounded bar one unit by a quarter, for walls, ceiling and 3D buttons.
    static std::shared_ptr<engine::Sprite> BarSprite();
    // Rounded white panel and round button pictures for the canvas.
    static std::shared_ptr<engine::Sprite> PanelSprite();
    static std::shared_ptr<engine::Sprite> RoundSprite();
    // The board's backdrop: deep water with light from above and rising bubbles.
    static std::shared_ptr<engine::Texture> BackdropTexture();
};
