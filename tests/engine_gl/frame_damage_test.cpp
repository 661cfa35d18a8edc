// Where a frame differs from the one before, from the pieces each draws: changed, added, gone
// and reordered pieces (opaque ones free among themselves), first frames and phases.
#include "engine/gl/frame_damage.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace engine::gl;

namespace {

constexpr int W = 540;
constexpr int H = 960;

struct Piece {
    std::uint64_t hash;
    PixelRect rect;
    bool opaque = false;
};

const std::vector<Piece> FRAME = {
    {1, {0, 0, W, H}},              // a clear
    {2, {40, 40, 50, 50}},          // a cube
    {3, {300, 500, 60, 60}},        // a sprite
    {4, {320, 520, 60, 60}},        // a see-through sprite over it
    {5, {100, 800, 40, 40}},        // a particle
    {5, {200, 800, 40, 40}},        // and one like it
    {6, {100, 300, 60, 60}, true},  // opaque meshes, drawn front to back
    {7, {130, 330, 60, 60}, true},  // behind the one before
    {8, {150, 340, 60, 60}},        // a see-through sprite over both
    {9, {180, 360, 50, 50}, true},  // an opaque mesh drawn after it, across it
};

void Note(FrameDamage& damage, const std::vector<Piece>& pieces, int phase = 0) {
    damage.Begin(W, H);
    for (const Piece& p : pieces) damage.Add(phase, p.hash, p.rect, p.opaque);
    damage.Finish();
}

bool Damaged(const FrameDamage& damage, int phase, int x, int y) {
    for (const PixelRect& r : damage.Damage(phase).Rects()) {
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return true;
    }
    return false;
}

TEST(FrameDamage, OnlyWhatChangedAddedWentOrMovedInTheOrderIsDamaged) {
    struct Case {
        const char* what;
        std::function<void(std::vector<Piece>&)> change;
        std::vector<std::pair<int, int>> damaged;  // pixels that must be
        std::vector<std::pair<int, int>> kept;     // and must not
    };
    const Case cases[] = {
        {"nothing", [](std::vector<Piece>&) {}, {}, {{60, 60}, {330, 530}, {5, 5}}},
        {"a changed cube, where it was and where it is",
         [](std::vector<Piece>& f) {
             f[1] = {22, {400, 40, 50, 50}};
         },
         {{60, 60}, {420, 60}},
         {{330, 530}, {110, 810}}},
        {"a piece taken away",
         [](std::vector<Piece>& f) { f.erase(f.begin() + 2); },
         {{305, 505}},
         {{60, 60}}},
        {"a piece added",
         [](std::vector<Piece>& f) {
             f.push_back({9, {450, 100, 20, 20}});
         },
         {{455, 105}},
         {{60, 60}, {330, 530}}},
        {"one of two alike pieces gone",
         [](std::vector<Piece>& f) { f.erase(f.begin() + 5); },
         {{210, 810}},
         {{60, 60}}},
        {"two overlapping pieces swapped in the order",
         [](std::vector<Piece>& f) { std::swap(f[2], f[3]); },
         {{330, 530}},
         {{60, 60}, {110, 810}}},
        {"two opaque pieces swapped: the depth test picks the same pixels",
         [](std::vector<Piece>& f) { std::swap(f[6], f[7]); },
         {},
         {{140, 340}, {60, 60}}},
        {"an opaque piece moved before a see-through one it was drawn after",
         [](std::vector<Piece>& f) { std::rotate(f.begin() + 8, f.begin() + 9, f.begin() + 10); },
         {{190, 370}},
         {{140, 340}, {60, 60}}},
        {"an opaque piece moved after a see-through one it was drawn before",
         [](std::vector<Piece>& f) { std::swap(f[7], f[8]); },
         {{180, 370}},
         {{110, 310}, {60, 60}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameDamage damage;
        Note(damage, FRAME);
        EXPECT_TRUE(damage.Whole()) << "nothing to compare the first frame with";
        std::vector<Piece> next = FRAME;
        c.change(next);
        Note(damage, next);
        EXPECT_FALSE(damage.Whole());
        for (const auto& [x, y] : c.damaged) EXPECT_TRUE(Damaged(damage, 0, x, y)) << x << "," << y;
        for (const auto& [x, y] : c.kept) EXPECT_FALSE(Damaged(damage, 0, x, y)) << x << "," << y;
        if (c.damaged.empty()) {
            EXPECT_TRUE(damage.Damage(0).Empty());
        }
    }
}

TEST(FrameDamage, AForgottenFrameOrANewSizeIsDamagedWholeAndPhasesApart) {
    FrameDamage damage;
    Note(damage, FRAME);
    Note(damage, FRAME);
    EXPECT_FALSE(damage.Whole());
    damage.Forget();
    Note(damage, FRAME);
    EXPECT_TRUE(damage.Whole());
    EXPECT_TRUE(Damaged(damage, 1, 5, 5));
    damage.Begin(W - 2, H);
    damage.Finish();
    EXPECT_TRUE(damage.Whole()) << "another screen size";

    // A change drawn over the scene damages that phase alone.
    Note(damage, FRAME);
    damage.Begin(W, H);
    for (const Piece& p : FRAME) damage.Add(0, p.hash, p.rect);
    damage.Add(1, 7, {10, 10, 20, 20});
    damage.Finish();
    EXPECT_TRUE(damage.Damage(0).Empty());
    EXPECT_TRUE(Damaged(damage, 1, 15, 15));
}

}  // namespace
