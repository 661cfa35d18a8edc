// Builds the level map of the space scene under its canvas, with its looks painted in code:
// the hidden screen "LevelsScreen" (a scroll view over "AllPages", the page and marker
// templates) and the hidden "ButtonJumpToCurrentLevel". The controller shows the screen.
#pragma once

namespace engine {
class SceneObject;
}

class LevelsScreen;

// Layout of a page on the 1080-wide canvas, in canvas units from the page's centre; the map's
// placing of the astronaut and the stars assumes these.
struct LevelsScreenLayout {
    static constexpr float PAGE_WIDTH = 1080.0f;
    static constexpr float PAGE_HEIGHT = 1920.0f;
    static constexpr float BUTTON_SIZE = 160.0f;
    static constexpr int BUTTONS_PER_PAGE = 10;
    // Centres of the ten level buttons along the winding path, lowest level first.
    static constexpr float BUTTON_X[BUTTONS_PER_PAGE] = {0, 395,  -395, 0,   395,
                                                         0, -395, 0,    395, -220};
    static constexpr float BUTTON_Y[BUTTONS_PER_PAGE] = {-864, -672, -480, -288, -96,
                                                         96,   288,  480,  672,  864};
};

// Makes "LevelsScreen" (hidden) and "ButtonJumpToCurrentLevel" (hidden) under `canvas` and
// wires the buttons and the scroll view to the returned component. Build it before the parts
// of the head-up display that must stay over the map (the menu), after those it covers.
LevelsScreen* BuildLevelsScreen(engine::SceneObject* canvas);

// Paints the map's pictures (kept for the run) without building anything; safe on any
// thread, and what it has painted the map's build finds made.
void PaintLevelsScreenArt();
