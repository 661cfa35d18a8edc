// The level map's page arithmetic: the content's height is always pages x pageHeight and its
// anchored y is the scroll position; page n sits at (n - (minPage + maxPage) / 2) x pageHeight
// from the content's centre. Missing builder objects are programming errors and throw.
#include "space/levels_screen.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/clone_map.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_pointer_router.h"
#include "engine/ui/ui_rect.h"
#include "foundation/app_settings.h"
#include "foundation/utils.h"
#include "shell/banner.h"

namespace {

constexpr float REFERENCE_CANVAS_WIDTH = 1080.0f;
// Also the length of ASTRONAUT_SPOTS, which needs one entry for each last digit.
constexpr int LEVELS_PER_PAGE = 10;

// Where the figure stands for the current level, by its last digit (0 to 9).
enum class AstronautSpot { BESIDE, CENTRE, RIGHT, LEFT };
// Indexed by level % 10, so level 10 uses the first entry (BESIDE) and level 11 the second
// (CENTRE).
constexpr AstronautSpot ASTRONAUT_SPOTS[LEVELS_PER_PAGE] = {
    AstronautSpot::BESIDE, AstronautSpot::CENTRE, AstronautSpot::RIGHT,  AstronautSpot::LEFT,
    AstronautSpot::CENTRE, AstronautSpot::RIGHT,  AstronautSpot::CENTRE, AstronautSpot::LEFT,
    AstronautSpot::CENTRE, AstronautSpot::RIGHT};
constexpr float ASTRONAUT_SIDE_INSET = 145.0f;
constexpr float ASTRONAUT_ABOVE = 195.0f;
constexpr float ASTRONAUT_BESIDE = 210.0f;
constexpr float STARS_ABOVE = 70.0f;
constexpr float CURRENT_SCALE = 1.3f;
constexpr float BADGE_SCALE = 1.4f;

// Never returns null, so callers use the result without a test. The message gives both the missing
// path and the parent's.
engine::SceneObject* RequireChild(const engine::SceneObject& from, const std::string& path) {
    engine::SceneObject* found = Utils::Find(from, path);
    if (!found) {
        throw std::logic_error("The level map has no object \"" + path + "\" under \"" +
                               from.Path() + "\"");
    }
    return found;
}

engine::UiRect& RequireRect(engine::SceneObject& object) {
    engine::UiRect* rect = object.GetComponent<engine::UiRect>();
    if (!rect) throw std::logic_error("The level map's \"" + object.Path() + "\" has no UiRect");
    return *rect;
}

engine::Label& RequireLabel(engine::SceneObject& object) {
    engine::Label* label = object.GetComponent<engine::Label>();
    if (!label) throw std::logic_error("The level map's \"" + object.Path() + "\" has no Label");
    return *label;
}

// Multiplies the present scale instead of setting it, so calling it twice on one object enlarges
// it twice.
void ScaleBy(engine::SceneObject& object, float factor) {
    engine::Transform& t = object.GetTransform();
    t.SetLocalScale(t.LocalScale() * factor);
}

}  // namespace

// Levels 1 to 10 give page 1 and level 11 gives page 2. The result is not limited to the map's
// pages; CurrentPage does that.
int LevelsScreen::LevelNumToPageNum(int levelNum) { return (levelNum - 1) / LEVELS_PER_PAGE + 1; }

// The order matters: the won level, the colours, the page height and the page count must be known
// before the first page is built, because CurrentPage, SetLevelNumbers and AddPage read them.
void LevelsScreen::OnStart() {
    buttonJumpToCurrentLevel = Utils::Find("Canvas/ButtonJumpToCurrentLevel");
    if (!buttonJumpToCurrentLevel) {
        throw std::logic_error("The scene has no \"Canvas/ButtonJumpToCurrentLevel\"");
    }
    RequireLabel(*RequireChild(*buttonJumpToCurrentLevel, "Text")).text =
        std::to_string(Utils::CurrentLevel());
    highiestLevelWon = Utils::HighiestLevelWon();
    colors.clear();
    for (const char* hex : {"E3FF09", "FF81DF", "80F5FF", "FF81DF"}) {
        colors.push_back(Utils::HexToColor(hex));
    }
    buttonJumpToCurrentLevel->SetActive(false);

    pivotPage = RequireChild(Object(), "PivotPage");
    pageHeight = RequireRect(*pivotPage).Size().y;
    allPages = RequireChild(Object(), "AllPages");
    entireView = &RequireRect(*allPages);
    scrollView_ = GetComponent<engine::ScrollView>();

    // Rounds up: 25 levels need 24 / 10 + 1 = 3 pages, while 20 levels need 2.
    totalPages = (Utils::LevelCount() - 1) / LEVELS_PER_PAGE + 1;
    const int p = CurrentPage();
    // The first page keeps the template's position and colour; only pages made by InstantiatePage
    // are placed and tinted.
    engine::SceneObject* page = engine::Instantiate(*pivotPage, allPages.Get());
    page->SetName("Page-" + std::to_string(p));
    page->SetActive(true);
    SetLevelNumbers(page, p);

    // The range must hold the first page before its neighbours are added, since AddPage tests it
    // and InstantiatePage counts on from it. With current page 3 of 8 the strip starts as pages 2
    // to 4.
    minPage = maxPage = p;
    AddPage(true);
    AddPage(false);
}

