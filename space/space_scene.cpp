// Builds the space shooter's scene. Templates are made hidden under "Pivots" (copies are shown
// by the run-time object operation); flyers are a root that paths move and turn, a body with
// wings, and a hull part tagged "Flyer" with the life bar. Everything faces the camera, which
// looks along +z at the board plane z = 0. Shots, flyers, the ship and falling things sit on
// layers of their own so that only the pairs that matter are checked for contacts.
#include "space/space_scene.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/particle_emitter.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_view.h"
#include "engine/render/mesh_view.h"
#include "engine/render/sprite_view.h"
#include "engine/render/text_view.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_focus_navigator.h"
#include "engine/ui/ui_rect.h"
#include "foundation/background_music.h"
#include "foundation/sounds.h"
#include "foundation/utils.h"
#include "shell/dialog_msg_box_ui.h"
#include "space/levels_screen_builder.h"
#include "space/space_art.h"
#include "space/space_pieces.h"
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
// The orders are also used with offsets: the design dot takes ORDER_DRAWING_AIDS + 1 and so shares
// 2 with the wings, and the booster flash takes ORDER_PLAYER + 1 and shares 6 with the shots. Look
// for such sums before renumbering.
constexpr int ORDER_WINGS = 2;
constexpr int ORDER_BODY = 3;
constexpr int ORDER_LIFE_BAR = 4;
constexpr int ORDER_PLAYER = 5;
constexpr int ORDER_SHOTS = 6;
constexpr int ORDER_FALLING = 7;

// Physics layers of the board. The wall game uses 8 to 11.
constexpr int LAYER_SHOTS = 16;
// Shared by small flyers, the boss and asteroids, so one collision rule covers everything the ship
// and its bullets can run into.
constexpr int LAYER_FLYERS = 17;
constexpr int LAYER_SHIP = 18;
// Boosters and bombs. The only layer this one meets is the ship's, so bullets pass through both.
constexpr int LAYER_FALLING = 19;

// The backdrop lies behind everything that plays in the plane z = 0.
constexpr float BOARD_DEPTH = 5.0f;
// Asteroid copies wait out of sight until they place themselves.
constexpr float ASTEROID_PARKING_HEIGHT = 100.0f;

const Color LIFE_BAR_COLOR{0.35f, 1.0f, 0.45f, 0.85f};
const Color BOSS_LIFE_BAR_COLOR{1.0f, 0.35f, 0.3f, 0.9f};

// The projection is orthographic, so the camera's distance does not change how large things look;
// SPACE_CAMERA_SIZE alone sets the scale. The distance only has to keep the play plane and the
// backdrop between the clip planes.
void MakeCamera() {
    SceneObject* object = engine::CreateObject("Main Camera");
    object->SetTag("MainCamera");
    object->GetTransform().SetPosition({0.0f, 0.0f, -SPACE_CAMERA_DISTANCE});
    auto* camera = object->AddComponent<engine::Camera>();
    camera->projection = engine::Camera::Projection::ORTHOGRAPHIC;
    camera->orthographicSize = SPACE_CAMERA_SIZE;
    // Depth is measured from the camera at z = -SPACE_CAMERA_DISTANCE. The play plane lies at that
    // distance and the backdrop BOARD_DEPTH further on, and both must stay within 0.3 to 100 or
    // they vanish.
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
    // Makes the backdrop a square with sides of 2 * SPACE_CAMERA_SIZE; the division by 10 allows
    // for a plane mesh that is 10 units wide at scale 1. After the turn above, local z is the
    // screen's height, so x and z carry the size and y stays 1.
    t.SetLocalScale({2.0f * SPACE_CAMERA_SIZE / 10.0f, 1.0f, 2.0f * SPACE_CAMERA_SIZE / 10.0f});
    auto* mesh = board->AddComponent<engine::MeshView>(engine::MeshView::Shape::PLANE);
    mesh->texture = SpaceArt::StarfieldTexture();
    // The starfield keeps its painted brightness whatever the direction of the scene's light.
    mesh->lit = false;
}

