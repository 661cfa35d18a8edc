/*
 * Opens the level screen on the current level's page and numbers the grid's buttons in child order
 * from that page's first level.
 */
#include "bubbles/bubble_levels_screen.h"

#include <algorithm>

#include "bubbles/level_button.h"
#include "engine/core/scene_object.h"
#include "foundation/utils.h"

void BubbleLevelsScreen::OnActivate() {
    // Level 20 gives 19 / 20 + 1 = 1, level 21 gives page 2.
    ShowPage((Utils::CurrentLevel() - 1) / BUTTONS_PER_PAGE + 1);
}

void BubbleLevelsScreen::ShowPage(int newPage) {
    const int lastPage = (Utils::LevelCount() - 1) / BUTTONS_PER_PAGE + 1;
    page = std::clamp(newPage, 1, lastPage);
    engine::Transform* grid = GetTransform().Find("Grid");
    if (!grid) return;
    int level = (page - 1) * BUTTONS_PER_PAGE + 1;
    for (engine::Transform* child : grid->Children()) {
        if (auto* button = child->Object().GetComponent<LevelButton>()) button->Show(level++);
    }
}