// Meant for a page fresh from the template, once: each call adds new badges and stars and scales
// the current button again. A button's number comes from its place among the children of "Path",
// so their order there is the level order.
void LevelsScreen::SetLevelNumbers(engine::SceneObject* page, int pageNum) {
    const int count = Utils::LevelCount();
    const float w = CanvasWidth();
    const int current = Utils::CurrentLevel();
    engine::SceneObject* path = RequireChild(*page, "Path");
    const std::vector<engine::Transform*> buttons = path->GetTransform().Children();
    for (std::size_t i = 0; i < buttons.size() && i < LEVELS_PER_PAGE; ++i) {
        engine::SceneObject& button = buttons[i]->Object();
        // Page 3 starts at 30 - 9 = 21 and ends at 30.
        const int b = LEVELS_PER_PAGE * pageNum - (LEVELS_PER_PAGE - 1) + static_cast<int>(i);
        // Buttons past the last level show "-", which OnClick_LevelButton takes as nothing to
        // start.
        RequireLabel(*RequireChild(button, "Text")).text = b > count ? "-" : std::to_string(b);

        const bool won = b <= highiestLevelWon;
        // With 12 levels won out of 25, level 13 is open and 14 to 25 are locked. Numbers past the
        // last level are not locked, so they get no lock.
        const bool locked = b <= count && b > highiestLevelWon + 1;
        engine::SceneObject* stars = nullptr;
        // A negative result means no stars are shown, even on a won level.
        if (won && AppSettings::GetBestDiamonds(b) >= 0) {
            stars = engine::Instantiate(*RequireChild(Object(), "PivotStars"), &button);
            stars->GetTransform().SetLocalScale(engine::Vec3(1.0f));
            RequireRect(*stars).anchoredPosition = {0.0f, STARS_ABOVE};
            stars->SetActive(true);
        }

        engine::SceneObject* image = RequireChild(button, "Image");
        engine::SceneObject* badge =
            engine::Instantiate(*RequireChild(Object(), "PivotLevelState"), image);
        badge->GetTransform().SetLocalScale(engine::Vec3(BADGE_SCALE));
        RequireRect(*badge).anchoredPosition = {0.0f, 0.0f};
        badge->SetActive(true);
        // First among its siblings, the badge is drawn behind the planet.
        badge->GetTransform().SetAsFirstSibling();
        if (won) RequireChild(*badge, "WonAlready")->SetActive(true);
        // The lock sits over the planet, so the badge that carries it goes on top for these.
        if (locked) {
            RequireChild(*badge, "Locked")->SetActive(true);
            badge->GetTransform().SetAsLastSibling();
            if (auto* planet = RequireChild(*image, "Planet")->GetComponent<engine::Image>()) {
                planet->color = LOCKED_PLANET_COLOR;
            }
        }

        // Keys on the map start from the level to play.
        if (auto* selectable = button.GetComponent<engine::Selectable>()) {
            selectable->keyFocusFirst = b == current;
        }
        if (b == current) {
            // The stars are children of the button and grow with it, which is why only the stars
            // of the other buttons are scaled on their own below.
            ScaleBy(button, CURRENT_SCALE);
            RequireChild(*badge, "Current")->SetActive(true);
            engine::SceneObject* astronaut = RequireChild(*page, "Austronout");
            astronaut->SetActive(true);
            // The figure belongs to the page and not to the button, so its spot is worked out from
            // the button's position and is not affected by the button's scale.
            const engine::Vec2 at = RequireRect(button).anchoredPosition;
            engine::Vec2 spot;
            switch (ASTRONAUT_SPOTS[b % LEVELS_PER_PAGE]) {
                case AstronautSpot::BESIDE:
                    spot = at + engine::Vec2(ASTRONAUT_BESIDE, 0.0f);
                    break;
                case AstronautSpot::CENTRE:
                    spot = {0.0f, at.y + ASTRONAUT_ABOVE};
                    break;
                case AstronautSpot::RIGHT:
                    // On a canvas 1080 wide this is 540 - 145 = 395 right of the centre; LEFT
                    // mirrors it at -395.
                    spot = {w / 2.0f - ASTRONAUT_SIDE_INSET, at.y + ASTRONAUT_ABOVE};
                    break;
                case AstronautSpot::LEFT:
                    spot = {ASTRONAUT_SIDE_INSET - w / 2.0f, at.y + ASTRONAUT_ABOVE};
                    break;
            }
            RequireRect(*astronaut).anchoredPosition = spot;
        } else if (stars) {
            ScaleBy(*stars, CURRENT_SCALE);
        }
    }
}