// Builds one flyer as a root with two branches. The wings hang under the body, so they follow it
// while their own flapping turns neither the body nor the hull. The collider and the SpaceFlyer
// component sit on the hull, which reaches the whole flyer through its parent.
void MakeFlyerTemplate(SceneObject* folder, const SpaceArt::FlyerLook& look) {
    SceneObject* flyer = engine::CreateObject(look.name, folder);
    SceneObject* body = engine::CreateObject("FlyerBody", flyer);
    SpriteView::AddTo(body, look.body, ORDER_BODY);
    SceneObject* wings = engine::CreateObject("Wings", body);
    SpriteView::AddTo(wings, look.wings, ORDER_WINGS);
    // The pace comes from the length of the look's name modulo 4: a remainder of 0, 1, 2 or 3
    // gives 40, 52, 64 or 76. A five-letter name gives 52. Looks with the same remainder flap
    // alike, and renaming a look can change its pace.
    auto* wing = wings->AddComponent<Wing>();
    // Each look flaps at its own pace.
    wing->speed = 40.0f + 12.0f * static_cast<float>(look.name.size() % 4);
    // Replaces the component's default swing of 0 to 20 with one that is even on both sides of the
    // rest pose.
    wing->rotateAngleFrom = -8.0f;
    wing->rotateAngleTo = 8.0f;

    SceneObject* hull = engine::CreateObject("Hull", flyer);
    // Must stay equal to SpaceTags::FLYER, because contacts are told apart by tag.
    hull->SetTag("Flyer");
    hull->SetLayer(LAYER_FLYERS);
    hull->AddComponent<engine::Collider>(engine::Collider::Sphere(0.42f));
    hull->AddComponent<SpaceFlyer>();
    // Behind the flyer: above it once it faces down in the formation. The bar's length is its
    // y scale; hits shrink its drawn height.
    SceneObject* bar = engine::CreateObject("LifeProgress", hull);
    // The bar is 0.07 wide, so its inner edge is at about -0.525, clear of the hull's 0.42 radius.
    bar->GetTransform().SetLocalPosition({-0.56f, 0.0f, 0.0f});
    // The sprite is 1 unit high, so the y scale of 0.8 is directly the bar's full length in hull
    // units. Keep the sprite's height at 1 when changing the length here.
    bar->GetTransform().SetLocalScale({1.0f, 0.8f, 1.0f});
    SpriteView::AddTo(bar, SpaceArt::BarSprite(), ORDER_LIFE_BAR, LIFE_BAR_COLOR)->size = {0.07f,
                                                                                           1.0f};
}

// Unlike a small flyer, the boss carries its tag, collider and component on its root object. The
// picture and the life bar sit below in "Images", so the bar follows whatever is done to the
// picture.
void MakeMegaFlyerTemplate(SceneObject* folder) {
    SceneObject* boss = engine::CreateObject("MegaFlyer", folder);
    boss->SetTag("MegaFlyer");
    boss->SetLayer(LAYER_FLYERS);
    // The box reaches 1.5 to each side, which leaves the life bar at x = -2.1 outside the area
    // that can be hit.
    boss->AddComponent<engine::Collider>(engine::Collider::Box({3.0f, 3.4f, 1.0f}));
    boss->AddComponent<MegaFlyer>();
    SceneObject* images = engine::CreateObject("Images", boss);
    SpriteView::AddTo(images, SpaceArt::MegaFlyerSprite(), ORDER_BODY);
    SceneObject* bar = engine::CreateObject("LifeProgress", images);
    bar->GetTransform().SetLocalPosition({-2.1f, 0.0f, 0.0f});
    // Same scheme as the small flyer's bar: a sprite 1 unit high, scaled to a full length of 3.2.
    bar->GetTransform().SetLocalScale({1.0f, 3.2f, 1.0f});
    SpriteView::AddTo(bar, SpaceArt::BarSprite(), ORDER_LIFE_BAR, BOSS_LIFE_BAR_COLOR)->size = {
        0.16f, 1.0f};
}

// The asteroid is the one solid mesh among the moving pieces; the others are flat sprites. Its
// template stands far above the visible board, so a fresh copy cannot flash up or touch anything
// before its own code moves it to its start.
void MakeAsteroidTemplate(SceneObject* pivots) {
    SceneObject* asteroid = engine::CreateObject("Asteroid", pivots);
    asteroid->SetTag("Asteroid");
    asteroid->GetTransform().SetPosition({0.0f, ASTEROID_PARKING_HEIGHT, 0.0f});
    auto* mesh = asteroid->AddComponent<engine::MeshView>(engine::MeshView::Shape::SPHERE,
                                                          Color(0.9f, 0.85f, 0.8f, 1.0f));
    mesh->texture = SpaceArt::AsteroidTexture();
    // Sharing the flyers' layer lets shots and the ship hit asteroids, while asteroids and flyers
    // pass through each other, since that layer is not paired with itself.
    asteroid->SetLayer(LAYER_FLYERS);
    asteroid->AddComponent<engine::Collider>(engine::Collider::Sphere(0.5f));
    asteroid->AddComponent<SpaceAsteroid>();
}

