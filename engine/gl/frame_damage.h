// Where a frame differs from the frame drawn before it, worked out from what the two draw.
// Each frame is noted as pieces in drawing order (a mesh, a triangle of flat things, a clear),
// each with a hash of everything that decides its pixels and the rectangle its pixels can lie
// in. A pixel covered by the same pieces in the same order in both frames comes out the same,
// so the damage is where pieces were added, taken away or changed, and where a piece that
// stayed the same moved in the order among the others that stayed. Opaque pieces (drawn
// without blending, with the depth test and depth writes) come out the same in any order
// among themselves: the nearest wins. Only their order against the other pieces counts, so
// the opaque things a renderer sorts front to back do not damage the frame by moving in that
// order.
//
// Pieces are noted in phases that are drawn apart (the scene, then what goes over it): a
// phase's damage is its own, and a piece never moves from one phase to another.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/gl/pixel_rect.h"
#include "engine/gl/screen_tiles.h"

namespace engine::gl {

class FrameDamage {
public:
    static constexpr int PHASES = 2;

    // Starts noting a frame on a screen of this many pixels.
    void Begin(int width, int height);
    void Add(int phase, std::uint64_t hash, const PixelRect& rect, bool opaque = false);
    // Compares the frame noted with the one before it, which it then replaces. Damaged whole
    // when there is none to compare with, the screen's size changed, or after Forget.
    void Finish();
    // The pixels of the frame before are lost (drawn over by something else): the next frame
    // is damaged whole.
    void Forget();

    bool Whole() const { return whole_; }
    // Where the phase's pixels may differ from the frame before (after Finish).
    const ScreenTiles& Damage(int phase) const { return damage_[phase]; }

private:
    struct Piece {
        std::uint64_t hash;
        PixelRect rect;
        bool opaque;
    };
    void Compare(const std::vector<Piece>& before, const std::vector<Piece>& now,
                 ScreenTiles& damage);

    int width_ = 0;
    int height_ = 0;
    int widthBefore_ = -1;
    int heightBefore_ = -1;
    bool whole_ = true;
    bool forgotten_ = true;
    std::vector<Piece> pieces_[PHASES];
    std::vector<Piece> before_[PHASES];
    ScreenTiles damage_[PHASES];
    // Scratch, kept between frames to spare allocations.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> sorted_;
    std::vector<std::uint32_t> taken_;
    std::vector<std::int64_t> matched_;
    std::vector<std::uint32_t> ranks_;
    std::vector<std::uint32_t> sequence_;
    std::vector<std::uint32_t> tails_;
    std::vector<std::int64_t> links_;
    std::vector<bool> kept_;
};

}  // namespace engine::gl
