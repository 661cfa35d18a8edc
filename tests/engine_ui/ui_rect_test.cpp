// Layout: anchors, pivot and size give world corners in screen pixels at any screen size; the
// Transform follows the rectangle and the rectangle follows code that moves the Transform.
#include "engine/ui/ui_rect.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/testing/harness.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_pointer_router.h"

using namespace engine;

namespace {

struct CornerCase {
    std::string name;
    UiLayout layout;
    // Expected bottom-left and top-right corners in canvas units from the screen's
    // bottom-left corner (the canvas is 1080 wide; its height follows the screen).
    Vec2 min;
    Vec2 max;
};

void ExpectNear(Vec2 actual, Vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
}

}  // namespace

TEST(UiRect, CornersFollowAnchorsPivotAndSizeAtEveryScreenSize) {
    struct Screen2 {
        int width, height;
    };
    for (const Screen2 screen : {Screen2{540, 960}, Screen2{1080, 2340}, Screen2{720, 1280}}) {
        HarnessDef def;
        def.screenWidth = screen.width;
        def.screenHeight = screen.height;
        Harness h(def);
        Canvas* canvas = UiBuilder::MakeCanvas();
        const float scale = screen.width / 1080.0f;
        const float canvasHeight = screen.height / scale;
        ASSERT_NEAR(canvas->ScaleFactor(), scale, 1e-6f);
        ExpectNear(canvas->Size(), {1080.0f, canvasHeight}, "canvas size");

        const std::vector<CornerCase> cases = {
            {"centred",
             UiLayout::At({0, 0}, {200, 100}),
             {440, canvasHeight / 2 - 50},
             {640, canvasHeight / 2 + 50}},
            {"offset from centre",
             UiLayout::At({100, -40}, {200, 100}),
             {540, canvasHeight / 2 - 90},
             {740, canvasHeight / 2 + 10}},
            {"top-left corner, pivot top-left",
             UiLayout::At({20, -30}, {100, 50}, {0, 1}),
             {20, canvasHeight - 80},
             {120, canvasHeight - 30}},
            {"bottom-right anchor, centre pivot",
             UiLayout::At({-60, 60}, {100, 100}, {1, 0}, {0.5f, 0.5f}),
             {970, 10},
             {1070, 110}},
            {"full screen", UiLayout::Fill(), {0, 0}, {1080, canvasHeight}},
            {"full screen less margins",
             UiLayout::Fill(10, 20, 30, 40),
             {10, 20},
             {1050, canvasHeight - 40}},
            {"bottom strip",
             UiLayout::Between({0, 0}, {1, 0}, {0, 150}, {0, 75}),
             {0, 0},
             {1080, 150}},
            {"pivot at right edge",
             UiLayout::At({0, 0}, {300, 100}, {0.5f, 0.5f}, {1, 0}),
             {240, canvasHeight / 2},
             {540, canvasHeight / 2 + 100}},
        };
        for (const CornerCase& c : cases) {
            Image* image = UiBuilder::MakeImage(&canvas->Object(), c.name, c.layout);
            Vec3 corners[4];
            image->Rect()->GetWorldCorners(corners);
            const std::string what = c.name + " at " + std::to_string(screen.width) + "x" +
                                     std::to_string(screen.height);
            ExpectNear(Vec2(corners[0]), c.min * scale, what + " bottom-left");
            ExpectNear(Vec2(corners[1]), Vec2(c.min.x, c.max.y) * scale, what + " top-left");
            ExpectNear(Vec2(corners[2]), c.max * scale, what + " top-right");
            ExpectNear(Vec2(corners[3]), Vec2(c.max.x, c.min.y) * scale, what + " bottom-right");
            EXPECT_EQ(corners[0].z, 0.0f);
            // The Transform sits at the pivot, in pixels.
            const Vec2 pivotPixels = glm::mix(c.min, c.max, c.layout.pivot) * scale;
            ExpectNear(Vec2(image->GetTransform().Position()), pivotPixels, what + " position");
        }
    }
}

TEST(UiRect, ScreenResizeReflowsChildrenAtTheNextLayout) {
    Harness h;
    Canvas* canvas = UiBuilder::MakeCanvas();
    Image* corner = UiBuilder::MakeImage(&canvas->Object(), "TopRight",
                                         UiLayout::At({0, 0}, {100, 100}, {1, 1}));
    h.StepFrames(1);
    ExpectNear(Vec2(corner->GetTransform().Position()), {540, 960}, "before");
    Screen::width = 1080;
    Screen::height = 2400;
    h.StepFrames(1);
    ExpectNear(Vec2(corner->GetTransform().Position()), {1080, 2400}, "after");
    EXPECT_NEAR(canvas->Size().y, 2400.0f, 0.01f);
}

