// What the renderer is handed: drawing order, clipping, tints and sizes; and the geometry of
// partial image fills.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/testing/harness.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_builder.h"

using namespace engine;

namespace {

// Keeps the order of the draw list, so comparing the result with a literal list checks both the
// drawing order and that nothing extra was drawn.
std::vector<std::string> Names(const UiDrawList& list) {
    std::vector<std::string> names;
    for (const UiDrawItem& item : list.items) names.push_back(item.object->Name());
    return names;
}

// Sums half the absolute cross product of each triangle, so winding does not matter. Overlapping
// triangles count twice, which makes a fill that covers a spot more than once show up as too large
// an area. An empty list gives 0.
float Area(const std::vector<Vec2>& triangles) {
    float area = 0.0f;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const Vec2 a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

// For each triangle the three cross products tell on which side of each edge the point lies; mixed
// signs mean it is outside. Either winding works, and a point exactly on an edge counts as covered
// because a zero is neither negative nor positive.
bool Covers(const std::vector<Vec2>& triangles, Vec2 p) {
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const Vec2 a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        const float d1 = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        const float d2 = (c.x - b.x) * (p.y - b.y) - (c.y - b.y) * (p.x - b.x);
        const float d3 = (a.x - c.x) * (p.y - c.y) - (a.y - c.y) * (p.x - c.x);
        const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
        const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(negative && positive)) return true;
    }
    return false;
}

}  // namespace

TEST(DrawList, ParentsComeBeforeChildrenAndSkippedPartsAreLeftOut) {
    Harness h;
    Canvas* canvas = UiBuilder::MakeCanvas();
    SceneObject* root = &canvas->Object();
    Image* panel = UiBuilder::MakeImage(root, "Panel", UiLayout::Fill());
    UiBuilder::MakeLabel(&panel->Object(), "Title", UiLayout::At({0, 0}, {400, 80}), "Hello", 40);
    Image* hidden = UiBuilder::MakeImage(&panel->Object(), "Hidden", UiLayout::Fill());
    UiBuilder::MakeImage(&hidden->Object(), "UnderHidden", UiLayout::Fill());
    Image* off = UiBuilder::MakeImage(root, "Off", UiLayout::Fill());
    UiBuilder::MakeImage(root, "Last", UiLayout::Fill());
    // Deactivating the object takes its whole subtree out, so "UnderHidden" must be missing too
    // although it was never touched itself.
    hidden->Object().SetActive(false);
    // This switches off only the image component; its object stays active.
    off->SetEnabled(false);

    UiDrawList list = canvas->CollectDrawItems();
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Panel", "Title", "Last"}));
    const UiDrawItem& title = list.items[1];
    ASSERT_EQ(title.kind, UiDrawItem::Kind::LABEL);
    EXPECT_EQ(title.label->text, "Hello");
    EXPECT_FLOAT_EQ(title.pixelScale, 0.5f);  // 540 px wide screen
    // The label is 400 x 80 canvas units about the centre (540, 960), so its left edge is at 340
    // and its top at 1000; at half a pixel per unit that is 170 and 500.
    EXPECT_NEAR(title.corners[0].x, 170.0f, 0.01f);
    EXPECT_NEAR(title.corners[2].y, 500.0f, 0.01f);
    EXPECT_FALSE(title.clipped);
}

TEST(DrawList, ScrolledContentIsClippedToItsViewAndButtonsTintTheirImage) {
    Harness h;
    Canvas* canvas = UiBuilder::MakeCanvas();
    ScrollView* view = UiBuilder::MakeScrollView(&canvas->Object(), "List",
                                                 UiLayout::At({0, 0}, {800, 600}), 2000);
    Button* item = UiBuilder::MakeButton(&view->content->Object(), "Item",
                                         UiLayout::At({0, 0}, {400, 100}, {0.5f, 1}), "1");
    item->pressedColor = {0.5f, 0.5f, 0.5f, 1.0f};
    // The tint multiplies the image's own colour channel by channel: red (1, 0, 0) times grey 0.5
    // gives the (0.5, 0, 0) expected while the button is held.
    item->GetComponent<Image>()->color = {1.0f, 0.0f, 0.0f, 1.0f};

    h.PointerDown(270, 605);  // on the item
    h.StepFrames(1);
    UiDrawList list = canvas->CollectDrawItems();
    // Asserted rather than expected, since the lines below index into the list. The scrolled
    // content object sits between "List" and "Item" but draws nothing of its own.
    ASSERT_EQ(Names(list), (std::vector<std::string>{"List", "Item", "Text"}));
    EXPECT_FALSE(list.items[0].clipped);  // a mask clips what lies below it, not itself
    const UiDrawItem& drawn = list.items[1];
    ASSERT_TRUE(drawn.clipped);
    // The view is 800 x 600 canvas units about (540, 960), so it spans x 140..940 and y 660..1260,
    // which halves to 70..470 and 330..630 pixels.
    EXPECT_NEAR(drawn.clip.min.x, 70.0f, 0.01f);
    EXPECT_NEAR(drawn.clip.min.y, 330.0f, 0.01f);
    EXPECT_NEAR(drawn.clip.max.x, 470.0f, 0.01f);
    EXPECT_NEAR(drawn.clip.max.y, 630.0f, 0.01f);
    EXPECT_EQ(drawn.color, Color(0.5f, 0.0f, 0.0f, 1.0f));
    h.PointerUp(270, 605);
    h.StepFrames(1);
    // The release must bring back the full red, which shows that the press tint never overwrote
    // the image's own colour.
    EXPECT_EQ(canvas->CollectDrawItems().items[1].color, Color(1.0f, 0.0f, 0.0f, 1.0f));
}