// Both bullet kinds use the same SpaceBullet component and differ only in sprite and collider.
// They carry no tag: the bullet's own contact handler looks at what it has hit.
void MakeShotTemplates(SceneObject* pivots) {
    SceneObject* bullets = engine::CreateObject("Bullets", pivots);
    SceneObject* single = engine::CreateObject("BulletSingle", bullets);
    SpriteView::AddTo(single, SpaceArt::BulletSprite(), ORDER_SHOTS);
    single->AddComponent<engine::Collider>(engine::Collider::Capsule(0.09f, 0.6f));
    single->AddComponent<SpaceBullet>();
    SceneObject* arc = engine::CreateObject("BulletArc", bullets);
    SpriteView::AddTo(arc, SpaceArt::ArcBulletSprite(), ORDER_SHOTS);
    arc->AddComponent<engine::Collider>(engine::Collider::Box({1.0f, 0.4f, 1.0f}));
    arc->AddComponent<SpaceBullet>();
    // Runs after both bullets exist, because it sets the layer only on children already in the
    // folder. A bullet kind added below this loop would miss the shots layer and hit no flyer.
    for (engine::Transform* t : bullets->GetTransform().Children())
        t->Object().SetLayer(LAYER_SHOTS);
}

// Makes the things that drop towards the ship. All boosters share one tag and one component and
// differ in object name and sprite, so the name is what tells the kinds apart here.
void MakeFallingTemplates(SceneObject* pivots) {
    SceneObject* boosters = engine::CreateObject("Boosters", pivots);
    // The position in this list is also the index given to BoosterSprite, so reordering the names
    // gives boosters the wrong pictures. A new kind needs a name here, a sprite at the same index
    // and a higher loop bound.
    const char* kinds[] = {"BoosterSpread", "BoosterParallel", "BoosterArc", "BoosterPlusOne",
                           "BoosterSpeed"};
    for (int k = 0; k < 5; ++k) {
        SceneObject* booster = engine::CreateObject(kinds[k], boosters);
        booster->SetTag(SpaceTags::BOOSTER);
        booster->SetLayer(LAYER_FALLING);
        // The drawn size of 0.9 matches the collider's diameter of 2 * 0.45, so what the player
        // sees is what the ship touches.
        SpriteView::AddTo(booster, SpaceArt::BoosterSprite(k), ORDER_FALLING)->size = {0.9f, 0.9f};
        booster->AddComponent<engine::Collider>(engine::Collider::Sphere(0.45f));
        booster->AddComponent<SpaceBooster>();
    }
    SceneObject* bomb = engine::CreateObject("FlyerBomb", pivots);
    bomb->SetTag(SpaceTags::FLYER_BOMB);
    bomb->SetLayer(LAYER_FALLING);
    SpriteView::AddTo(bomb, SpaceArt::BombSprite(), ORDER_FALLING);
    bomb->AddComponent<engine::Collider>(engine::Collider::Sphere(0.2f));
    bomb->AddComponent<FlyerBomb>();
}

// A one-shot burst of soft dots that live `life` seconds.
engine::ParticleEmitter* MakeBurst(SceneObject* parent, const std::string& name, int count,
                                   float speed, float size, float life, Color start, Color end) {
    SceneObject* object = engine::CreateObject(name, parent);
    auto* e = object->AddComponent<engine::ParticleEmitter>();
    e->loop = false;
    e->duration = life;
    // With a rate of zero and no looping, the single burst at time 0 is the only source of dots.
    e->rate = 0.0f;
    e->bursts = {{0.0f, count}};
    // The cap equals the burst's count: a lower one would cut the burst short, and a higher one
    // would never be used.
    e->maxParticles = count;
    e->startLifetime = life;
    // The spreads are shares of the base values, so bursts of any size keep the same raggedness.
    // Explosion1 with a life of 0.7 gets a lifetime spread of 0.21, and its speed of 4 gets a
    // spread of 2.
    e->lifetimeSpread = life * 0.3f;
    e->startSpeed = speed;
    e->speedSpread = speed * 0.5f;
    e->startSize = size;
    e->sizeSpread = size * 0.3f;
    e->endSizeFactor = 0.2f;
    e->startColor = start;
    e->endColor = end;
    e->coneAngle = 180.0f;
    e->direction = {0.0f, 0.0f, -1.0f};
    // Dots already thrown out stay on their course in the world even if the emitting object moves
    // or turns afterwards.
    e->simulationSpace = engine::ParticleEmitter::Space::WORLD;
    return e;
}

