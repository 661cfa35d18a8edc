// Pointer routing: the top-most target takes the pointer, blockers block, inactive objects
// never count, and drags and the release stay with the object that took the press.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/testing/harness.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_pointer_router.h"

using namespace engine;

namespace {

// A 540 x 960 screen (half a pixel per canvas unit) with one canvas and a click journal.
class Routing : public ::testing::Test {
protected:
    void SetUp() override { canvas = UiBuilder::MakeCanvas(); }

    Button* AddButton(SceneObject* parent, const std::string& name, const UiLayout& layout) {
        return UiBuilder::MakeButton(parent, name, layout, name, colors::WHITE,
                                     [this, name] { clicks.push_back(name); });
    }
    UiPointerRouter& Router() { return h.GetEngine().ActiveScene().GetSystem<UiPointerRouter>(); }
    void Tap(float x, float y) {
        h.PointerDown(x, y);
        h.PointerUp(x, y);
        h.StepFrames(1);
    }

    Harness h;
    Canvas* canvas = nullptr;
    std::vector<std::string> clicks;
};

}  // namespace

TEST_F(Routing, TheTopMostOfOverlappingButtonsTakesTheClick) {
    // "Under" is drawn first; "Over" is a later sibling and overlaps its right half.
    Button* under = AddButton(&canvas->Object(), "Under", UiLayout::At({0, 0}, {400, 200}));
    AddButton(&canvas->Object(), "Over", UiLayout::At({200, 0}, {400, 200}));
    Tap(270 + 50, 480);  // inside both
    Tap(270 - 80, 480);  // inside "Under" only
    EXPECT_EQ(clicks, (std::vector<std::string>{"Over", "Under"}));

    // Moving "Under" to the end of the siblings puts it on top.
    under->GetTransform().SetAsLastSibling();
    Tap(270 + 50, 480);
    EXPECT_EQ(clicks.back(), "Under");

    // A child lies above its parent; its press goes to the nearest button above the hit.
    Image* badge = UiBuilder::MakeImage(&under->Object(), "Badge", UiLayout::At({0, 0}, {40, 40}));
    ASSERT_EQ(Router().Raycast({270, 480}), &badge->Object());
    Tap(270, 480);
    EXPECT_EQ(clicks.back(), "Under");
    EXPECT_EQ(Router().SelectedObject(), &under->Object());
}

TEST_F(Routing, AHigherSortOrderCanvasIsOnTopWhateverTheHierarchy) {
    AddButton(&canvas->Object(), "Low", UiLayout::Fill());
    canvas->sortOrder = 5;
    Canvas* second = UiBuilder::MakeCanvas("Second", 1);
    AddButton(&second->Object(), "High", UiLayout::Fill());
    Tap(100, 100);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Low"}));
    canvas->sortOrder = 0;
    Tap(100, 100);
    EXPECT_EQ(clicks.back(), "High");
    // The renderer draws them the other way round: lowest first.
    const std::vector<Canvas*> order = Canvas::ActiveCanvases();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], canvas);
    EXPECT_EQ(order[1], second);
}

TEST_F(Routing, AFullScreenBlockerBlocksEverythingBelowIt) {
    AddButton(&canvas->Object(), "Play", UiLayout::At({0, 0}, {400, 200}));
    int worldTouches = 0;
    Router().SetFallbackHandler([&](const PointerEvent&) { ++worldTouches; });
    Image* blocker = UiBuilder::MakeBlocker(&canvas->Object());  // transparent
    Tap(270, 480);                                               // on the button, under the blocker
    Tap(20, 20);                                                 // on nothing but the blocker
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(worldTouches, 0);
    EXPECT_TRUE(Router().IsPointerOverUi());

    blocker->Object().SetActive(false);
    Tap(270, 480);
    Tap(20, 20);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
    EXPECT_EQ(worldTouches, 2);  // down and up
    EXPECT_FALSE(Router().IsPointerOverUi());
    EXPECT_EQ(Router().SelectedObject(), nullptr);  // a press elsewhere drops the selection
}