// Grows the content by a page, moves it half a page toward the new one and moves the pages back by
// as much, so nothing already visible shifts. With a height of 1920 and one page at 0, adding
// above puts the content at 960 and the page at -960, which together are still 0; the new page
// goes to -960 + 1920 = 960.
engine::SceneObject* LevelsScreen::AddPage(bool up) {
    if ((up && maxPage >= totalPages) || (!up && minPage <= 1)) return nullptr;
    const float s = up ? 1.0f : -1.0f;
    engine::UiRect& view = *entireView;
    view.SetSize({view.Size().x, view.Size().y + pageHeight});
    view.anchoredPosition.y += s * pageHeight / 2.0f;

    // The outermost positions are taken after the shift and before the new page exists, so the new
    // page is placed against the final layout. At least one page must already be there, or these
    // starting values would be used as a position.
    float highest = -INFINITY;
    float lowest = INFINITY;
    for (engine::Transform* child : allPages->GetTransform().Children()) {
        engine::UiRect& rect = RequireRect(child->Object());
        rect.anchoredPosition.y -= s * pageHeight / 2.0f;
        highest = std::max(highest, rect.anchoredPosition.y);
        lowest = std::min(lowest, rect.anchoredPosition.y);
    }
    engine::SceneObject* page = InstantiatePage(up, up ? highest : lowest);
    RebaseDrag();
    return page;
}

// Puts the page one height beyond pointY and moves minPage or maxPage to its number. It does not
// check the map's ends or resize the content; AddPage does both.
engine::SceneObject* LevelsScreen::InstantiatePage(bool above, float pointY) {
    engine::SceneObject* page = engine::Instantiate(*pivotPage, allPages.Get());
    page->SetActive(true);
    RequireRect(*page).anchoredPosition.y = above ? pointY + pageHeight : pointY - pageHeight;
    const int number = above ? ++maxPage : --minPage;
    SetLevelNumbers(page, number);
    page->SetName("Page-" + std::to_string(number));
    if (engine::Image* image = page->GetComponent<engine::Image>()) {
        // The colours repeat every four pages. Entries 1 and 3 are equal, so the odd pages added
        // here share one colour.
        image->color = colors[static_cast<std::size_t>(number) % colors.size()];
    }
    return page;
}

void LevelsScreen::CheckAndAddPageUp() {
    const float h = entireView->Size().y;
    // The left side is how far the view is from the top of the strip. With three pages of 1920 it
    // is y + 1920, so a page is added once y falls below -960. Adding one raises the distance by a
    // full page.
    if (ContentY() + (h - pageHeight) / 2.0f < pageHeight / 2.0f && maxPage < totalPages) {
        AddPage(true);
    }
}

void LevelsScreen::CheckAndAddPageDown() {
    const float h = entireView->Size().y;
    // The mirror image, the distance to the bottom: with the same three pages a page is added once
    // y rises above 960.
    if ((h - pageHeight) / 2.0f - ContentY() < pageHeight / 2.0f && minPage > 1) {
        AddPage(false);
    }
}

void LevelsScreen::OnValueChange(engine::Vec2) {
    // Before the map has started there are no pages to grow.
    if (!entireView) return;
    // Each check reads the content's height and position afresh, so the second one already counts
    // a page added by the first.
    CheckAndAddPageUp();
    CheckAndAddPageDown();
}

float LevelsScreen::CalculateCurrentLevelPageYPosition() const {
    const int p = CurrentPage();
    // Simplifies to (minPage + maxPage - 2p) / 2 pages, the opposite of page p's offset in the
    // content. With pages 2 to 5 and p = 3, the page sits half a page below the centre and the
    // content must stand half a page up.
    return pageHeight * static_cast<float>(minPage + maxPage - 2 * (p - 1) - 2) * 0.5f;
}

void LevelsScreen::OnFixedStep() {
    if (!entireView || !buttonJumpToCurrentLevel) return;
    // The jump button appears only when the view is more than one full page from the current
    // level's page, so looking at a neighbouring page does not bring it up.
    const bool away = std::fabs(ContentY() - CalculateCurrentLevelPageYPosition()) > pageHeight;
    if (buttonJumpToCurrentLevel->ActiveSelf() != away) buttonJumpToCurrentLevel->SetActive(away);
}

