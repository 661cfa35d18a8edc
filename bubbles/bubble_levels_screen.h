// The bubble level screen's pages: a grid of level buttons, a page at a time, opened on the
// page that holds the current level; the arrows turn pages.
#pragma once

#include "engine/core/component.h"

class BubbleLevelsScreen : public engine::ComponentOf<BubbleLevelsScreen> {
public:
    static constexpr int BUTTONS_PER_PAGE = 20;

    void OnActivate() override;
    // Page 1 holds levels 1 to 20.
    void ShowPage(int newPage);
    void TurnPage(int by) { ShowPage(page + by); }

    int page = 1;
};
