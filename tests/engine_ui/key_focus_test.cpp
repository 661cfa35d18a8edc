// The key focus: the first key shows it on the top-left control, arrows move it to the
// nearest control that way, Enter presses, a dialog over the screen keeps it inside and Esc
// presses the dialog's cancel button; a game's surface keeps the keys for the game until
// something covers it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/player_controls.h"
#include "engine/core/scene_object.h"
#include "engine/testing/harness.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_focus_navigator.h"

using namespace engine;

namespace {

class KeyFocus : public ::testing::Test {
protected:
    // Positions are offsets from the screen centre in canvas units, y upwards. "Disabled" sits
    // level with "Top" and straight above "Side", so a search that failed to skip it would land
    // there.
    void SetUp() override {
        canvas = UiBuilder::MakeCanvas();
        root = &canvas->Object();
        // A column of three at the left, one beside the middle, one that cannot be pressed.
        AddButton(root, "Top", {-200, 500});
        AddButton(root, "Middle", {-200, 0});
        AddButton(root, "Bottom", {-200, -500});
        AddButton(root, "Side", {300, 50});
        AddButton(root, "Disabled", {300, 500})->interactable = false;
        h.StepFrames(1);
    }

    // The callback holds its own copy of the name, because it runs long after the argument is
    // gone.
    Button* AddButton(SceneObject* parent, const std::string& name, Vec2 at) {
        return UiBuilder::MakeButton(parent, name, UiLayout::At(at, {300, 150}), name,
                                     colors::WHITE, [this, name] { clicks.push_back(name); });
    }

    std::string Focused() {
        SceneObject* focused = UiFocusNavigator::Current().FocusedObject();
        return focused ? focused->Name() : "<none>";
    }

    void Tap(Key key) { h.TapKey(key); }

