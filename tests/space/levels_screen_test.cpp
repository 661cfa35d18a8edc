// The level map on a scene holding only its canvas: the pages built around the current level,
// the marks on won and current levels, the astronaut's spot, starting and locked levels through
// real taps, and pages added one at a time while a finger scrolls.
#include "space/levels_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/testing/harness.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_rect.h"
#include "foundation/app_settings.h"
#include "foundation/utils.h"
#include "shell/banner.h"
#include "space/levels_screen_builder.h"

namespace {

using engine::SceneObject;
using engine::Vec2;
using Layout = LevelsScreenLayout;

constexpr float PAGE = Layout::PAGE_HEIGHT;

void BuildMapScene(engine::Scene&) {
    engine::Canvas* canvas = engine::UiBuilder::MakeCanvas();
    BuildLevelsScreen(&canvas->Object());
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

SceneObject* ChildStartingWith(const SceneObject& parent, const std::string& prefix) {
    for (engine::Transform* child : parent.GetTransform().Children()) {
        if (StartsWith(child->Object().Name(), prefix)) return &child->Object();
    }
    return nullptr;
}

class LevelMap : public ::testing::Test {
protected:
    void SetUp() override {
        Utils::ResetForTests();
        harness = std::make_unique<engine::Harness>();
        harness->GetEngine().RegisterScene("LevelMap", BuildMapScene);
    }

    void TearDown() override {
        harness.reset();
        Utils::ResetForTests();
    }

    // Stores the progress, loads the scene and shows the map as the controller would.
    void Open(int currentLevel, int highestWon = 0, std::optional<float> canvasWidth = {},
              bool hookReload = true) {
        Utils::SetCurrentLevel(currentLevel);
        Utils::SetHighiestLevelWon(highestWon);
        ASSERT_TRUE(harness->LoadScene("LevelMap"));
        LevelsScreen* screen = Screen();
        ASSERT_NE(screen, nullptr);
        if (canvasWidth) screen->canvasWidth = [w = *canvasWidth] { return w; };
        if (hookReload) screen->reload = [this] { ++reloads; };
        harness->Find("Canvas/LevelsScreen")->SetActive(true);
        harness->StepFrames(1);
    }

    LevelsScreen* Screen() const {
        SceneObject* object = harness->Find("Canvas/LevelsScreen");
        return object ? object->GetComponent<LevelsScreen>() : nullptr;
    }
    SceneObject* AllPages() const { return harness->Find("Canvas/LevelsScreen/AllPages"); }
    SceneObject* Page(int n) const {
        return harness->Find("Canvas/LevelsScreen/AllPages/Page-" + std::to_string(n));
    }
    SceneObject* Button(int level) const {
        SceneObject* page = Page(LevelsScreen::LevelNumToPageNum(level));
        if (!page) return nullptr;
        return &page->GetTransform().Find("Path")->GetChild((level - 1) % 10)->Object();
    }
    SceneObject* Badge(int level) const {
        return ChildStartingWith(Button(level)->GetTransform().Find("Image")->Object(),
                                 "PivotLevelState");
    }
    std::string LabelOf(int level) const {
        return Button(level)
            ->GetTransform()
            .Find("Text")
            ->Object()
            .GetComponent<engine::Label>()
            ->text;
    }
    std::vector<int> PageNumbers() const {
        std::vector<int> numbers;
        for (engine::Transform* child : AllPages()->GetTransform().Children()) {
            numbers.push_back(std::stoi(child->Object().Name().substr(5)));
        }
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }
    float ContentY() const { return Screen()->entireView->anchoredPosition.y; }
    static float AnchoredY(SceneObject* object) {
        return object->GetComponent<engine::UiRect>()->anchoredPosition.y;
    }
    static Vec2 ScreenCentre(SceneObject* object) {
        return object->GetComponent<engine::UiRect>()->WorldBounds().Center();
    }

    void Tap(SceneObject* object) {
        const Vec2 at = ScreenCentre(object);
        harness->PointerDown(at.x, at.y);
        harness->StepFrames(1);
        harness->PointerUp(at.x, at.y);
        harness->StepFrames(1);
    }

    // The strip's arithmetic: pages minPage..maxPage once each, the content as tall as they
    // are, page n (n - (minPage + maxPage) / 2) pages from its centre.
    void ExpectConsistentStrip() const {
        const LevelsScreen* screen = Screen();
        std::vector<int> expected;
        for (int n = screen->minPage; n <= screen->maxPage; ++n) expected.push_back(n);
        ASSERT_EQ(PageNumbers(), expected);
        EXPECT_FLOAT_EQ(screen->entireView->Size().y, static_cast<float>(expected.size()) * PAGE);
        const float middle = static_cast<float>(screen->minPage + screen->maxPage) / 2.0f;
        for (int n : expected) {
            EXPECT_NEAR(AnchoredY(Page(n)), (static_cast<float>(n) - middle) * PAGE, 0.01f)
                << "page " << n;
        }
    }

    std::unique_ptr<engine::Harness> harness;
    int reloads = 0;
};

TEST_F(LevelMap, LevelNumbersMapToPagesOfTen) {
    const std::pair<int, int> cases[] = {{1, 1},  {9, 1},      {10, 1},      {11, 2},
                                         {20, 2}, {21, 3},     {23, 3},      {30, 3},
                                         {31, 4}, {9990, 999}, {9991, 1000}, {10000, 1000}};
    for (const auto& [level, page] : cases) {
        EXPECT_EQ(LevelsScreen::LevelNumToPageNum(level), page) << "level " << level;
    }
    Open(1);
    EXPECT_EQ(Screen()->totalPages, 1000);
}

TEST_F(LevelMap, FirstLevelBuildsPageOneAndTheOneAboveOnly) {
    Open(1);
    const LevelsScreen* screen = Screen();
    EXPECT_EQ(PageNumbers(), (std::vector<int>{1, 2}));
    EXPECT_EQ(screen->minPage, 1);
    EXPECT_EQ(screen->maxPage, 2);
    ExpectConsistentStrip();
    EXPECT_GT(AnchoredY(Page(2)), AnchoredY(Page(1)));
    // Page 1 fills the view; nothing is won, so no stars and no won badges.
    EXPECT_NEAR(ScreenCentre(Page(1)).y, 480.0f, 0.5f);
    for (int level = 1; level <= 20; ++level) {
        EXPECT_EQ(LabelOf(level), std::to_string(level));
        EXPECT_EQ(ChildStartingWith(*Button(level), "PivotStars"), nullptr) << level;
        SceneObject* badge = Badge(level);
        EXPECT_TRUE(StartsWith(badge->Name(), "PivotLevelState"));
        EXPECT_TRUE(badge->ActiveSelf());
        EXPECT_FLOAT_EQ(badge->GetTransform().LocalScale().x, 1.4f);
        EXPECT_FALSE(badge->GetTransform().Find("WonAlready")->Object().ActiveSelf());
        EXPECT_EQ(badge->GetTransform().Find("Current")->Object().ActiveSelf(), level == 1);
        EXPECT_FLOAT_EQ(Button(level)->GetTransform().LocalScale().x, level == 1 ? 1.3f : 1.0f);
    }
    EXPECT_TRUE(Page(1)->GetTransform().Find("Austronout")->Object().ActiveSelf());
    EXPECT_FALSE(Page(2)->GetTransform().Find("Austronout")->Object().ActiveSelf());
    // The map is at rest: no page is added without scrolling.
    harness->StepSeconds(1.0f);
    EXPECT_EQ(PageNumbers(), (std::vector<int>{1, 2}));
    EXPECT_FALSE(harness->Find("Canvas/ButtonJumpToCurrentLevel")->ActiveSelf());
}

TEST_F(LevelMap, AstronautStandsByTheCurrentLevel) {
    struct Case {
        int level;
        std::optional<float> canvasWidth;
        Vec2 offset;      // from the button, when `fromButton`
        bool fromButton;  // else `offset.x` is an absolute x
    };
    const Case cases[] = {
        {23, {}, {145.0f - 540.0f, 195.0f}, false},       // last digit 3: left
        {30, {}, {210.0f, 0.0f}, true},                   // last digit 0: beside, same height
        {21, {}, {0.0f, 195.0f}, false},                  // 1: centre
        {29, {}, {540.0f - 145.0f, 195.0f}, false},       // 9: right
        {22, 1200.0f, {600.0f - 145.0f, 195.0f}, false},  // the width comes from the hook
        {17, 1200.0f, {145.0f - 600.0f, 195.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Open(c.level, 0, c.canvasWidth);
        const int page = LevelsScreen::LevelNumToPageNum(c.level);
        EXPECT_EQ(PageNumbers(), (std::vector<int>{page - 1, page, page + 1}));
        ExpectConsistentStrip();
        SceneObject* astronaut = &Page(page)->GetTransform().Find("Austronout")->Object();
        EXPECT_TRUE(astronaut->ActiveSelf());
        const Vec2 button = Button(c.level)->GetComponent<engine::UiRect>()->anchoredPosition;
        const Vec2 expected =
            c.fromButton ? button + c.offset : Vec2(c.offset.x, button.y + c.offset.y);
        const Vec2 at = astronaut->GetComponent<engine::UiRect>()->anchoredPosition;
        EXPECT_NEAR(at.x, expected.x, 0.01f);
        EXPECT_NEAR(at.y, expected.y, 0.01f);
        // Only the current level's page shows the figure.
        EXPECT_FALSE(Page(page + 1)->GetTransform().Find("Austronout")->Object().ActiveSelf());
        EXPECT_EQ(harness->Find("Canvas/ButtonJumpToCurrentLevel/Text")
                      ->GetComponent<engine::Label>()
                      ->text,
                  std::to_string(c.level));
    }
    // The page colours cycle by page number; the page built first keeps the template's.
    Open(23);
    const engine::Color template23 =
        harness->Find("Canvas/LevelsScreen/PivotPage")->GetComponent<engine::Image>()->color;
    EXPECT_EQ(Page(3)->GetComponent<engine::Image>()->color, template23);
    EXPECT_EQ(Page(2)->GetComponent<engine::Image>()->color, Utils::HexToColor("80F5FF"));
    EXPECT_EQ(Page(4)->GetComponent<engine::Image>()->color, Utils::HexToColor("E3FF09"));
}

TEST_F(LevelMap, WonLevelsAreMarkedAndOnlyOnePastTheHighestCanStart) {
    Open(12, 12);
    EXPECT_EQ(PageNumbers(), (std::vector<int>{1, 2, 3}));
    for (int level = 1; level <= 30; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const bool won = level <= 12;
        SceneObject* stars = ChildStartingWith(*Button(level), "PivotStars");
        ASSERT_EQ(stars != nullptr, won);
        EXPECT_EQ(Badge(level)->GetTransform().Find("WonAlready")->Object().ActiveSelf(), won);
        // Past the one that can start, levels look locked: a lock and a dimmed planet.
        const bool locked = level > 13;
        EXPECT_EQ(Badge(level)->GetTransform().Find("Locked")->Object().ActiveSelf(), locked);
        const auto* planet = Button(level)
                                 ->GetTransform()
                                 .Find("Image/Planet")
                                 ->Object()
                                 .GetComponent<engine::Image>();
        EXPECT_EQ(planet->color.a < 1.0f, locked);
        if (stars) {
            EXPECT_TRUE(stars->ActiveSelf());
            const Vec2 at = stars->GetComponent<engine::UiRect>()->anchoredPosition;
            EXPECT_NEAR(at.x, 0.0f, 1e-4f);
            EXPECT_NEAR(at.y, 70.0f, 1e-4f);
            // The current level's button is enlarged instead of its stars.
            EXPECT_FLOAT_EQ(stars->GetTransform().LocalScale().x, level == 12 ? 1.0f : 1.3f);
        }
    }

    Tap(Button(14));  // locked: it says so, and nothing starts
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(Utils::CurrentLevel(), 12);
    ASSERT_NE(Banner::Current(), nullptr);
    EXPECT_EQ(Banner::Current()->Text(), "Level 14 is locked\nWin level 13 to open it");

    Tap(Button(13));
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(Utils::CurrentLevel(), 13);

    Tap(Button(11));  // a won level can be played again
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(Utils::CurrentLevel(), 11);

    // A press outside every button selects nothing.
    const Vec2 empty = ScreenCentre(Button(15)) + Vec2(0.0f, 60.0f);
    harness->PointerDown(540.0f - 8.0f, empty.y);
    harness->StepFrames(1);
    harness->PointerUp(540.0f - 8.0f, empty.y);
    harness->StepFrames(1);
    EXPECT_EQ(reloads, 2);
}

TEST_F(LevelMap, ChoosingALevelReloadsTheSceneWithoutAHook) {
    Open(5, 8, {}, false);
    Tap(Button(9));
    EXPECT_EQ(Utils::CurrentLevel(), 9);
    // The scene was built again: the new map is hidden until shown.
    EXPECT_FALSE(harness->Find("Canvas/LevelsScreen")->ActiveSelf());
    EXPECT_EQ(PageNumbers(), std::vector<int>{});
}

TEST_F(LevelMap, TheLastPageHasNothingAboveIt) {
    Open(10000, 9999);
    const LevelsScreen* screen = Screen();
    EXPECT_EQ(PageNumbers(), (std::vector<int>{999, 1000}));
    EXPECT_EQ(screen->maxPage, 1000);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(LabelOf(9991 + i), std::to_string(9991 + i));
    EXPECT_EQ(Screen()->AddPage(true), nullptr);
    // Level 10000 ends in 0: the figure stands beside its button.
    SceneObject* astronaut = &Page(1000)->GetTransform().Find("Austronout")->Object();
    const Vec2 button = Button(10000)->GetComponent<engine::UiRect>()->anchoredPosition;
    EXPECT_NEAR(astronaut->GetComponent<engine::UiRect>()->anchoredPosition.x, button.x + 210.0f,
                0.01f);
    ExpectConsistentStrip();
}

TEST_F(LevelMap, AStoredLevelPastTheEndIsTheLastLevel) {
    Open(20000, 0);
    EXPECT_EQ(PageNumbers(), (std::vector<int>{999, 1000}));
    EXPECT_EQ(Screen()->AddPage(true), nullptr);
    EXPECT_TRUE(Page(1000)->GetTransform().Find("Austronout")->Object().ActiveSelf());
}

// A finger drags the strip a page and more in each direction: pages arrive one at a time,
// the pages on screen move exactly with the finger (adding a page must not shift them), and
// the jump button brings the current page back to the centre.
TEST_F(LevelMap, ScrollingAddsPagesOneAtATimeAndJumpingBackCentresTheCurrentPage) {
    Open(23);
    engine::ScrollView* view =
        harness->Find("Canvas/LevelsScreen")->GetComponent<engine::ScrollView>();
    view->inertia = false;
    std::set<int> seenCounts;

    // Each stroke drags 800 pixels in 40-pixel frames; `up` moves the content up (toward the
    // lower pages).
    auto stroke = [&](bool up) {
        const float from = up ? 80.0f : 880.0f;
        const float step = up ? 40.0f : -40.0f;
        harness->PointerDown(200.0f, from);
        harness->StepFrames(1);
        harness->PointerDrag(200.0f, from + step / 2.0f);
        harness->StepFrames(1);
        float finger = from + step / 2.0f;
        for (int i = 0; i < 19; ++i) {
            const std::size_t pagesBefore = PageNumbers().size();
            const float page3Before = ScreenCentre(Page(3)).y;
            finger += step;
            harness->PointerDrag(200.0f, finger);
            harness->StepFrames(1);
            EXPECT_LE(PageNumbers().size(), pagesBefore + 1);
            EXPECT_NEAR(ScreenCentre(Page(3)).y - page3Before, step, 0.05f);
            ExpectConsistentStrip();
            seenCounts.insert(static_cast<int>(PageNumbers().size()));
        }
        harness->PointerUp(200.0f, finger);
        harness->StepFrames(1);
    };

    stroke(true);
    EXPECT_EQ(PageNumbers(), (std::vector<int>{1, 2, 3, 4}));
    stroke(false);
    stroke(false);
    stroke(false);
    EXPECT_EQ(Screen()->minPage, 1);
    EXPECT_GE(Screen()->maxPage, 6);
    // Every count from three pages up was passed through: one page per step.
    for (int count = 4; count <= static_cast<int>(PageNumbers().size()); ++count) {
        EXPECT_TRUE(seenCounts.count(count)) << count << " pages";
    }
    EXPECT_EQ(reloads, 0);  // drags that began on buttons started nothing

    // Far from page 3 now: the jump button shows after the next fixed step.
    harness->StepFrames(1);
    SceneObject* jump = harness->Find("Canvas/ButtonJumpToCurrentLevel");
    ASSERT_TRUE(jump->ActiveSelf());
    Tap(jump);
    EXPECT_NEAR(ContentY(), Screen()->CalculateCurrentLevelPageYPosition(), 0.01f);
    EXPECT_NEAR(ScreenCentre(Page(3)).y, 480.0f, 0.5f);
    EXPECT_FALSE(jump->ActiveSelf());
    harness->StepSeconds(0.5f);
    EXPECT_FALSE(jump->ActiveSelf());
    EXPECT_NEAR(ScreenCentre(Page(3)).y, 480.0f, 0.5f);
}

TEST_F(LevelMap, AFlingKeepsTheStripWholeWhileItCoasts) {
    Open(500);
    const float from = 880.0f;
    harness->PointerDown(270.0f, from);
    harness->StepFrames(1);
    for (int i = 1; i <= 8; ++i) {
        harness->PointerDrag(270.0f, from - 90.0f * static_cast<float>(i));
        harness->StepFrames(1);
    }
    harness->PointerUp(270.0f, from - 720.0f);
    for (int frame = 0; frame < 150; ++frame) {
        harness->StepFrames(1);
        ExpectConsistentStrip();
    }
    EXPECT_GE(Screen()->maxPage, 53);
    EXPECT_EQ(Screen()->minPage, 49);
}

}  // namespace
