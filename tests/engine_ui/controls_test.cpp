// Controls driven by pointers: the slider's value from the pointer, its range and rounding,
// toggles flipping, and every value event raised exactly once per change.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/testing/harness.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_rect.h"

using namespace engine;

namespace {

class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        canvas = UiBuilder::MakeCanvas();
        // 1000 x 100 canvas units at the screen centre: the handle (100 wide) slides over
        // canvas x 90..990, that is screen x 45..495.
        slider =
            UiBuilder::MakeSlider(&canvas->Object(), "Slider", UiLayout::At({0, 0}, {1000, 100}),
                                  0.0f, 10.0f, 0.0f, [this](float v) { values.push_back(v); });
        slider->onPointerUp.AddListener([this] { ++releases; });
    }
    // Screen x for a fraction of the slide area.
    static float At(float fraction) { return 45.0f + 450.0f * fraction; }

    Harness h;
    Canvas* canvas = nullptr;
    Slider* slider = nullptr;
    std::vector<float> values;
    int releases = 0;
};

}  // namespace

TEST_F(Controls, SliderValueFollowsThePointerAndIsClampedToTheRange) {
    h.PointerDown(At(0.25f), 480);
    h.StepFrames(1);
    EXPECT_NEAR(slider->Value(), 2.5f, 1e-4f);
    h.PointerDrag(At(0.6f), 500);  // height does not matter
    h.StepFrames(1);
    EXPECT_NEAR(slider->Value(), 6.0f, 1e-4f);
    h.PointerDrag(At(1.5f), 480);  // past the end
    h.PointerDrag(600, 480);       // and off the slider
    h.StepFrames(1);
    EXPECT_EQ(slider->Value(), 10.0f);
    h.PointerDrag(-50, 480);
    h.PointerUp(-50, 480);
    h.StepFrames(1);
    EXPECT_EQ(slider->Value(), 0.0f);
    EXPECT_EQ(values.size(), 4u);  // 2.5, 6, 10 (once for two drags past the end), 0
    EXPECT_EQ(values[2], 10.0f);
    EXPECT_EQ(releases, 1);

    // The handle follows the value.
    Vec3 corners[4];
    slider->SetValue(5.0f);
    slider->handleRect->GetWorldCorners(corners);
    EXPECT_NEAR((corners[0].x + corners[2].x) * 0.5f, At(0.5f), 0.01f);
}

TEST_F(Controls, GrabbingTheHandleDoesNotMakeItJump) {
    slider->SetValue(5.0f);
    values.clear();
    // 20 px right of the handle's centre, still on the handle (it is 50 px wide).
    h.PointerDown(At(0.5f) + 20, 480);
    h.StepFrames(1);
    EXPECT_EQ(slider->Value(), 5.0f);
    EXPECT_TRUE(values.empty());
    h.PointerDrag(At(0.6f) + 20, 480);
    h.StepFrames(1);
    EXPECT_NEAR(slider->Value(), 6.0f, 1e-4f);
}

TEST_F(Controls, SliderEventsFireOncePerChangeWithWholeNumbers) {
    slider->SetWholeNumbers(true);
    slider->SetValue(2.4f);
    EXPECT_EQ(slider->Value(), 2.0f);
    slider->SetValue(2.2f);  // rounds to the same value: no event
    slider->SetValueWithoutNotify(7.0f);
    EXPECT_EQ(slider->Value(), 7.0f);
    EXPECT_EQ(values, (std::vector<float>{2.0f}));

    // Fine drags inside one step change nothing; each new whole number is one event.
    values.clear();
    h.PointerDown(At(0.31f), 480);
    for (float f : {0.32f, 0.33f, 0.34f, 0.36f, 0.38f, 0.41f, 0.44f, 0.46f})
        h.PointerDrag(At(f), 480);
    h.PointerUp(At(0.46f), 480);
    h.StepFrames(1);
    EXPECT_EQ(values, (std::vector<float>{3.0f, 4.0f, 5.0f}));

    // Narrowing the range re-clamps the value and reports it.
    values.clear();
    slider->SetMaxValue(4.0f);
    EXPECT_EQ(slider->Value(), 4.0f);
    slider->SetMaxValue(8.0f);  // the value stays inside: no event
    EXPECT_EQ(values, (std::vector<float>{4.0f}));
    EXPECT_NEAR(slider->NormalizedValue(), 0.5f, 1e-6f);
}

