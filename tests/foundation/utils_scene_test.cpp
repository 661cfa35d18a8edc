// Scene lookups by path, dialogs, the touch blocker, run-time copies of templates and their
// folders, on a small scene shaped like a game's.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/ui_rect.h"
#include "foundation_fixture.h"

namespace {

// Canvas/{Dialogs/{DlgA (hidden), DlgB (hidden)}, CanvasFullBlocker (hidden)},
// Pivots/{Bubble, Group/Star}, Runtime, Main/Models/Deep.
void BuildScene(engine::Scene&) {
    using engine::CreateObject;
    // The parent goes in as the second argument, and objects without one become roots. The order
    // of creation matters, because GetChildrenNamesInOrder expects the children of Canvas in this
    // order.
    engine::SceneObject* canvas = CreateObject("Canvas");
    engine::SceneObject* dialogs = CreateObject("Dialogs", canvas);
    CreateObject("DlgA", dialogs)->SetActive(false);
    CreateObject("DlgB", dialogs)->SetActive(false);
    CreateObject("CanvasFullBlocker", canvas)->SetActive(false);
    engine::SceneObject* pivots = CreateObject("Pivots");
    CreateObject("Bubble", pivots);
    // The inner call runs first and makes "Group", which then serves as the parent of "Star".
    CreateObject("Star", CreateObject("Group", pivots));
    CreateObject("Runtime");
    engine::SceneObject* main = CreateObject("Main");
    engine::SceneObject* models = CreateObject("Models", main);
    CreateObject("Deep", models);
    // A stretched UI template with leftovers that AnimateTouch must clear.
    engine::SceneObject* touch = CreateObject("TouchAnim", models);
    touch->SetActive(false);
    // Scale, size and offset are set to values that would show on the copy if AnimateTouch did not
    // reset them.
    touch->GetTransform().SetLocalScale({3.0f, 3.0f, 3.0f});
    auto* touchRect = touch->AddComponent<engine::UiRect>();
    // Anchors at opposite corners tie the size to the parent, with sizeDelta added on top. Left at
    // 40, the copy would measure 240 by 120 on the 200 by 80 button.
    touchRect->anchorMin = {0.0f, 0.0f};
    touchRect->anchorMax = {1.0f, 1.0f};
    touchRect->sizeDelta = {40.0f, 40.0f};
    touchRect->anchoredPosition = {7.0f, -7.0f};
    engine::SceneObject* button = CreateObject("Button", canvas);
    button->AddComponent<engine::UiRect>()->sizeDelta = {200.0f, 80.0f};
}

class SceneUtilsTest : public FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        harness->GetEngine().RegisterScene("Test", BuildScene);
        // Each test gets a newly built scene, so hidden dialogs or copies left by one test cannot
        // reach another. A failure here skips the test body.
        ASSERT_TRUE(harness->LoadScene("Test"));
    }
    // Looks objects up through the harness, hidden ones included, so the expected results do not
    // depend on the Utils::Find being tested.
    engine::SceneObject* At(const std::string& path) { return harness->Find(path); }
};

TEST_F(SceneUtilsTest, FindWalksChildrenAfterAGlobalActiveLookup) {
    struct Case {
        std::string path;
        std::string expected;  // harness path of the object, "" for none
    };
    const Case cases[] = {
        {"Canvas/Dialogs/DlgA", "Canvas/Dialogs/DlgA"},  // an inactive child is found
        {"/Canvas//Dialogs/", "Canvas/Dialogs"},         // empty pieces are skipped
        {"Dialogs/DlgB", "Canvas/Dialogs/DlgB"},         // the first piece is found anywhere
        {"Models/Deep", "Main/Models/Deep"},
        {"DlgA", ""},                  // ...but only among active objects
        {"Canvas/Missing/DlgA", ""},   // a failed child lookup ends the walk
        {"Canvas/DlgA", ""},           // children are direct children only
        {"Nowhere/Canvas", "Canvas"},  // nothing found yet: the next piece is looked up anywhere
        {"Nowhere/Dialogs/DlgA", "Canvas/Dialogs/DlgA"},
        {"", ""},
        {"///", ""},
    };
    for (const Case& c : cases) {
        engine::SceneObject* expected = c.expected.empty() ? nullptr : At(c.expected);
        if (!c.expected.empty()) {
            // Without this check a mistyped expected path would give null and wrongly agree with a
            // lookup that found nothing.
            ASSERT_NE(expected, nullptr) << c.expected;
        }
        EXPECT_EQ(Utils::Find(c.path), expected) << "\"" << c.path << "\"";
    }
}

TEST_F(SceneUtilsTest, FindFromAnObjectWalksItsChildren) {
    engine::SceneObject* canvas = At("Canvas");
    EXPECT_EQ(Utils::Find(*canvas, "Dialogs/DlgA"), At("Canvas/Dialogs/DlgA"));
    EXPECT_EQ(Utils::Find(canvas->GetTransform(), "/Dialogs/"), At("Canvas/Dialogs"));
    // An empty path takes no step and so ends at the starting object, whereas the global Find
    // returns null for it.
    EXPECT_EQ(Utils::Find(*canvas, ""), canvas);
    EXPECT_EQ(Utils::Find(*canvas, "Main"), nullptr);  // never a global lookup from an object
}