void MakeExplosionTemplates(SceneObject* pivots) {
    SceneObject* explosions = engine::CreateObject("Explosions", pivots);
    const Color fire{1.0f, 0.75f, 0.25f, 1.0f};
    // The alpha of zero matters more than the colour: it makes the dots fade out over their life
    // instead of popping off at the end. The other end colours below do the same.
    const Color ember{0.9f, 0.15f, 0.05f, 0.0f};
    MakeBurst(explosions, "Explosion1", 40, 4.0f, 0.35f, 0.7f, fire, ember);
    MakeBurst(explosions, "Explosion2", 12, 3.0f, 0.3f, 0.35f, {1.0f, 0.95f, 0.6f, 1.0f}, ember);
    MakeBurst(explosions, "Explosion4", 8, 2.5f, 0.2f, 0.3f, {0.7f, 0.95f, 1.0f, 1.0f},
              {0.3f, 0.6f, 1.0f, 0.0f});
    MakeBurst(explosions, "Explosion5-Smoke", 30, 2.0f, 0.6f, 1.0f, {0.75f, 0.7f, 0.65f, 0.9f},
              {0.35f, 0.3f, 0.3f, 0.0f});
    MakeBurst(explosions, "ExplosionBig", 120, 7.0f, 0.6f, 1.2f, {1.0f, 0.95f, 0.7f, 1.0f},
              {1.0f, 0.2f, 0.05f, 0.0f});
}

// The flying points label and star of the head-up display, and the sparks where a star lands.
void MakeFlyingUiTemplates(SceneObject* pivots) {
    SceneObject* folder = engine::CreateObject("FlyingUIPivots", pivots);
    SceneObject* label = engine::CreateObject("FlyingLabel", folder);
    SceneObject* text = engine::CreateObject("Text", label);
    auto* view = text->AddComponent<engine::TextView>();
    view->text = "120";
    view->fontSize = 0.7f;
    view->bold = true;
    view->color = {1.0f, 0.92f, 0.4f, 1.0f};
    // Comes to 9, above every named order, so a points label is not hidden by falling things; the
    // flying star at 10 lies over the label.
    view->sortingOrder = ORDER_FALLING + 2;

    SceneObject* star = engine::CreateObject("FlyingStar", folder);
    star->GetTransform().SetLocalScale({0.1f, 0.1f, 0.1f});
    SpriteView::AddTo(star, SpaceArt::StarSprite(), ORDER_FALLING + 3, {1.0f, 0.85f, 0.2f, 1.0f});

    MakeBurst(folder, "Sparks", 30, 3.0f, 0.25f, 0.8f, {1.0f, 0.95f, 0.5f, 1.0f},
              {1.0f, 0.6f, 0.1f, 0.0f});
}

// Starts from nothing and then allows three pairs. Must be kept in step with the LAYER_ constants:
// a new board layer belongs in the list below as well, or it keeps whatever collisions it had
// before.
void SetUpLayers() {
    engine::Layers::Define(LAYER_SHOTS, "SpaceShots");
    engine::Layers::Define(LAYER_FLYERS, "SpaceFlyers");
    engine::Layers::Define(LAYER_SHIP, "SpaceShip");
    engine::Layers::Define(LAYER_FALLING, "SpaceFalling");
    const int mine[] = {LAYER_SHOTS, LAYER_FLYERS, LAYER_SHIP, LAYER_FALLING};
    for (int a : mine) {
        // Covers all layers, not just the board's four, so nothing on another layer can touch a
        // board piece. It also switches off each layer against itself: bullets ignore bullets and
        // flyers ignore flyers. It must run before the calls that switch pairs on, or it would
        // undo them.
        for (int b = 0; b < engine::Layers::COUNT; ++b)
            engine::Physics::SetLayerCollision(a, b, false);
    }
    // Shots meet nothing but this layer, so a bullet leaving the ship cannot strike the ship
    // itself.
    engine::Physics::SetLayerCollision(LAYER_SHOTS, LAYER_FLYERS, true);
    engine::Physics::SetLayerCollision(LAYER_SHIP, LAYER_FLYERS, true);
    // Lets the ship both collect boosters and be hit by bombs; the tags on the two tell its
    // contact handler which it was.
    engine::Physics::SetLayerCollision(LAYER_SHIP, LAYER_FALLING, true);
}

// Shapes for showing a path's design on the board. They are drawn beneath the flyers' bodies, so
// flyers stay visible on top of their own paths.
void MakeDrawingAids(SceneObject* pivots) {
    SceneObject* line = engine::CreateObject("Line", pivots);
    auto* view = line->AddComponent<engine::LineView>();
    view->startWidth = view->endWidth = 0.06f;
    view->startColor = view->endColor = {0.35f, 0.9f, 1.0f, 0.75f};
    view->sortingOrder = ORDER_DRAWING_AIDS;

    SceneObject* dot = engine::CreateObject("Dot", pivots);
    SpriteView::AddTo(dot, SpaceArt::DiscSprite(), ORDER_DRAWING_AIDS + 1, {1.0f, 0.9f, 0.3f, 0.9f})
        ->size = {0.25f, 0.25f};

    SceneObject* circle = engine::CreateObject("Circle", pivots);
    SpriteView::AddTo(circle, SpaceArt::RingSprite(), ORDER_DRAWING_AIDS,
                      {1.0f, 0.45f, 0.85f, 0.7f});
}

