// The space shooter's level map: a vertical strip of pages of ten level buttons, built around
// the current level's page and grown one page at a time as the player scrolls toward an end.
// Pages are centred in the scrolled content, so adding one moves the content and every page
// by half a page; a drag in progress is re-based then, or the finger would snap it back.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"
#include "engine/ui/pointer_receiver.h"

namespace engine {
class ScrollView;
class SceneObject;
class UiRect;
}  // namespace engine

// Lives on "Canvas/LevelsScreen" next to its ScrollView, whose content is "AllPages". It sets
// itself up the first time the screen is shown (OnStart) and keeps its pages until the scene
// reloads.
class LevelsScreen : public engine::ComponentOf<LevelsScreen>, public engine::PointerReceiver {
public:
    // The bar across the top that holds the menu button, in canvas units.
    static constexpr float HEADER_HEIGHT = 210.0f;
    // A level not open yet: its planet dimmed and a lock on it; a tap says why it is shut.
    static constexpr engine::Color LOCKED_PLANET_COLOR{0.42f, 0.42f, 0.5f, 0.75f};
    static constexpr float LOCKED_BANNER_SECONDS = 1.8f;

    // ---- Hooks the space controller sets before it shows the map ----
    // The canvas width in canvas units (the controller's GetCanvasWidth). Unset: the width of
    // the canvas this screen is on, which is its 1080 reference width when matched by width.
    std::function<float()> canvasWidth;
    // Restarts the space scene after a level was chosen (the controller's Reload). Unset:
    // engine::ReloadScene().
    std::function<void()> reload;

    // ---- State, as the map builds it ----
    engine::ObjectRef pivotPage;
    engine::ObjectRef allPages;
    engine::Ref<engine::UiRect> entireView;
    float pageHeight = 0.0f;
    int minPage = 0;
    int maxPage = 0;
    int totalPages = 0;
    std::vector<engine::Color> colors;
    int highiestLevelWon = 0;
    engine::ObjectRef buttonJumpToCurrentLevel;

    void OnStart() override;
    void OnFixedStep() override;
    void RemapReferences(const engine::CloneMap& map) override;

    static int LevelNumToPageNum(int levelNum);

    // Labels the ten buttons of a page and marks the won ones and the current one.
    void SetLevelNumbers(engine::SceneObject* page, int pageNum);
    // Grows the strip by one page above (up) or below; nullptr at the first or last page.
    engine::SceneObject* AddPage(bool up);
    engine::SceneObject* InstantiatePage(bool above, float pointY);
    void CheckAndAddPageUp();
    void CheckAndAddPageDown();
    // The scroll view's value-changed listener.
    void OnValueChange(engine::Vec2 pos);

    // The content's anchored y that centres the current level's page.
    float CalculateCurrentLevelPageYPosition() const;
    void OnClick_JumpToCurrentLevel();
    // Every level button's click listener: starts the pressed level unless it is locked.
    void OnClick_LevelButton();

    // The drag the scroll view is following, so that a page added mid-drag can re-base it.
    bool TakesDrag() const override { return true; }
    void OnUiBeginDrag(const engine::UiPointer& pointer) override;
    void OnUiDrag(const engine::UiPointer& pointer) override;
    void OnUiEndDrag(const engine::UiPointer& pointer) override;

private:
    float CanvasWidth() const;
    void Reload() const;
    // The current level's page, kept inside the map even when the stored level is not.
    int CurrentPage() const;
    float ContentY() const;
    void SetContentY(float y);
    void RebaseDrag();

    engine::Ref<engine::ScrollView> scrollView_;
    engine::UiPointer lastDragPointer_;
    bool dragging_ = false;
};