    Harness h;
    Canvas* canvas = nullptr;
    SceneObject* root = nullptr;
    // Names of the pressed buttons in order, so a test can tell a focus move from a press.
    std::vector<std::string> clicks;
};

TEST_F(KeyFocus, ArrowsMoveAVisibleFocusAndEnterPresses) {
    EXPECT_EQ(Focused(), "<none>");
    Tap(Key::DOWN);
    EXPECT_EQ(Focused(), "Top") << "the first key only shows the focus";
    // The highlight is a child of the focused control, so its path tells where the focus is.
    SceneObject* highlight = h.Find("Canvas/Top/KeyFocus");
    ASSERT_NE(highlight, nullptr);
    EXPECT_TRUE(highlight->ActiveInHierarchy());

    // The second LEFT finds nothing further left and must stay on "Middle". RIGHT from "Top"
    // passes over "Disabled" at the same height and reaches "Side"; UP from there skips it again
    // and goes back to "Top". Gamepad and stick directions act like the arrows.
    const std::pair<Key, const char*> steps[] = {
        {Key::DOWN, "Middle"}, {Key::RIGHT, "Side"},          {Key::LEFT, "Middle"},
        {Key::LEFT, "Middle"}, {Key::GAMEPAD_DOWN, "Bottom"}, {Key::STICK_UP, "Middle"},
        {Key::UP, "Top"},      {Key::RIGHT, "Side"},          {Key::UP, "Top"},
    };
    for (const auto& [key, expected] : steps) {
        Tap(key);
        EXPECT_EQ(Focused(), expected) << KeyName(key);
    }
    EXPECT_NE(h.Find("Canvas/Top/KeyFocus"), nullptr) << "the highlight moved along";
    EXPECT_EQ(h.Find("Canvas/Middle/KeyFocus"), nullptr);
    EXPECT_TRUE(clicks.empty());

    Tap(Key::RETURN);
    Tap(Key::DOWN);
    Tap(Key::GAMEPAD_A);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Top", "Middle"}));
    // Checked before Esc is tapped, so the request seen afterwards can only come from that key.
    EXPECT_FALSE(h.GetEngine().TakeBackRequest());
    Tap(Key::ESCAPE);
    EXPECT_TRUE(h.GetEngine().TakeBackRequest()) << "no dialog: Esc goes back";
}

TEST_F(KeyFocus, ADialogKeepsTheFocusAndEscPressesItsCancel) {
    Tap(Key::DOWN);
    ASSERT_EQ(Focused(), "Top");
    SceneObject* dialog = &UiBuilder::MakePanel(root, "Dialog")->Object();
    // Made before the dialog's buttons, since later siblings lie on top; added after them it would
    // cover them as well as the screen.
    UiBuilder::MakeBlocker(dialog);
    AddButton(dialog, "OK", {-200, -300});
    AddButton(dialog, "Cancel", {200, -300})->isCancelButton = true;
    h.StepFrames(1);
    EXPECT_EQ(Focused(), "OK") << "the focus follows the dialog as it opens";
    // "Middle" lies straight above "OK" and would be the next stop if the dialog did not confine
    // the search.
    Tap(Key::UP);
    EXPECT_EQ(Focused(), "OK") << "the screen behind cannot be reached";
    Tap(Key::RIGHT);
    EXPECT_EQ(Focused(), "Cancel");
    // Puts the focus back on "OK", so the click on "Cancel" proves that Esc goes by the
    // isCancelButton mark and not by the focus.
    Tap(Key::LEFT);
    Tap(Key::ESCAPE);
    EXPECT_EQ(clicks, std::vector<std::string>{"Cancel"});
    EXPECT_FALSE(h.GetEngine().TakeBackRequest()) << "the dialog took Esc";

    // The cancel callback only records its name, so the test has to hide the dialog itself.
    dialog->SetActive(false);
    h.StepFrames(1);
    EXPECT_EQ(Focused(), "Top") << "back on the screen once the dialog is gone";
}

TEST_F(KeyFocus, TheFocusStartsOnAControlMarkedFirst) {
    // Without the mark the first key would show the focus on "Top".
    h.Find("Canvas/Bottom")->GetComponent<Button>()->keyFocusFirst = true;
    Tap(Key::UP);
    EXPECT_EQ(Focused(), "Bottom");
}

TEST_F(KeyFocus, ToggleFlipsOnEnter) {
    // Placed above "Top", so it becomes the top-left control and the first key lands on it. It
    // starts switched on, and one press must turn it off.
    Toggle* toggle =
        UiBuilder::MakeToggle(root, "Switch", UiLayout::At({-200, 800}, {300, 100}), "Sound", true);
    h.StepFrames(1);
    Tap(Key::UP);
    ASSERT_EQ(Focused(), "Switch");
    Tap(Key::SPACE);
    EXPECT_FALSE(toggle->IsOn());
}

TEST_F(KeyFocus, AGameKeepsTheKeysUntilSomethingCoversItsSurface) {
    PointerHandlers* surface = UiBuilder::MakeTouchArea(root, "Play", UiLayout::Fill());
    surface->GetTransform().SetAsFirstSibling();  // under the buttons, as in a game
    UiFocusNavigator::Current().SetGameSurface(&surface->Object());
    h.StepFrames(1);
    const PlayerControls controls(h.GetEngine().Input());

    // Held down instead of tapped, because Move() is read while the key is still pressed.
    h.KeyDown(Key::RIGHT);
    h.StepFrames(1);
    EXPECT_EQ(Focused(), "<none>") << "the keys are the game's";
    EXPECT_FLOAT_EQ(controls.Move().x, 1.0f);
    // Released before the map opens, so that the next KeyDown is a fresh press.
    h.KeyUp(Key::RIGHT);
    h.StepFrames(1);

    SceneObject* map = &UiBuilder::MakePanel(root, "Map")->Object();
    // The blocker over the game surface is what hands the keys from the game to the focus.
    UiBuilder::MakeBlocker(map);
    AddButton(map, "Level1", {0, 0});
    h.StepFrames(1);
    h.KeyDown(Key::RIGHT);
    h.StepFrames(1);
    EXPECT_EQ(Focused(), "Level1");
    EXPECT_EQ(controls.Move(), Vec2(0.0f)) << "covered: the game reads no moves";
    h.KeyUp(Key::RIGHT);
    h.StepFrames(1);
    Tap(Key::RETURN);
    // Exactly one entry: neither the arrow keys nor Enter reached a button under the map.
    EXPECT_EQ(clicks, std::vector<std::string>{"Level1"});
}

}  // namespace