// Gathers the templates in one tree, with flyers, bosses, bullets, boosters and explosions in
// folders of their own. The object names serve as the keys for finding templates, so a rename here
// must be matched wherever a name is looked up.
void MakePivots() {
    SceneObject* pivots = engine::CreateObject("Pivots");
    SceneObject* flyers = engine::CreateObject("Flyers", pivots);
    for (const SpaceArt::FlyerLook& look : SpaceArt::FlyerLooks()) MakeFlyerTemplate(flyers, look);
    MakeMegaFlyerTemplate(engine::CreateObject("MegaFlyers", pivots));
    MakeAsteroidTemplate(pivots);
    MakeShotTemplates(pivots);
    MakeFallingTemplates(pivots);
    MakeExplosionTemplates(pivots);
    MakeFlyingUiTemplates(pivots);
    MakeDrawingAids(pivots);
    // Hidden from the start, so that no template ever takes part in play.
    for (engine::Transform* child : pivots->GetTransform().Children()) {
        // Only the direct children are switched off. A template deeper down, such as
        // "BulletSingle" under "Bullets", keeps its own active flag and is hidden through its
        // folder. The loop has to stay last, since a template added after it would remain visible
        // and take part in play.
        child->Object().SetActive(false);
    }
}

void MakePlayer() {
    // SceneShip finds the ship by this exact name, and steering by touch stops working if the two
    // differ.
    SceneObject* player = engine::CreateObject("SpacePlayer");
    player->SetTag("Player");
    player->SetLayer(LAYER_SHIP);
    // One unit above the bottom edge of the view, which lies at -SPACE_CAMERA_SIZE; with a
    // collider radius of 0.4 the whole ship is on screen.
    player->GetTransform().SetPosition({0.0f, -SPACE_CAMERA_SIZE + 1.0f, 0.0f});
    player->AddComponent<engine::Collider>(engine::Collider::Sphere(0.4f));
    player->AddComponent<SpacePlayer>();
    SceneObject* images = engine::CreateObject("PlayerImages", player);
    // All three ship pictures exist from the start and only "Ship1" is shown, so changing the look
    // is a matter of switching objects on and off. The collider belongs to the parent and stays
    // the same.
    for (int i = 0; i < 3; ++i) {
        SceneObject* ship = engine::CreateObject("Ship" + std::to_string(i + 1), images);
        SpriteView::AddTo(ship, SpaceArt::PlayerShipSprite(i), ORDER_PLAYER);
        ship->SetActive(i == 0);
    }
    SceneObject* flash = engine::CreateObject("ConsumingBooster", player);
    SpriteView::AddTo(flash, SpaceArt::GlowRingSprite(), ORDER_PLAYER + 1);
    flash->SetActive(false);
}

// A button handler that reaches the scene's controller when clicked.
std::function<void()> OnMain(void (SpaceShooterMain::*handler)()) {
    // Captures only the method and looks the controller up at each click. The buttons are built
    // before the controller component is added, so there is no pointer to capture yet. A click
    // while the scene has no controller does nothing.
    return [handler] {
        if (SpaceShooterMain* main = SpaceShooterMain::FromScene()) (main->*handler)();
    };
}

// Looks the ship up afresh on every call and gives null when it is gone, so the touch handlers
// never hold a pointer to a destroyed ship. Callers must check the result.
SpacePlayer* SceneShip() {
    SceneObject* ship = Utils::Find("SpacePlayer");
    return ship ? ship->GetComponent<SpacePlayer>() : nullptr;
}

engine::Button* MakeRoundButton(SceneObject* parent, const std::string& name,
                                const UiLayout& layout, const std::string& caption, Color color,
                                std::function<void()> onClick) {
    engine::Button* button =
        UiBuilder::MakeButton(parent, name, layout, caption, color, std::move(onClick));
    // Replaces the plain button picture for every caller; the wide buttons of the head-up display
    // set it back to none afterwards.
    button->Object().GetComponent<engine::Image>()->sprite = SpaceArt::RoundButtonSprite();
    if (engine::Transform* text = button->Object().GetTransform().Find("Text")) {
        auto* label = text->Object().GetComponent<engine::Label>();
        label->color = engine::colors::WHITE;
        label->bold = true;
    }
    return button;
}