TEST_F(Controls, NonInteractableSliderIgnoresPointers) {
    slider->interactable = false;
    h.PointerDown(At(0.8f), 480);
    h.PointerDrag(At(0.9f), 480);
    h.PointerUp(At(0.9f), 480);
    h.StepFrames(1);
    EXPECT_EQ(slider->Value(), 0.0f);
    EXPECT_TRUE(values.empty());
}

TEST_F(Controls, ToggleFlipsOncePerClickAndSilentChangesStaySilent) {
    std::vector<bool> changes;
    Toggle* toggle = UiBuilder::MakeToggle(&canvas->Object(), "ToggleAutoShoot",
                                           UiLayout::At({0, -400}, {400, 100}), "Auto", true,
                                           [&](bool on) { changes.push_back(on); });
    SceneObject* check = toggle->graphic.Get();
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->ActiveSelf());
    const Vec2 tap(270, 280);  // the toggle's centre

    h.PointerDown(tap.x, tap.y);
    h.PointerUp(tap.x, tap.y);
    h.StepFrames(1);
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(check->ActiveSelf());

    toggle->SetIsOn(false);  // no change, no event
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(check->ActiveSelf());
    h.PointerDown(tap.x, tap.y);
    h.PointerUp(tap.x, tap.y);
    h.StepFrames(1);
    EXPECT_EQ(changes, (std::vector<bool>{false, false}));

    toggle->interactable = false;
    h.PointerDown(tap.x, tap.y);
    h.PointerUp(tap.x, tap.y);
    h.StepFrames(1);
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(Controls, ButtonShowsItsPressAndADisabledButtonDoesNotClick) {
    int clicks = 0;
    Button* button =
        UiBuilder::MakeButton(&canvas->Object(), "ButtonOK", UiLayout::At({0, 400}, {300, 120}),
                              "OK", colors::WHITE, [&] { ++clicks; });
    const Vec2 tap(270, 680);
    h.PointerDown(tap.x, tap.y);
    h.StepFrames(1);
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(button->CurrentTint(), button->pressedColor);
    h.PointerUp(tap.x, tap.y);
    h.StepFrames(1);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(clicks, 1);

    button->interactable = false;
    EXPECT_EQ(button->CurrentTint(), button->disabledColor);
    h.PointerDown(tap.x, tap.y);
    h.PointerUp(tap.x, tap.y);
    h.StepFrames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->IsPressed());
}

TEST_F(Controls, CopiedControlsKeepTheirListenersAndPointAtTheirOwnParts) {
    // A page template holding a button and a toggle, copied the way the level map copies pages.
    UiRect* page =
        UiBuilder::MakePanel(&canvas->Object(), "PivotPage", UiLayout::At({0, 0}, {600, 600}));
    int clicks = 0;
    UiBuilder::MakeButton(&page->Object(), "Button", UiLayout::At({0, 100}, {200, 100}), "1",
                          colors::WHITE, [&] { ++clicks; });
    Toggle* toggle =
        UiBuilder::MakeToggle(&page->Object(), "Toggle", UiLayout::At({0, -100}, {300, 100}), "T");
    page->Object().SetActive(false);

    SceneObject* copy = Instantiate(page->Object(), &canvas->Object());
    copy->SetActive(true);
    Toggle* copiedToggle = copy->GetTransform().Find("Toggle")->Object().GetComponent<Toggle>();
    ASSERT_NE(copiedToggle, toggle);
    EXPECT_TRUE(copiedToggle->graphic->GetTransform().IsChildOf(copiedToggle->GetTransform()));
    Button* copiedButton = copy->GetTransform().Find("Button")->Object().GetComponent<Button>();
    EXPECT_EQ(copiedButton->TargetGraphic(), copiedButton->GetComponent<Image>());

    h.PointerDown(270, 530);  // the copied button's centre
    h.PointerUp(270, 530);
    h.StepFrames(1);
    EXPECT_EQ(clicks, 1);
}
