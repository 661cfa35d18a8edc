// How the picture lies on the wall: fitting and margins for square, wide and tall pictures,
// the rectangle behind single cubes (inside, clipped with the panel shift, wholly outside),
// and, on the real scene, that every panel shows exactly the pixels behind it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "engine/render/sprite.h"
#include "engine/render/sprite_view.h"
#include "engine/render/texture.h"
#include "tests/wall/wall_fixture.h"
#include "wall/level_wall_bombing.h"
#include "wall/wall_picture.h"

namespace {

using Kind = LevelWallBombing::ClippedRect::Kind;
constexpr float K = LevelWallBombing::CUBE_FACTOR;

struct MappingCase {
    int width, height;
    int virtualSize, marginX, marginY;
};

TEST(PictureMapping, FitsTheLongerSideAndCentresTheOtherWithEqualMargins) {
    const MappingCase cases[] = {
        {700, 700, 700, 0, 0},    // square on the square area: no margins
        {700, 350, 700, 0, 175},  // wider: the width spans the area, margins above and below
        {1000, 800, 1000, 0, 100},
        {350, 700, 700, 175, 0},  // taller: margins left and right
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const auto m = LevelWallBombing::PictureMappingFor(c.width, c.height, 5.5f, 5.5f);
        EXPECT_EQ(m.virtualSize, c.virtualSize);
        EXPECT_EQ(m.marginX, c.marginX);
        EXPECT_EQ(m.marginY, c.marginY);
        EXPECT_FLOAT_EQ(m.referenceLength, 5.5f);
        EXPECT_NEAR(m.pixelsPerUnit, c.virtualSize / 5.5f, 1e-3f);
    }
}

struct CubeCase {
    const char* what;
    int pictureWidth, pictureHeight;
    int row, column;
    Kind kind;
    // Expected visible rectangle (x, y, w, h) when not outside, and the panel shift.
    float x, y, w, h;
    float shiftX, shiftY;
};

// A 700-pixel-wide picture: 127.27 pixels per unit, 23.33 per cube, so no edge falls on a
// whole pixel and the truncations are unambiguous. Each rectangle is int(...) + 0.25 wide.
TEST(PictureMapping, CubeRectanglesAreInsideClippedWithAShiftOrOutside) {
    const CubeCase cases[] = {
        {"square, middle", 700, 700, 0, 0, Kind::INSIDE, 338, 0, 23.25f, 23.25f, 0, 0},
        {"square, top row", 700, 700, 29, 3, Kind::INSIDE, 408, 676, 23.25f, 23.25f, 0, 0},
        // c = -15 sticks out half a cube on the left: x = -11, cut to 12.25 of 23.25 pixels,
        // and the panel moves right by (1 - 12.25 / 23.25) / 2.
        {"square, c = -15", 700, 700, 10, -15, Kind::CLIPPED, 0, 233, 12.25f, 23.25f,
         (1 - 12.25f / 23.25f) / 2, 0},
        // c = +15 sticks out on the right: x = 688, cut to 12 pixels, panel moves left.
        {"square, c = +15", 700, 700, 10, 15, Kind::CLIPPED, 688, 233, 12.0f, 23.25f,
         -(1 - 12.0f / 23.25f) / 2, 0},
        // A 2:1 picture has 175-pixel margins above and below.
        {"wide, bottom row", 700, 350, 0, 0, Kind::OUTSIDE, 0, 0, 0, 0, 0, 0},
        {"wide, row 7 cut below", 700, 350, 7, 0, Kind::CLIPPED, 338, 0, 23.25f, 11.25f, 0,
         (1 - 11.25f / 23.25f) / 2},
        {"wide, row 14", 700, 350, 14, 0, Kind::INSIDE, 338, 151, 23.25f, 23.25f, 0, 0},
        {"wide, row 22 cut above", 700, 350, 22, 0, Kind::CLIPPED, 338, 338, 23.25f, 12.0f, 0,
         -(1 - 12.0f / 23.25f) / 2},
        {"wide, row 23", 700, 350, 23, 0, Kind::OUTSIDE, 0, 0, 0, 0, 0, 0},
        {"wide, top row", 700, 350, 29, 5, Kind::OUTSIDE, 0, 0, 0, 0, 0, 0},
    };
    for (const CubeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto mapping =
            LevelWallBombing::PictureMappingFor(c.pictureWidth, c.pictureHeight, 5.5f, 5.5f);
        const engine::Vec2 position(c.column * K, c.row * K + K / 2);
        const auto rect = LevelWallBombing::CubePictureRect(mapping, 5.5f, 5.5f, 2.75f, position,
                                                            engine::Vec2(K));
        const auto clipped = LevelWallBombing::ClipToPicture(rect, c.pictureWidth, c.pictureHeight);
        ASSERT_EQ(clipped.kind, c.kind);
        if (c.kind == Kind::OUTSIDE) continue;
        EXPECT_FLOAT_EQ(clipped.visible.x, c.x);
        EXPECT_FLOAT_EQ(clipped.visible.y, c.y);
        EXPECT_FLOAT_EQ(clipped.visible.width, c.w);
        EXPECT_FLOAT_EQ(clipped.visible.height, c.h);
        EXPECT_NEAR(clipped.panelShift.x, c.shiftX, 1e-5f);
        EXPECT_NEAR(clipped.panelShift.y, c.shiftY, 1e-5f);
    }
}

// Rows in the margins of a wide picture keep their panels as they were.
TEST(PictureMapping, APanelOutsideThePictureIsLeftUnchanged) {
    engine::Harness h;
    engine::SceneObject* panel = engine::CreateObject("Panel");
    panel->GetTransform().SetLocalPosition({0.0f, 0.0f, -0.5f});
    auto* view = panel->AddComponent<engine::SpriteView>();
    auto picture = std::make_shared<engine::Texture>(700, 350);
    LevelWallBombing::CreateSubSprite(*panel, picture, {-50.0f, -100.0f, 23.25f, 23.25f}, 23.33f);
    EXPECT_EQ(view->sprite, nullptr);
    EXPECT_EQ(panel->GetTransform().LocalPosition(), engine::Vec3(0.0f, 0.0f, -0.5f));
}

struct CoverCase {
    const char* what;
    int pictureWidth, pictureHeight;
    int row, column;
    bool covers;
};

// Only a panel that hides its cube's whole front lets the cube's mesh go undrawn.
TEST(PictureMapping, APanelCoversItsCubesFrontOnlyWhenItsSpriteIsAWholeCubeOrMore) {
    const CoverCase cases[] = {
        {"600 pixels: 20.25 of 20 a cube", 600, 600, 10, 0, true},
        {"700 pixels: 23.25 of 23.33 a cube, hairline gaps", 700, 700, 10, 0, false},
        {"cut at the picture's edge", 600, 600, 10, 15, false},
        {"in a wide picture's margin", 700, 350, 0, 0, false},
    };
    for (const CoverCase& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Harness h;
        engine::SceneObject* panel = engine::CreateObject("Panel");
        auto picture = std::make_shared<engine::Texture>(c.pictureWidth, c.pictureHeight);
        const auto mapping =
            LevelWallBombing::PictureMappingFor(c.pictureWidth, c.pictureHeight, 5.5f, 5.5f);
        const auto rect = LevelWallBombing::CubePictureRect(
            mapping, 5.5f, 5.5f, 2.75f, engine::Vec2(c.column * K, c.row * K + K / 2),
            engine::Vec2(K));
        EXPECT_EQ(
            LevelWallBombing::CreateSubSprite(*panel, picture, rect, mapping.pixelsPerUnit * K),
            c.covers);
    }
}

using WallPictureTest = WallTest;

// Every panel of the built wall shows the part of the picture that lies behind it: its
// sprite's pixel rectangle, mapped back onto the wall, covers the panel's place to within a
// pixel (clipped panels included), and the sprite is cut from the picture of "Image1".
TEST_F(WallPictureTest, EveryPanelShowsThePixelsBehindIt) {
    auto* image =
        Find("LevelWallBombing/StandArea/Images/Image1")->GetComponent<engine::SpriteView>();
    ASSERT_TRUE(image && image->sprite);
    const std::shared_ptr<engine::Texture> picture = image->sprite->texture;
    ASSERT_GE(picture->Width(), 512);
    ASSERT_GE(picture->Height(), 512);
    const float m = picture->Width() / 5.5f;  // square picture on the square area
    int checked = 0;
    for (engine::SceneObject* cube : Cubes()) {
        SCOPED_TRACE(cube->Name());
        engine::Transform* panel = cube->GetTransform().Find("Panel");
        ASSERT_NE(panel, nullptr);
        auto* view = panel->Object().GetComponent<engine::SpriteView>();
        ASSERT_TRUE(view && view->sprite);
        EXPECT_EQ(view->sprite->texture, picture);
        // Where the panel lies on the wall (the wall's frame is the cubes' parent frame).
        const engine::Vec3 centre = panel->Position();
        const engine::Vec2 size = view->size * cube->GetTransform().LocalScale().x;
        const float left = (centre.x - size.x / 2 + 2.75f) * m;
        const float bottom = (centre.y - size.y / 2) * m;
        const engine::Vec4 rect = view->sprite->rect;
        EXPECT_NEAR(rect.x, left, 1.0f);
        EXPECT_NEAR(rect.y, bottom, 1.0f);
        EXPECT_NEAR(rect.x + rect.z, left + size.x * m, 1.0f);
        EXPECT_NEAR(rect.y + rect.w, bottom + size.y * m, 1.0f);
        EXPECT_GE(rect.x, 0.0f);
        EXPECT_LE(rect.x + rect.z, picture->Width());
        ++checked;
    }
    EXPECT_EQ(checked, 930);
    // The outer columns show half a cube of picture, moved inward.
    auto* outerLeft = Cube(5, -15)->GetTransform().Find("Panel");
    auto* outerRight = Cube(5, 15)->GetTransform().Find("Panel");
    EXPECT_GT(outerLeft->LocalPosition().x, 0.2f);
    EXPECT_LT(outerRight->LocalPosition().x, -0.2f);
    EXPECT_FLOAT_EQ(Cube(5, 0)->GetTransform().Find("Panel")->LocalPosition().x, 0.0f);
}

TEST(WallPicture, IsBrightAndVariedAndTheSameEveryTime) {
    const auto a = PaintWallPicture(WALL_PICTURE_SIZE);
    const auto b = PaintWallPicture(WALL_PICTURE_SIZE);
    EXPECT_EQ(a->Bytes(), b->Bytes());
    // Many distinct colours and a good share of bright pixels: a picture, not a fill.
    std::set<std::uint32_t> colours;
    int bright = 0;
    const auto& bytes = a->Bytes();
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        colours.insert((bytes[i] >> 3) << 10 | (bytes[i + 1] >> 3) << 5 | (bytes[i + 2] >> 3));
        if (bytes[i] + bytes[i + 1] + bytes[i + 2] > 450) ++bright;
    }
    EXPECT_GT(colours.size(), 500u);
    EXPECT_GT(bright, static_cast<int>(bytes.size() / 4 / 20));
}

}  // namespace
