// Builds the space shooter's scene. Templates are made hidden under "Pivots" (copies are shown
// by the run-time object operation); flyers are a root that paths move and turn, a body with
// wings, and a hull part tagged "Flyer" with the life bar. Everything faces the camera, which
// looks along +z at the board plane z = 0.
#include "space/space_scene.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_view.h"
#include "engine/render/mesh_view.h"
#include "engine/render/sprite_view.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_rect.h"
#include "foundation/sounds.h"
#include "space/space_art.h"
#include "space/space_shooter_main.h"

using engine::Color;
using engine::SceneObject;
using engine::SpriteView;
using engine::UiBuilder;
using engine::UiLayout;
using engine::Vec2;
using engine::Vec3;

namespace {

// Sprites at the same depth are drawn by these orders, lowest first.
constexpr int ORDER_DRAWING_AIDS = 1;
constexpr int ORDER_WINGS = 2;
constexpr int ORDER_BODY = 3;
constexpr int ORDER_LIFE_BAR = 4;
constexpr int ORDER_PLAYER = 5;

// The backdrop lies behind everything that plays in the plane z = 0.
constexpr float BOARD_DEPTH = 5.0f;
// Asteroid copies wait out of sight until they place themselves.
constexpr float ASTEROID_PARKING_HEIGHT = 100.0f;

const Color LIFE_BAR_COLOR{0.35f, 1.0f, 0.45f, 0.85f};
const Color BOSS_LIFE_BAR_COLOR{1.0f, 0.35f, 0.3f, 0.9f};

SpriteView* AddSprite(SceneObject* object, std::shared_ptr<engine::Sprite> sprite, int order,
                      Color color = engine::colors::WHITE) {
    auto* view = object->AddComponent<SpriteView>(std::move(sprite), color);
    view->sortingOrder = order;
    return view;
}

void MakeCamera() {
    SceneObject* object = engine::CreateObject("Main Camera");
    object->SetTag("MainCamera");
    object->GetTransform().SetPosition({0.0f, 0.0f, -SPACE_CAMERA_DISTANCE});
    auto* camera = object->AddComponent<engine::Camera>();
    camera->projection = engine::Camera::Projection::ORTHOGRAPHIC;
    camera->orthographicSize = SPACE_CAMERA_SIZE;
    camera->nearClipPlane = 0.3f;
    camera->farClipPlane = 100.0f;
    camera->backgroundColor = {0.01f, 0.01f, 0.04f, 1.0f};

    SceneObject* light = engine::CreateObject("Light");
    light->GetTransform().SetEulerAngles({35.0f, -30.0f, 0.0f});
    light->AddComponent<engine::Light>();
}

void MakeBoard() {
    SceneObject* board = engine::CreateObject("Board");
    engine::Transform& t = board->GetTransform();
    t.SetPosition({0.0f, 0.0f, BOARD_DEPTH});
    // The plane lies in x-z facing +y; turned to face the camera, its z runs up the screen.
    t.SetEulerAngles({-90.0f, 0.0f, 0.0f});
    t.SetLocalScale({2.0f * SPACE_CAMERA_SIZE / 10.0f, 1.0f, 2.0f * SPACE_CAMERA_SIZE / 10.0f});
    auto* mesh = board->AddComponent<engine::MeshView>(engine::MeshView::Shape::PLANE);
    mesh->texture = SpaceArt::StarfieldTexture();
    mesh->lit = false;
}

void MakeFlyerTemplate(SceneObject* folder, const SpaceArt::FlyerLook& look) {
    SceneObject* flyer = engine::CreateObject(look.name, folder);
    SceneObject* body = engine::CreateObject("FlyerBody", flyer);
    AddSprite(body, look.body, ORDER_BODY);
    SceneObject* wings = engine::CreateObject("Wings", body);
    AddSprite(wings, look.wings, ORDER_WINGS);

    SceneObject* hull = engine::CreateObject("Hull", flyer);
    hull->SetTag("Flyer");
    hull->AddComponent<engine::Collider>(engine::Collider::Sphere(0.42f));
    // Behind the flyer: above it once it faces down in the formation.
    SceneObject* bar = engine::CreateObject("LifeProgress", hull);
    bar->GetTransform().SetLocalPosition({-0.56f, 0.0f, 0.0f});
    AddSprite(bar, SpaceArt::BarSprite(), ORDER_LIFE_BAR, LIFE_BAR_COLOR)->size = {0.07f, 0.8f};
}

void MakeMegaFlyerTemplate(SceneObject* folder) {
    SceneObject* boss = engine::CreateObject("MegaFlyer", folder);
    boss->SetTag("MegaFlyer");
    boss->AddComponent<engine::Collider>(engine::Collider::Box({3.0f, 3.4f, 1.0f}));
    SceneObject* images = engine::CreateObject("Images", boss);
    AddSprite(images, SpaceArt::MegaFlyerSprite(), ORDER_BODY);
    SceneObject* bar = engine::CreateObject("LifeProgress", images);
    bar->GetTransform().SetLocalPosition({-2.1f, 0.0f, 0.0f});
    AddSprite(bar, SpaceArt::BarSprite(), ORDER_LIFE_BAR, BOSS_LIFE_BAR_COLOR)->size = {0.16f,
                                                                                        3.2f};
}

void MakeAsteroidTemplate(SceneObject* pivots) {
    SceneObject* asteroid = engine::CreateObject("Asteroid", pivots);
    asteroid->SetTag("Asteroid");
    asteroid->GetTransform().SetPosition({0.0f, ASTEROID_PARKING_HEIGHT, 0.0f});
    auto* mesh = asteroid->AddComponent<engine::MeshView>(engine::MeshView::Shape::SPHERE,
                                                          Color(0.9f, 0.85f, 0.8f, 1.0f));
    mesh->texture = SpaceArt::AsteroidTexture();
    asteroid->AddComponent<engine::Collider>(engine::Collider::Sphere(0.5f));
}

void MakeDrawingAids(SceneObject* pivots) {
    SceneObject* line = engine::CreateObject("Line", pivots);
    auto* view = line->AddComponent<engine::LineView>();
    view->startWidth = view->endWidth = 0.06f;
    view->startColor = view->endColor = {0.35f, 0.9f, 1.0f, 0.75f};
    view->sortingOrder = ORDER_DRAWING_AIDS;

    SceneObject* dot = engine::CreateObject("Dot", pivots);
    AddSprite(dot, SpaceArt::DiscSprite(), ORDER_DRAWING_AIDS + 1, {1.0f, 0.9f, 0.3f, 0.9f})
        ->size = {0.25f, 0.25f};

    SceneObject* circle = engine::CreateObject("Circle", pivots);
    AddSprite(circle, SpaceArt::RingSprite(), ORDER_DRAWING_AIDS, {1.0f, 0.45f, 0.85f, 0.7f});
}

void MakePivots() {
    SceneObject* pivots = engine::CreateObject("Pivots");
    SceneObject* flyers = engine::CreateObject("Flyers", pivots);
    for (const SpaceArt::FlyerLook& look : SpaceArt::FlyerLooks()) MakeFlyerTemplate(flyers, look);
    MakeMegaFlyerTemplate(engine::CreateObject("MegaFlyers", pivots));
    MakeAsteroidTemplate(pivots);
    MakeDrawingAids(pivots);
    // Hidden from the start, so that no template ever takes part in play.
    for (engine::Transform* child : pivots->GetTransform().Children()) {
        child->Object().SetActive(false);
    }
}

void MakePlayer() {
    SceneObject* player = engine::CreateObject("SpacePlayer");
    player->SetTag("Player");
    player->GetTransform().SetPosition({0.0f, -SPACE_CAMERA_SIZE + 1.0f, 0.0f});
    SceneObject* images = engine::CreateObject("PlayerImages", player);
    for (int i = 0; i < 3; ++i) {
        SceneObject* ship = engine::CreateObject("Ship" + std::to_string(i + 1), images);
        AddSprite(ship, SpaceArt::PlayerShipSprite(i), ORDER_PLAYER);
        ship->SetActive(i == 0);
    }
    SceneObject* flash = engine::CreateObject("ConsumingBooster", player);
    AddSprite(flash, SpaceArt::GlowRingSprite(), ORDER_PLAYER + 1);
    flash->SetActive(false);
}

void MakeCanvas() {
    engine::Canvas* canvas = UiBuilder::MakeCanvas("Canvas");
    SceneObject* root = &canvas->Object();

    // Zero-sized markers on the corners: the visible area's measures on the board plane.
    SceneObject* corners = &UiBuilder::MakePanel(root, "CanvasCorners")->Object();
    const std::pair<const char*, Vec2> markers[] = {
        {"LeftBottom", {0.0f, 0.0f}}, {"LeftTop", {0.0f, 1.0f}}, {"RightTop", {1.0f, 1.0f}}};
    for (const auto& [name, anchor] : markers) {
        UiBuilder::MakePanel(corners, name, UiLayout::At({0.0f, 0.0f}, {0.0f, 0.0f}, anchor));
    }

    // Between the formation and the ship, where nothing waits.
    SceneObject* levelNumber =
        &UiBuilder::MakePanel(root, "LevelNumber",
                              UiLayout::At({0.0f, -160.0f}, {900.0f, 140.0f}, {0.5f, 0.5f}))
             ->Object();
    engine::Label* text = UiBuilder::MakeLabel(levelNumber, "Text", UiLayout::Fill(), "LEVEL",
                                               96.0f, {1.0f, 0.88f, 0.35f, 1.0f});
    text->bold = true;
    levelNumber->SetActive(false);

    // The way out of play to the level map; the scene has no level map yet, so the button
    // has no handler.
    SceneObject* menu = &UiBuilder::MakePanel(root, "MenuFolder")->Object();
    engine::Button* back = UiBuilder::MakeButton(
        menu, "ButtonBack", UiLayout::At({40.0f, -40.0f}, {130.0f, 130.0f}, {0.0f, 1.0f}), "<",
        {0.25f, 0.3f, 0.55f, 0.85f});
    back->Object().GetComponent<engine::Image>()->sprite = SpaceArt::RoundButtonSprite();
    if (engine::Transform* caption = back->Object().GetTransform().Find("Text")) {
        caption->Object().GetComponent<engine::Label>()->color = engine::colors::WHITE;
    }
    back->Object().SetActive(false);
}

}  // namespace

void BuildSpaceShooterScene(engine::Scene&) {
    MakeCamera();
    MakeBoard();
    engine::CreateObject("Runtime");
    MakePivots();
    engine::CreateObject("RotationDirectionChecker");
    MakePlayer();
    MakeCanvas();
    Sounds::CreateSceneObjects();

    auto* controller =
        engine::CreateObject(SpaceShooterMain::OBJECT_NAME)->AddComponent<SpaceShooterMain>();
    // The drawing aids are for looking at path designs, not for play.
    controller->shouldDraw = false;
}