// A round toggle-like button with a red bar "ImageButtonOff" shown while the option is off.
void MakeOptionButton(SceneObject* menu, const std::string& name, Vec2 position,
                      const std::string& caption, void (SpaceShooterMain::*handler)()) {
    engine::Button* button =
        MakeRoundButton(menu, name, UiLayout::At(position, {130.0f, 130.0f}, {0.5f, 0.5f}), caption,
                        {0.25f, 0.3f, 0.55f, 0.9f}, OnMain(handler));
    if (engine::Transform* text = button->Object().GetTransform().Find("Text")) {
        text->Object().GetComponent<engine::Label>()->fontSize = 34.0f;
    }
    engine::Image* off = UiBuilder::MakeImage(
        &button->Object(), "ImageButtonOff",
        UiLayout::At({0.0f, 0.0f}, {150.0f, 18.0f}, {0.5f, 0.5f}), {1.0f, 0.25f, 0.2f, 0.95f});
    // Lays the bar slantwise across the button as a strike-through; it is 150 long against the
    // button's 130, so it reaches past the round face.
    off->Object().GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 45.0f});
    // Without this the bar would catch taps meant for the button beneath it, and an option that is
    // off would be hard to switch on again.
    off->raycastTarget = false;
    off->Object().SetActive(false);
}

void MakeHud(SceneObject* root) {
    // The points bar along the top, its three stars at the thresholds.
    SceneObject* bar =
        &UiBuilder::MakeImage(root, "ProgressBarPoints",
                              UiLayout::At({0.0f, -70.0f}, {520.0f, 34.0f}, {0.5f, 1.0f}),
                              {0.15f, 0.17f, 0.3f, 0.85f})
             ->Object();
    engine::Image* line = UiBuilder::MakeImage(bar, "ProgressLine", UiLayout::Fill(4, 4, 4, 4),
                                               {0.35f, 0.85f, 1.0f, 1.0f});
    line->fillAmount = 0.0f;
    line->fillMethod = engine::Image::FillMethod::HORIZONTAL;
    // The steering area lies under the whole display. Pictures that took touches would leave dead
    // spots where a drag no longer moves the ship, so the display's passive images turn this off.
    bar->GetComponent<engine::Image>()->raycastTarget = false;
    line->raycastTarget = false;

    // Has the same position and size as the points bar, so a star's place inside this panel is
    // also its place along the bar.
    SceneObject* stars =
        &UiBuilder::MakePanel(root, "Stars",
                              UiLayout::At({0.0f, -70.0f}, {520.0f, 34.0f}, {0.5f, 1.0f}))
             ->Object();
    const float thresholds[] = {SpaceShooterMain::star1bar, SpaceShooterMain::star2bar,
                                SpaceShooterMain::star3bar};
    for (int i = 0; i < 3; ++i) {
        // Turns a share of the bar into an offset from its middle, 520 being the bar's width. A
        // threshold of 0.75 would give (0.75 - 0.5) * 520 = 130 to the right. Change the width
        // here together with the two layouts above.
        const float x = (thresholds[i] - 0.5f) * 520.0f;
        engine::Image* empty =
            UiBuilder::MakeImage(stars, "Star" + std::to_string(i + 1),
                                 UiLayout::At({x, 0.0f}, {70.0f, 70.0f}, {0.5f, 0.5f}),
                                 {0.3f, 0.3f, 0.4f, 0.9f}, SpaceArt::StarSprite());
        empty->raycastTarget = false;
        engine::Image* full =
            UiBuilder::MakeImage(&empty->Object(), "StarFull", UiLayout::Fill(),
                                 {1.0f, 0.85f, 0.2f, 1.0f}, SpaceArt::StarSprite());
        full->raycastTarget = false;
        // The full star lies exactly over the grey one, so earning it means only showing this
        // child; the grey star stays active underneath.
        full->Object().SetActive(false);
    }

    SceneObject* points =
        &UiBuilder::MakePanel(root, "PointsText",
                              UiLayout::At({0.0f, -130.0f}, {400.0f, 70.0f}, {0.5f, 1.0f}))
             ->Object();
    engine::Label* pointsLabel = UiBuilder::MakeLabel(points, "Text", UiLayout::Fill(), "0", 56.0f,
                                                      {1.0f, 1.0f, 1.0f, 1.0f});
    pointsLabel->bold = true;

    // The boss's life, large enough to read at a glance, along the bottom edge, clear of the
    // points labels flying up to the score (boss levels only).
    engine::Image* bossLife = UiBuilder::MakeImage(
        root, "BossLife", UiLayout::At({0.0f, 36.0f}, {660.0f, 50.0f}, {0.5f, 0.0f}),
        {0.08f, 0.06f, 0.14f, 0.85f});
    bossLife->raycastTarget = false;
    engine::Image* bossFill = UiBuilder::MakeImage(
        &bossLife->Object(), "Fill", UiLayout::Fill(5, 5, 5, 5), {0.95f, 0.25f, 0.3f, 1.0f});
    bossFill->fillMethod = engine::Image::FillMethod::HORIZONTAL;
    bossFill->raycastTarget = false;
    engine::Label* bossText = UiBuilder::MakeLabel(&bossLife->Object(), "Text", UiLayout::Fill(),
                                                   "BOSS", 38.0f, {1.0f, 1.0f, 1.0f, 1.0f});
    bossText->bold = true;
    // The object's name matches MegaFlyer::HUD_LIFE_BAR, through which the boss reaches the bar.
    // It starts hidden so that levels without a boss do not show it.
    bossLife->Object().SetActive(false);

    engine::Button* retry = MakeRoundButton(
        root, "Replay", UiLayout::At({-30.0f, -40.0f}, {170.0f, 90.0f}, {1.0f, 1.0f}), "Retry",
        {0.55f, 0.25f, 0.3f, 0.85f}, OnMain(&SpaceShooterMain::OnClick_Replay));
    // This button is 170 by 90, and the round sprite would be stretched on it, so it goes back to
    // a plain rectangle. The level button below does the same.
    retry->Object().GetComponent<engine::Image>()->sprite = nullptr;
    if (engine::Transform* text = retry->Object().GetTransform().Find("Text")) {
        text->Object().GetComponent<engine::Label>()->fontSize = 34.0f;
    }

    engine::Button* levelButton = MakeRoundButton(
        root, "LevelsScreenButton", UiLayout::At({-30.0f, -150.0f}, {170.0f, 80.0f}, {1.0f, 1.0f}),
        "Level", {0.2f, 0.45f, 0.3f, 0.85f}, OnMain(&SpaceShooterMain::OnClick_LevelsScreenButton));
    levelButton->Object().GetComponent<engine::Image>()->sprite = nullptr;
    if (engine::Transform* text = levelButton->Object().GetTransform().Find("Text")) {
        text->Object().GetComponent<engine::Label>()->fontSize = 30.0f;
    }
    levelButton->Object().SetActive(false);
}