void LevelsScreen::OnClick_JumpToCurrentLevel() {
    if (!entireView) return;
    // A fling still coasting would carry the view off the page it was just centred on.
    if (engine::ScrollView* view = scrollView_.Get()) view->StopMovement();
    SetContentY(CalculateCurrentLevelPageYPosition());
    if (buttonJumpToCurrentLevel) buttonJumpToCurrentLevel->SetActive(false);
}

// Takes no argument, so it learns which button was pressed from the pointer router's selected
// object and reads the level from its label. The text written by SetLevelNumbers is therefore data
// as well as display.
void LevelsScreen::OnClick_LevelButton() {
    engine::SceneObject* selected = engine::UiPointerRouter::Current().SelectedObject();
    if (!selected) return;
    engine::SceneObject* textObject = Utils::Find(*selected, "Text");
    engine::Label* label = textObject ? textObject->GetComponent<engine::Label>() : nullptr;
    if (!label || label->text == "-") return;
    int n = 0;
    try {
        n = Utils::Str2Int(label->text);
    } catch (const Utils::FormatError& e) {
        Utils::Log("Level button without a level number: " + std::string(e.what()));
        return;
    }
    // With 12 levels won, 13 can be started, while 14 shows a banner that asks for level 13.
    if (n > highiestLevelWon + 1) {
        Banner::Show("Level " + std::to_string(n) + " is locked\nWin level " +
                         std::to_string(n - 1) + " to open it",
                     LOCKED_BANNER_SECONDS);
        return;
    }
    // Stored before the reload, because the rebuilt scene reads the current level to choose its
    // page.
    Utils::SetCurrentLevel(n);
    Reload();
}

// Passes each stored reference through the clone map, so that a copied screen works on its own
// copied pages and scroll view.
void LevelsScreen::RemapReferences(const engine::CloneMap& map) {
    pivotPage = map.Map(pivotPage.Get());
    allPages = map.Map(allPages.Get());
    entireView = map.Map(entireView.Get());
    buttonJumpToCurrentLevel = map.Map(buttonJumpToCurrentLevel.Get());
    scrollView_ = map.Map(scrollView_.Get());
}

// Only remembers the pointer; the scroll view does the scrolling. RebaseDrag needs the latest
// position to start the drag again from there.
void LevelsScreen::OnUiBeginDrag(const engine::UiPointer& pointer) {
    lastDragPointer_ = pointer;
    dragging_ = true;
}

void LevelsScreen::OnUiDrag(const engine::UiPointer& pointer) { lastDragPointer_ = pointer; }

void LevelsScreen::OnUiEndDrag(const engine::UiPointer&) { dragging_ = false; }

// The hook comes first, then the screen's own canvas, then the reference width. SetLevelNumbers
// calls this while OnStart builds pages, so a hook set later does not affect those.
float LevelsScreen::CanvasWidth() const {
    if (canvasWidth) return canvasWidth();
    const engine::UiRect* rect = GetComponent<engine::UiRect>();
    const engine::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    return canvas ? canvas->Size().x : REFERENCE_CANVAS_WIDTH;
}

void LevelsScreen::Reload() const {
    if (reload) {
        reload();
    } else {
        engine::ReloadScene();
    }
}

int LevelsScreen::CurrentPage() const {
    // A stored level outside 1..LevelCount (an edited file) would otherwise build pages past
    // the ends that keep adding themselves forever.
    const int page = LevelNumToPageNum(Utils::CurrentLevel());
    // The inner max keeps the upper bound at 1 or more, which std::clamp needs, even while
    // totalPages is still 0.
    return std::clamp(page, 1, std::max(totalPages, 1));
}

// Needs entireView, which OnStart sets. OnValueChange, OnFixedStep and OnClick_JumpToCurrentLevel
// test it before they come here.
float LevelsScreen::ContentY() const { return entireView->anchoredPosition.y; }

void LevelsScreen::SetContentY(float y) { entireView->anchoredPosition.y = y; }

void LevelsScreen::RebaseDrag() {
    // The scroll view places dragged content at its drag-start position plus the finger's
    // travel; restarting the drag where the finger is keeps the shift just made.
    engine::ScrollView* view = scrollView_.Get();
    // Both this screen and the scroll view must be in a drag. Otherwise a page added during a
    // fling or a jump would start a drag with no finger down.
    if (view && dragging_ && view->IsDragging()) view->OnUiBeginDrag(lastDragPointer_);
}
