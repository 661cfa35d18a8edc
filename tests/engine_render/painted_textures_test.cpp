/*
 * Checks that painted textures are cached by name: a repeated request returns the same texture
 * without running the paint function again.
 */
#include "engine/render/painted_textures.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(PaintedTextures, ANameIsPaintedOnceAndTheSameTextureComesBack) {
    int paintings = 0;
    auto paint = [&paintings](Painter& p) {
        ++paintings;
        p.FillCircle({4, 4}, 3, colors::WHITE);
    };
    const auto first = PaintedTextures::Get("TestDot 8x8", 8, 8, colors::CLEAR, paint);
    const auto again = PaintedTextures::Get("TestDot 8x8", 8, 8, colors::CLEAR, paint);
    const auto other = PaintedTextures::Get("TestDot 16x16", 16, 16, colors::CLEAR, paint);
    EXPECT_EQ(paintings, 2);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    EXPECT_EQ(first->name, "TestDot 8x8");
    EXPECT_EQ(other->Width(), 16);
    // The circle of radius 3 around (4, 4) covers its centre but not the corner, about 5.7 pixels
    // away, which keeps the clear fill.
    EXPECT_GT(first->GetPixel(4, 4).a, 0.9f) << "painted";
    EXPECT_LT(first->GetPixel(0, 0).a, 0.1f) << "the fill where nothing was painted";
}

}  // namespace
}  // namespace engine