TEST_F(Routing, InactiveDisabledAndNonTargetObjectsAreIgnored) {
    AddButton(&canvas->Object(), "Back", UiLayout::At({0, 0}, {400, 200}));
    struct Case {
        std::string name;
        void (*spoil)(Image&);
    };
    const std::vector<Case> cases = {
        {"inactive", [](Image& i) { i.Object().SetActive(false); }},
        {"inactive parent", [](Image& i) { i.GetTransform().Parent()->Object().SetActive(false); }},
        {"disabled image", [](Image& i) { i.SetEnabled(false); }},
        {"not a raycast target", [](Image& i) { i.raycastTarget = false; }},
        {"clipped away",
         [](Image& i) {
             // Its parent clips it to a strip that does not cover the tap.
             UiRect* parent = i.GetTransform().Parent()->Object().GetComponent<UiRect>();
             parent->sizeDelta = {400, 20};
             parent->anchoredPosition = {0, 300};
             i.GetComponent<UiRect>()->anchoredPosition = {0, -300};
         }},
    };
    for (const Case& c : cases) {
        UiRect* holder = UiBuilder::MakePanel(&canvas->Object(), "Holder " + c.name,
                                              UiLayout::At({0, 0}, {400, 200}));
        holder->Object().AddComponent<RectMask>();
        Image* cover = UiBuilder::MakeImage(&holder->Object(), "Cover", UiLayout::Fill());
        ASSERT_EQ(Router().Raycast({270, 480}), &cover->Object()) << c.name;
        c.spoil(*cover);
        clicks.clear();
        Tap(270, 480);
        EXPECT_EQ(clicks, (std::vector<std::string>{"Back"})) << c.name;
        holder->Object().SetActive(false);
    }
    // A label does not catch pointers unless asked to.
    Label* caption = UiBuilder::MakeLabel(&canvas->Object(), "Caption", UiLayout::Fill(), "Hi");
    Tap(270, 480);
    EXPECT_EQ(clicks.back(), "Back");
    caption->raycastTarget = true;
    clicks.clear();
    Tap(270, 480);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(Routing, DragAndReleaseGoToTheObjectThatTookThePress) {
    std::vector<std::string> journal;
    PointerHandlers* area =
        UiBuilder::MakeTouchArea(&canvas->Object(), "AimArea", UiLayout::At({0, -400}, {400, 400}));
    area->onPointerDown = [&](Vec2 p) {
        journal.push_back("down " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    };
    area->onDrag = [&](Vec2 p) {
        journal.push_back("drag " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    };
    area->onPointerUp = [&](Vec2 p) {
        journal.push_back("up " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    };
    // A button lies next to the area; the finger slides onto it and is lifted there.
    AddButton(&canvas->Object(), "Beside", UiLayout::At({0, 300}, {400, 200}));

    h.PointerDown(270, 280);  // the area's centre, in pixels
    h.PointerDrag(272, 283);  // a small move counts at once for a touch area
    h.PointerDrag(270, 630);  // over the button
    h.PointerUp(270, 630);
    h.StepFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"down 270,280", "drag 272,283", "drag 270,630",
                                                 "up 270,630"}));
    EXPECT_TRUE(clicks.empty());  // the button never had the press

    // Pressing the button and sliding off releases without a click.
    h.PointerDown(270, 630);
    h.PointerDrag(270, 280);
    h.PointerUp(270, 280);
    h.StepFrames(1);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(journal.size(), 4u);
}

TEST_F(Routing, PointersNotOverTheUiGoToTheFallbackAndToLaterSystems) {
    class Later : public SceneSystem {
    public:
        bool OnPointer(const PointerEvent&) override {
            ++seen;
            return true;
        }
        int seen = 0;
    };
    Router();  // the router comes first
    Later& later = h.GetEngine().ActiveScene().GetSystem<Later>();
    std::vector<PointerEvent::Kind> fallback;
    Router().SetFallbackHandler([&](const PointerEvent& e) { fallback.push_back(e.kind); });
    AddButton(&canvas->Object(), "Corner", UiLayout::At({0, 0}, {200, 200}, {0, 0}));

    h.PointerDown(400, 800);
    h.PointerDrag(50, 50);  // ends over the button: still the world's touch
    h.PointerUp(50, 50);
    h.StepFrames(1);
    EXPECT_EQ(fallback,
              (std::vector<PointerEvent::Kind>{PointerEvent::Kind::DOWN, PointerEvent::Kind::DRAG,
                                               PointerEvent::Kind::UP}));
    EXPECT_EQ(later.seen, 3);
    EXPECT_TRUE(clicks.empty());

    Tap(50, 50);
    EXPECT_EQ(later.seen, 3);  // the UI kept its own
    EXPECT_EQ(fallback.size(), 3u);
}

TEST_F(Routing, AScrollViewTakesADragFromAButtonOnItOnlyPastTheThreshold) {
    ScrollView* list = UiBuilder::MakeScrollView(&canvas->Object(), "List", UiLayout::Fill(), 4000);
    SceneObject* content = &list->content->Object();
    Button* item = AddButton(content, "Item", UiLayout::At({0, -200}, {600, 200}, {0.5f, 1}));
    Vec3 corners[4];
    item->Rect()->GetWorldCorners(corners);
    const Vec2 centre = (Vec2(corners[0]) + Vec2(corners[2])) * 0.5f;

    // A tap with a jitter under the threshold is a click.
    h.PointerDown(centre.x, centre.y);
    h.PointerDrag(centre.x + 3, centre.y + 3);
    h.PointerUp(centre.x + 3, centre.y + 3);
    h.StepFrames(1);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Item"}));

    // A real drag scrolls the list and takes the press away from the button.
    h.PointerDown(centre.x, centre.y);
    h.StepFrames(1);
    EXPECT_TRUE(item->IsPressed());
    h.PointerDrag(centre.x, centre.y + 40);
    h.StepFrames(1);
    EXPECT_FALSE(item->IsPressed());
    h.PointerDrag(centre.x, centre.y + 100);
    h.PointerUp(centre.x, centre.y + 100);
    h.StepFrames(1);
    EXPECT_EQ(clicks.size(), 1u);
    // 100 px up from the press, 60 of them after the drag began: 120 canvas units.
    EXPECT_NEAR(list->content->anchoredPosition.y, 120.0f, 0.5f);
}

TEST_F(Routing, AButtonOnATouchAreaKeepsItsTapUntilTheFingerReallyMoves) {
    PointerHandlers* area =
        UiBuilder::MakeTouchArea(&canvas->Object(), "PanelAiming", UiLayout::Fill());
    int drags = 0;
    area->onDrag = [&](Vec2) { ++drags; };
    AddButton(&area->Object(), "SwitchBallLeft", UiLayout::At({0, 0}, {200, 200}));

    h.PointerDown(270, 480);
    h.PointerDrag(273, 482);
    h.PointerUp(273, 482);
    h.StepFrames(1);
    EXPECT_EQ(clicks, (std::vector<std::string>{"SwitchBallLeft"}));
    EXPECT_EQ(drags, 0);

    h.PointerDown(270, 480);
    h.PointerDrag(270, 520);
    h.PointerDrag(270, 560);
    h.PointerUp(270, 480);  // back over the button: the press was taken away, no click
    h.StepFrames(1);
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(drags, 2);
}