TEST(ImageFill, FilledShapesCoverTheRightShareAndPlace) {
    struct Case {
        std::string name;
        Image::FillMethod method;
        // The side or corner the fill grows from, read per method: 0 is left or bottom and 1 right
        // or top for the straight fills, while for the full circle 0 is the bottom and 2 the top.
        int origin;
        bool clockwise;
        float amount;
        // Expected share of the unit square, whose y runs upwards; both probe points are in the
        // same space.
        float area;
        Vec2 inside;
        Vec2 outside;
    };
    using M = Image::FillMethod;
    // Clockwise from the bottom sweeps the left side first, so a quarter covers the bottom-left.
    // The eighth ends on the diagonal to the corner (0, 0): a triangle with legs of 0.5 and area
    // 0.125, holding (0.2, 0.05) but not (0.05, 0.2). Where no point of the square fits a probe,
    // (2, 2) is used.
    const std::vector<Case> cases = {
        {"horizontal from left", M::HORIZONTAL, 0, true, 0.3f, 0.3f, {0.1f, 0.5f}, {0.5f, 0.5f}},
        {"horizontal from right", M::HORIZONTAL, 1, true, 0.3f, 0.3f, {0.9f, 0.5f}, {0.5f, 0.5f}},
        {"vertical from bottom", M::VERTICAL, 0, true, 0.6f, 0.6f, {0.5f, 0.5f}, {0.5f, 0.7f}},
        {"vertical from top", M::VERTICAL, 1, true, 0.25f, 0.25f, {0.5f, 0.9f}, {0.5f, 0.5f}},
        {"radial 360 from bottom, quarter",
         M::RADIAL_360,
         0,
         true,
         0.25f,
         0.25f,
         {0.25f, 0.25f},
         {0.75f, 0.25f}},
        {"radial 360 counter-clockwise",
         M::RADIAL_360,
         0,
         false,
         0.25f,
         0.25f,
         {0.75f, 0.25f},
         {0.25f, 0.25f}},
        {"radial 360 eighth", M::RADIAL_360, 0, true, 0.125f, 0.125f, {0.2f, 0.05f}, {0.05f, 0.2f}},
        {"radial 360 three quarters from top",
         M::RADIAL_360,
         2,
         true,
         0.75f,
         0.75f,
         {0.75f, 0.75f},
         {0.25f, 0.75f}},
        {"radial 90 about bottom-left, half",
         M::RADIAL_90,
         0,
         true,
         0.5f,
         0.5f,
         {0.2f, 0.8f},
         {0.8f, 0.2f}},
        {"radial 180 about bottom, half",
         M::RADIAL_180,
         0,
         true,
         0.5f,
         0.5f,
         {0.25f, 0.5f},
         {0.75f, 0.5f}},
        {"full", M::RADIAL_360, 1, true, 1.0f, 1.0f, {0.99f, 0.99f}, {2.0f, 2.0f}},
        {"empty", M::RADIAL_360, 0, true, 0.0f, 0.0f, {2.0f, 2.0f}, {0.5f, 0.5f}},
        {"beyond one is full", M::HORIZONTAL, 0, true, 1.7f, 1.0f, {0.99f, 0.5f}, {2.0f, 2.0f}},
    };
    for (const Case& c : cases) {
        Image image;
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillClockwise = c.clockwise;
        image.fillAmount = c.amount;
        const std::vector<Vec2> triangles = image.FillTriangles();
        // Area and Covers silently skip an incomplete last triangle, so the count has to be
        // checked on its own.
        EXPECT_EQ(triangles.size() % 3, 0u) << c.name;
        EXPECT_NEAR(Area(triangles), c.area, 1e-4f) << c.name;
        // An empty fill has no inside point to look for, so its probe is skipped.
        EXPECT_TRUE(c.area == 0.0f || Covers(triangles, c.inside)) << c.name;
        EXPECT_FALSE(Covers(triangles, c.outside)) << c.name;
    }
}