TEST(UiRect, NestedRectsScaleAndMoveWithTheirParents) {
    Harness h;  // 540 x 960: half a pixel per canvas unit
    Canvas* canvas = UiBuilder::MakeCanvas();
    UiRect* panel =
        UiBuilder::MakePanel(&canvas->Object(), "Panel", UiLayout::At({0, 0}, {400, 200}));
    Image* child = UiBuilder::MakeImage(&panel->Object(), "Child",
                                        UiLayout::Between({0, 0}, {0.5f, 1}, {-20, -20}));
    Vec3 corners[4];
    child->Rect()->GetWorldCorners(corners);
    // The panel spans x 340..740, y 860..1060 in canvas units; the child its left half less 10.
    ExpectNear(Vec2(corners[0]), Vec2(350, 870) * 0.5f, "child bottom-left");
    ExpectNear(Vec2(corners[2]), Vec2(530, 1050) * 0.5f, "child top-right");

    // Scaling the panel scales the child about the panel's pivot (the screen centre).
    panel->GetTransform().SetLocalScale(Vec3(2.0f));
    child->Rect()->GetWorldCorners(corners);
    ExpectNear(Vec2(corners[0]), Vec2(540 - 2 * 190, 960 - 2 * 90) * 0.5f, "scaled bottom-left");
    EXPECT_TRUE(child->Rect()->Contains(Vec2(540 - 2 * 150, 960) * 0.5f));
    EXPECT_FALSE(child->Rect()->Contains(Vec2(540 + 10, 960) * 0.5f));

    // Growing the panel moves and grows the stretched child.
    panel->GetTransform().SetLocalScale(Vec3(1.0f));
    panel->SetSize({600, 200});
    EXPECT_NEAR(child->Rect()->Size().x, 280.0f, 0.01f);
}

TEST(UiRect, MovingTheTransformMovesTheRectangle) {
    Harness h;
    Canvas* canvas = UiBuilder::MakeCanvas();
    Image* image =
        UiBuilder::MakeImage(&canvas->Object(), "Moved", UiLayout::At({0, 0}, {100, 100}, {0, 0}));
    h.StepFrames(1);
    // An animation places the object in screen pixels; the rectangle takes it over.
    image->GetTransform().SetPosition({100, 200, 0});
    h.StepFrames(1);
    ExpectNear(image->Rect()->anchoredPosition, {200, 400}, "adopted offset");
    ExpectNear(Vec2(image->GetTransform().Position()), {100, 200}, "kept position");
    // And an offset set in code wins over a stale Transform.
    image->Rect()->anchoredPosition = {10, 10};
    h.StepFrames(1);
    ExpectNear(Vec2(image->GetTransform().Position()), {5, 5}, "offset applied");
}

TEST(UiRect, ScreenPointsConvertIntoTheRectanglesOwnSpace) {
    Harness h;
    Canvas* canvas = UiBuilder::MakeCanvas();
    UiRect* area =
        UiBuilder::MakePanel(&canvas->Object(), "Area", UiLayout::At({0, -300}, {300, 300}));
    area->GetTransform().SetLocalEulerAngles({0, 0, 90});
    Vec2 local;
    // The area's centre is at (270, 330) px; 15 px right of it lies on its local -y axis
    // (turned a quarter to the left), 30 canvas units away.
    ASSERT_TRUE(area->ScreenToLocalPoint({285, 330}, local));
    ExpectNear(local, {0, -30}, "turned local point");
    ExpectNear(area->LocalToScreenPoint(local), {285, 330}, "round trip");
    area->GetTransform().SetLocalScale(Vec3(0.0f));
    EXPECT_FALSE(area->ScreenToLocalPoint({285, 330}, local));
}

TEST(Canvas, CanvasMakesTheRouterOfItsScene) {
    Harness h;
    EXPECT_EQ(h.GetEngine().ActiveScene().FindSystem<UiPointerRouter>(), nullptr);
    UiBuilder::MakeCanvas();
    EXPECT_NE(h.GetEngine().ActiveScene().FindSystem<UiPointerRouter>(), nullptr);
}