void MakeLevelWonScreen(SceneObject* root) {
    SceneObject* screens = &UiBuilder::MakePanel(root, "Screens")->Object();
    engine::Image* won = UiBuilder::MakeImage(screens, "ScreenLevelWon", UiLayout::Fill(),
                                              {0.02f, 0.02f, 0.08f, 0.65f});
    SceneObject* screen = &won->Object();
    engine::Label* title =
        UiBuilder::MakeLabel(screen, "Title", UiLayout::At({0.0f, 180.0f}, {1000.0f, 200.0f}),
                             "LEVEL COMPLETE", 110.0f, {1.0f, 0.88f, 0.35f, 1.0f});
    title->bold = true;
    UiBuilder::MakeLabel(screen, "Subtitle", UiLayout::At({0.0f, 20.0f}, {1000.0f, 100.0f}),
                         "Get ready for the next wave", 52.0f, {0.8f, 0.9f, 1.0f, 1.0f});
    // Puts the stars at x = -190, 0 and 190 with the middle one 30 lower. At 160 wide they leave
    // gaps of 30 between them.
    for (int i = 0; i < 3; ++i) {
        UiBuilder::MakeImage(
            screen, "Star" + std::to_string(i + 1),
            UiLayout::At({(static_cast<float>(i) - 1.0f) * 190.0f, i == 1 ? -330.0f : -300.0f},
                         {160.0f, 160.0f}),
            {1.0f, 0.85f, 0.2f, 1.0f}, SpaceArt::StarSprite());
    }
    screen->SetActive(false);
}

void MakeMenu(SceneObject* root) {
    SceneObject* menu = &UiBuilder::MakePanel(root, "MenuFolder")->Object();
    engine::Button* back = MakeRoundButton(
        menu, "ButtonBack", UiLayout::At({40.0f, -40.0f}, {130.0f, 130.0f}, {0.0f, 1.0f}), "<",
        {0.25f, 0.3f, 0.55f, 0.85f}, OnMain(&SpaceShooterMain::OnClick_LevelScreenShow));
    back->Object().SetActive(false);

    // The menu shows over the level map: sound and music switches.
    engine::Button* menuButton = MakeRoundButton(
        menu, "ButtonMenu", UiLayout::At({-40.0f, -40.0f}, {130.0f, 130.0f}, {1.0f, 1.0f}), "=",
        {0.25f, 0.3f, 0.55f, 0.9f}, OnMain(&SpaceShooterMain::OnClick_MenuButton));
    // The two switches become children of the menu button, so showing or hiding the button takes
    // them along. Their positions count from its centre: at y = -160, two 130-high buttons leave a
    // gap of 30.
    SceneObject* menuObject = &menuButton->Object();
    MakeOptionButton(menuObject, "ButtonSounds", {0.0f, -160.0f}, "FX",
                     &SpaceShooterMain::OnClick_ButtonSounds);
    MakeOptionButton(menuObject, "ButtonMusic", {0.0f, -310.0f}, "Music",
                     &SpaceShooterMain::OnClick_ButtonMusic);
    menuObject->SetActive(false);
}

