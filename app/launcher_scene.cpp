/*
 * Builds the launcher's object tree: a camera, a canvas with backdrop and headings, and one card
 * per row of the game table. While a card is built, the engine is asked whether the card's scene
 * is registered, and the answer decides both its tagline and whether it can be pressed. The games'
 * scenes must therefore be registered before this scene is built. A press on a card loads its
 * scene by name.
 */
#include "app/launcher_scene.h"

#include <string>

#include "app/launcher_art.h"
#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_builder.h"
#include "engine/render/camera.h"

namespace {

// The scene name is the key for HasScene, LoadScene and MakeGameIcon and also ends the button's
// object name, so it must match the registered name exactly.
struct GameEntry {
    const char* scene;
    const char* title;
    const char* tagline;
    engine::Color tint;
};

// The order here is the order of the cards, as a row's index sets its card's height on the screen.
const GameEntry GAMES[] = {
    {"SpaceShooter", "Space Shooter", "Blast the flyers out of the sky", {0.36f, 0.42f, 0.95f, 1}},
    {"BubbleShooter", "Bubble Shooter", "Aim, bounce and pop", {0.20f, 0.62f, 0.85f, 1}},
    {"SmashIt", "Smash It", "Knock the picture wall down", {0.93f, 0.48f, 0.30f, 1}},
    {"SampleScene", "Pillar Bounce", "Volleys of balls against the pillars", {0.62f, 0.38f, 0.85f, 1}},
};

constexpr float CARD_WIDTH = 940.0f;
constexpr float CARD_HEIGHT = 280.0f;
constexpr float CARD_GAP = 40.0f;
constexpr float ICON_SIZE = 240.0f;

void AddGameButton(engine::SceneObject* parent, const GameEntry& game, int index) {
    const bool available = engine::Engine::Current().HasScene(game.scene);
    // Cards are one height plus one gap apart, 320 units: the four rows get y = 330, 10, -310 and
    // -630.
    const float y = 330.0f - static_cast<float>(index) * (CARD_HEIGHT + CARD_GAP);
    // The press handler runs long after this function has returned, so it captures its own copy of
    // the name rather than the parameter.
    const std::string scene = game.scene;
    engine::Button* button = engine::UiBuilder::MakeButton(
        parent, std::string("Button") + game.scene,
        engine::UiLayout::At({0, y}, {CARD_WIDTH, CARD_HEIGHT}), "", game.tint, [scene] {
            if (engine::Engine::Current().HasScene(scene)) engine::LoadScene(scene);
        });
    button->interactable = available;
    engine::SceneObject* card = &button->Object();
    // The picture is painted at a fifth of the card's size (940 x 280 becomes 188 x 56), which
    // keeps its proportions when stretched.
    if (auto* image = card->GetComponent<engine::Image>()) image->sprite = MakeCardSprite(188, 56, 9);

    engine::UiBuilder::MakeImage(card, "Icon",
                                 engine::UiLayout::At({40, 0}, {ICON_SIZE, ICON_SIZE}, {0, 0.5f}),
                                 engine::colors::WHITE, MakeGameIcon(game.scene, 160));
    // The text starts past the icon and a 40 unit margin on either side of it: 40 + 240 + 40 =
    // 320.
    const float textLeft = 40.0f + ICON_SIZE + 40.0f;
    engine::UiBuilder::MakeLabel(card, "Title",
                                 engine::UiLayout::At({textLeft, 40}, {600, 90}, {0, 0.5f}),
                                 game.title, 64.0f, engine::colors::WHITE,
                                 engine::TextAlignment::MIDDLE_LEFT)
        ->bold = true;
    engine::UiBuilder::MakeLabel(card, "Tagline",
                                 engine::UiLayout::At({textLeft, -50}, {600, 80}, {0, 0.5f}),
                                 available ? game.tagline : "Coming soon", 38.0f,
                                 {1, 1, 1, 0.85f}, engine::TextAlignment::MIDDLE_LEFT);
}

}  // namespace

void BuildLauncherScene(engine::Scene&) {
    // UI only; the camera just clears the screen behind it.
    engine::SceneObject* cameraObject = engine::CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<engine::Camera>()->backgroundColor = {0.05f, 0.06f, 0.18f, 1};

    engine::Canvas* canvas = engine::UiBuilder::MakeCanvas();
    engine::SceneObject* root = &canvas->Object();
    engine::UiBuilder::MakeImage(root, "Backdrop", engine::UiLayout::Fill(), engine::colors::WHITE,
                                 MakeBackdropSprite(270, 480));
    engine::UiBuilder::MakeLabel(root, "Title", engine::UiLayout::At({0, -190}, {1000, 170}, {0.5f, 1}),
                                 "Arcade Four", 130.0f, {1.0f, 0.86f, 0.35f, 1})
        ->bold = true;
    engine::UiBuilder::MakeLabel(root, "Subtitle",
                                 engine::UiLayout::At({0, -310}, {1000, 70}, {0.5f, 1}),
                                 "Pick a game", 46.0f, {0.85f, 0.88f, 1.0f, 1});
    engine::UiRect* games = engine::UiBuilder::MakePanel(root, "Games", engine::UiLayout::Fill(0, 0, 0, 300));
    int index = 0;
    for (const GameEntry& game : GAMES) AddGameButton(&games->Object(), game, index++);
}