TEST_F(SceneUtilsTest, ShowDialogAndEnableCanvas) {
    Utils::ShowDialog("DlgB");
    EXPECT_TRUE(At("Canvas/Dialogs/DlgB")->ActiveSelf());
    EXPECT_FALSE(At("Canvas/Dialogs/DlgA")->ActiveSelf());

    // The blocker is the reverse of the argument: disabling the canvas shows it, enabling the
    // canvas hides it.
    Utils::EnableCanvas(false);
    EXPECT_TRUE(At("Canvas/CanvasFullBlocker")->ActiveSelf());
    Utils::EnableCanvas(true);
    EXPECT_FALSE(At("Canvas/CanvasFullBlocker")->ActiveSelf());

    EXPECT_THROW(Utils::ShowDialog("NoSuchDialog"), std::logic_error);
}

TEST_F(SceneUtilsTest, RuntimeCopiesGoToOneFolderPerTemplate) {
    engine::SceneObject* first = Utils::InstantiateRuntimeObject("Bubble");
    engine::SceneObject* second = Utils::InstantiateRuntimeObject("Bubble");
    // The second argument names the folder below "Pivots" that holds the template; the copies
    // still go to a folder named after the template alone.
    engine::SceneObject* star = Utils::InstantiateRuntimeObject("Star", "Group");

    // Making a copy hides its template, yet the copies themselves must be active, as checked
    // below.
    EXPECT_FALSE(At("Pivots/Bubble")->ActiveSelf());
    EXPECT_FALSE(At("Pivots/Group/Star")->ActiveSelf());
    engine::SceneObject* bubbles = At("Runtime/BubbleAll");
    ASSERT_NE(bubbles, nullptr);
    EXPECT_EQ(first->Parent(), &bubbles->GetTransform());
    EXPECT_EQ(second->Parent(), &bubbles->GetTransform());
    EXPECT_TRUE(first->ActiveInHierarchy());
    EXPECT_TRUE(second->ActiveInHierarchy());
    EXPECT_EQ(star->Parent(), &At("Runtime/StarAll")->GetTransform());
    // Three copies give only two folders, since the second "Bubble" reuses the first one's.
    EXPECT_EQ(Utils::GetChildrenNames(At("Runtime")->GetTransform()),
              (std::vector<std::string>{"BubbleAll", "StarAll"}));
    EXPECT_EQ(Utils::GetChildrenNames(bubbles->GetTransform()).size(), 2u);

    // Hides the folder as a whole, and only the one for the named template.
    Utils::DisableRuntimeFolder("Bubble");
    EXPECT_FALSE(bubbles->ActiveSelf());
    EXPECT_TRUE(At("Runtime/StarAll")->ActiveSelf());

    EXPECT_THROW(Utils::InstantiateRuntimeObject("Nope"), std::logic_error);
}

TEST_F(SceneUtilsTest, GetChildrenNamesInOrder) {
    // Only direct children are listed, so the dialogs inside "Dialogs" do not appear.
    EXPECT_EQ(Utils::GetChildrenNames(At("Canvas")->GetTransform()),
              (std::vector<std::string>{"Dialogs", "CanvasFullBlocker", "Button"}));
    EXPECT_TRUE(Utils::GetChildrenNames(At("Runtime")->GetTransform()).empty());
}

TEST_F(SceneUtilsTest, AnimateTouchShowsAFillingCopyForOneSecond) {
    engine::SceneObject* button = At("Canvas/Button");
    Utils::AnimateTouch("Canvas/Button");
    ASSERT_EQ(button->GetTransform().ChildCount(), 1);
    engine::SceneObject& touch = button->GetTransform().GetChild(0)->Object();
    EXPECT_TRUE(touch.ActiveInHierarchy());
    EXPECT_EQ(touch.GetTransform().LocalScale(), engine::Vec3(1.0f, 1.0f, 1.0f));
    auto* rect = touch.GetComponent<engine::UiRect>();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->sizeDelta, engine::Vec2(0.0f, 0.0f));
    EXPECT_EQ(rect->anchoredPosition, engine::Vec2(0.0f, 0.0f));
    // With no size or offset left over, the stretched anchors give exactly the button's own size.
    EXPECT_EQ(rect->Size(), engine::Vec2(200.0f, 80.0f));  // fills the button
    EXPECT_FALSE(At("Main/Models/TouchAnim")->ActiveSelf());

    // The reference turns false once the object is destroyed, so the later checks never touch the
    // dead object through touch.
    const engine::ObjectRef ref(&touch);
    // 0.9 s lies before the end of the one second and the further 0.2 s reaches 1.1 s, just past
    // it.
    harness->StepSeconds(0.9f);
    EXPECT_TRUE(ref);
    harness->StepSeconds(0.2f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(button->GetTransform().ChildCount(), 0);

    EXPECT_THROW(Utils::AnimateTouch("Canvas/NoButton"), std::logic_error);
}

}  // namespace