// Later children of the canvas lie over earlier ones, so the order of the calls is the stacking
// order: steering area, head-up display, level number, win screen, level map, menu and, on top,
// dialogs. Moving a call changes what covers what and which part gets a touch.
void MakeCanvas(SceneObject* mainObject) {
    engine::Canvas* canvas = UiBuilder::MakeCanvas("Canvas");
    SceneObject* root = &canvas->Object();

    // The whole screen steers the ship; the buttons made later lie over it.
    engine::PointerHandlers* steer =
        UiBuilder::MakeTouchArea(root, "ShooterPath", UiLayout::Fill());
    steer->onPointerDown = [](Vec2 p) {
        if (SpacePlayer* ship = SceneShip()) ship->ShooterPath_OnPointerDown(p);
    };
    steer->onDrag = [](Vec2 p) {
        if (SpacePlayer* ship = SceneShip()) ship->ShooterPath_OnDrag(p);
    };
    steer->onPointerUp = [](Vec2 p) {
        if (SpacePlayer* ship = SceneShip()) ship->ShooterPath_OnPointerUp(p);
    };
    // The keys fly the ship while nothing covers the play.
    engine::UiFocusNavigator::Current().SetGameSurface(&steer->Object());

    // Zero-sized markers on the corners: the visible area's measures on the board plane.
    SceneObject* corners = &UiBuilder::MakePanel(root, "CanvasCorners")->Object();
    // Three corners are enough: the distance from LeftBottom to LeftTop is the visible height, and
    // from LeftTop to RightTop the width. Anchoring them to the corners keeps them right for any
    // screen shape.
    const std::pair<const char*, Vec2> markers[] = {
        {"LeftBottom", {0.0f, 0.0f}}, {"LeftTop", {0.0f, 1.0f}}, {"RightTop", {1.0f, 1.0f}}};
    for (const auto& [name, anchor] : markers) {
        UiBuilder::MakePanel(corners, name, UiLayout::At({0.0f, 0.0f}, {0.0f, 0.0f}, anchor));
    }

    MakeHud(root);

    // Between the formation and the ship, where nothing waits.
    SceneObject* levelNumber =
        &UiBuilder::MakePanel(root, "LevelNumber",
                              UiLayout::At({0.0f, -160.0f}, {900.0f, 140.0f}, {0.5f, 0.5f}))
             ->Object();
    // It stays up all level: faint, so that it never hides a diving flyer or a bomb.
    engine::Label* text = UiBuilder::MakeLabel(levelNumber, "Text", UiLayout::Fill(), "LEVEL",
                                               96.0f, {1.0f, 0.88f, 0.35f, 0.4f});
    text->bold = true;
    levelNumber->SetActive(false);

    MakeLevelWonScreen(root);
    // The map covers the play and the head-up display; the menu stays over it.
    BuildLevelsScreen(root);
    MakeMenu(root);

    SceneObject* dialogs = engine::CreateObject("Dialogs", root);
    // Receives the main object rather than the controller, which is not attached until the canvas
    // is finished.
    BuildDialogMsgBox(*dialogs, mainObject);
}

}  // namespace

// Painting is separate from building: the scene builder below only asks for sprites and textures
// by function and does not call this itself.
void PaintSpaceShooterArt() {
    SpaceArt::PaintAll();
    PaintLevelsScreenArt();
}

// The order of the steps matters. Collision rules come before any collider exists, templates
// before the player and the canvas, and the controller component last.
void BuildSpaceShooterScene(engine::Scene&) {
    SetUpLayers();
    // Made first so that it starts and steps before every other part of the board.
    SceneObject* mainObject = engine::CreateObject(SpaceShooterMain::OBJECT_NAME);
    MakeCamera();
    MakeBoard();
    engine::CreateObject("Runtime");
    MakePivots();
    engine::CreateObject("RotationDirectionChecker");
    MakePlayer();
    MakeCanvas(mainObject);
    Sounds::CreateSceneObjects();

    // Added once everything else stands, so the templates, ship and canvas it works with are
    // already in the scene. Its object was created at the top, which fixes its place in the order
    // of starting.
    auto* controller = mainObject->AddComponent<SpaceShooterMain>();
    // The drawing aids are for looking at path designs, not for play.
    controller->shouldDraw = false;
}
