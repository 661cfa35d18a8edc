// Builds the scene "SmashIt". The wall itself is made by LevelWallBombing at scene start from
// the templates made here; this file only decides how things look and where they stand.
//
// Layout (world units, left-handed, the camera looks along +z): the wall's front face is at
// z = -0.18 with its bottom on the floor (y = 0). The gun turns 17 degrees each way and from
// 24 degrees up to 6 degrees down, resting at 9 degrees up; it stands 10.2 units in front of
// the wall and 1.12 high, so that this range reaches every cube: x to 10.2 * tan 17 = 3.1 (the
// wall ends at 2.84), y from 1.12 - 10.2 * tan 6 = 0.05 (the lowest row's centres are at 0.09)
// up to 1.12 + 10.2 * tan 24 = 5.66 (the top is 5.5), and the resting aim meets the middle.
#include "wall/smash_it_scene.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/particle_emitter.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_view.h"
#include "engine/render/painter.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_view.h"
#include "engine/render/text_view.h"
#include "engine/render/texture.h"
#include "engine/render/trail_view.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_focus_navigator.h"
#include "engine/ui/ui_rect.h"
#include "foundation/sounds.h"
#include "wall/bullet.h"
#include "wall/level_wall_bombing.h"
#include "wall/smash_it_cube.h"
#include "wall/smash_it_sphere.h"
#include "wall/wall_picture.h"

using engine::Color;
using engine::MeshView;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr Vec3 GUN_PIVOT{0.0f, 1.12f, -10.38f};
constexpr Vec3 CAMERA_POSITION{0.0f, 3.3f, -16.6f};
constexpr float CAMERA_PITCH = 5.0f;
constexpr float CAMERA_FIELD_OF_VIEW = 44.0f;
constexpr float BALL_SCALE = 0.3f;
constexpr float PROGRESS_BAR_LENGTH = 5.5f;
constexpr float PROGRESS_BAR_HEIGHT = 6.0f;
// The aiming pad is drawn at this scale, so its own 150 x 150 units (the reach of the aim)
// cover a comfortable share of the screen.
constexpr float AIM_PAD_SCALE = 3.0f;

const Color METAL_DARK{0.20f, 0.22f, 0.28f, 1.0f};
const Color METAL{0.42f, 0.45f, 0.52f, 1.0f};
const Color ACCENT{1.0f, 0.55f, 0.18f, 1.0f};
const Color CUBE_SIDE{0.36f, 0.26f, 0.32f, 1.0f};

// ---- Looks that follow the game ----

// Shows on the aiming pad where the aim is, read back from the gun.
class AimPadKnob : public engine::ComponentOf<AimPadKnob> {
public:
    engine::ObjectRef gun;

    void OnFrame() override {
        SceneObject* g = gun.Get();
        engine::UiRect* rect = GetComponent<engine::UiRect>();
        if (!g || !rect) return;
        const Vec3 e = g->GetTransform().LocalEulerAngles();
        const float pitch = Signed(e.x);
        const float yaw = Signed(e.y);
        const float ax = yaw / LevelWallBombing::AIM_YAW_DEGREES;
        const float ay =
            (pitch - LevelWallBombing::verticalOffset) / LevelWallBombing::AIM_PITCH_DEGREES;
        rect->anchoredPosition = Vec2(ax, ay) * (LevelWallBombing::AIM_AREA_REACH * 0.85f);
    }

private:
    static float Signed(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }
};

// Sparks where the exploding sphere appears.
class BurstSparks : public engine::ComponentOf<BurstSparks> {
public:
    engine::Ref<engine::ParticleEmitter> sparks;

    void OnActivate() override {
        engine::ParticleEmitter* emitter = sparks.Get();
        if (!emitter) return;
        const Vec3 at = GetTransform().Position();
        emitter->GetTransform().SetPosition({at.x, at.y, -0.4f});
        emitter->Emit(45);
    }
};

// ---- Small pictures for the UI and the ground ----

std::shared_ptr<engine::Texture> DiscTexture() {
    static const std::shared_ptr<engine::Texture> texture = [] {
        auto t = std::make_shared<engine::Texture>(128, 128, engine::colors::CLEAR);
        engine::Painter p(*t);
        p.FillCircle({64, 64}, 60, engine::colors::WHITE);
        return t;
    }();
    return texture;
}

std::shared_ptr<engine::Texture> BallIconTexture() {
    static const std::shared_ptr<engine::Texture> texture = [] {
        auto t = std::make_shared<engine::Texture>(128, 128, engine::colors::CLEAR);
        engine::Painter p(*t);
        p.FillCircle({64, 64}, 58, {0.85f, 0.14f, 0.16f, 1.0f});
        p.FillCircle({70, 58}, 44, {0.95f, 0.25f, 0.22f, 1.0f});
        p.FillCircle({46, 84}, 16, {1.0f, 0.85f, 0.85f, 0.9f});
        return t;
    }();
    return texture;
}

std::shared_ptr<engine::Texture> PadTexture() {
    static const std::shared_ptr<engine::Texture> texture = [] {
        auto t = std::make_shared<engine::Texture>(256, 256, engine::colors::CLEAR);
        engine::Painter p(*t);
        // Dark enough that falling debris behind it never hides the pad.
        p.FillCircle({128, 128}, 124, {0.08f, 0.06f, 0.18f, 0.82f});
        p.StrokeCircle({128, 128}, 124, 6, {1.0f, 1.0f, 1.0f, 0.9f});
        p.StrokeCircle({128, 128}, 70, 3, {1.0f, 1.0f, 1.0f, 0.45f});
        p.Line({128, 20}, {128, 236}, 2, {1.0f, 1.0f, 1.0f, 0.35f});
        p.Line({20, 128}, {236, 128}, 2, {1.0f, 1.0f, 1.0f, 0.35f});
        return t;
    }();
    return texture;
}

std::shared_ptr<engine::Texture> PillTexture() {
    static const std::shared_ptr<engine::Texture> texture = [] {
        auto t = std::make_shared<engine::Texture>(256, 112, engine::colors::CLEAR);
        engine::Painter p(*t);
        p.FillRoundedRect({2, 2}, {254, 110}, 50, {1.0f, 1.0f, 1.0f, 1.0f});
        return t;
    }();
    return texture;
}

std::shared_ptr<engine::Texture> TargetRingTexture() {
    static const std::shared_ptr<engine::Texture> texture = [] {
        auto t = std::make_shared<engine::Texture>(128, 128, engine::colors::CLEAR);
        engine::Painter p(*t);
        p.StrokeCircle({64, 64}, 60, 10, {1.0f, 1.0f, 1.0f, 1.0f});
        p.StrokeCircle({64, 64}, 36, 6, {1.0f, 1.0f, 1.0f, 0.8f});
        for (const Vec2& d : {Vec2(1, 0), Vec2(-1, 0), Vec2(0, 1), Vec2(0, -1)}) {
            p.Line(Vec2(64) + d * 40.0f, Vec2(64) + d * 62.0f, 6, {1.0f, 1.0f, 1.0f, 1.0f});
        }
        return t;
    }();
    return texture;
}

std::shared_ptr<engine::Texture> GroundTexture() {
    static const std::shared_ptr<engine::Texture> texture = [] {
        constexpr int SIZE = 512;
        constexpr int TILES = 16;
        constexpr int TILE = SIZE / TILES;
        auto t = std::make_shared<engine::Texture>(SIZE, SIZE);
        engine::Painter p(*t);
        p.Fill({0.16f, 0.14f, 0.20f, 1.0f});
        for (int y = 0; y < TILES; ++y) {
            for (int x = 0; x < TILES; ++x) {
                const float shade = ((x + y) % 2 == 0) ? 0.0f : 0.03f;
                const Vec2 min(x * TILE + 1.5f, y * TILE + 1.5f);
                p.FillRoundedRect(min, min + Vec2(TILE - 3.0f), 3.0f,
                                  {0.33f + shade, 0.30f + shade, 0.38f + shade, 1.0f});
            }
        }
        return t;
    }();
    return texture;
}

// The night behind the wall, seen through the holes the balls knock into it.
std::shared_ptr<engine::Texture> NightTexture() {
    static const std::shared_ptr<engine::Texture> texture = [] {
        auto t = std::make_shared<engine::Texture>(256, 256);
        engine::Painter p(*t);
        p.VerticalGradient({0.16f, 0.08f, 0.26f, 1.0f}, {0.03f, 0.03f, 0.10f, 1.0f});
        std::uint32_t state = 12345u;
        auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
        };
        for (int i = 0; i < 90; ++i) {
            const Vec2 at(next() * 256.0f, 40.0f + next() * 216.0f);
            p.FillCircle(at, 0.6f + next() * 1.1f, {1.0f, 0.95f, 0.9f, 0.4f + 0.6f * next()});
        }
        return t;
    }();
    return texture;
}

std::shared_ptr<engine::Texture> BackdropTexture() {
    static const std::shared_ptr<engine::Texture> texture = [] {
        auto t = std::make_shared<engine::Texture>(256, 256);
        engine::Painter p(*t);
        p.VerticalGradient({0.42f, 0.20f, 0.42f, 1.0f}, {0.05f, 0.04f, 0.16f, 1.0f});
        p.Glow({128, 0}, 200, {1.0f, 0.55f, 0.35f, 0.45f});
        return t;
    }();
    return texture;
}

// ---- Scene pieces ----

void MakeCameraAndLights() {
    SceneObject* cameraObject = engine::CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->GetTransform().SetPosition(CAMERA_POSITION);
    cameraObject->GetTransform().SetEulerAngles({CAMERA_PITCH, 0.0f, 0.0f});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->fieldOfView = CAMERA_FIELD_OF_VIEW;
    camera->backgroundColor = {0.05f, 0.04f, 0.16f, 1.0f};

    SceneObject* lights = engine::CreateObject("Lights");
    engine::Light::AddDirectional(lights, "DirectionalLight", {38.0f, 28.0f, 0.0f},
                                  {1.0f, 0.92f, 0.82f, 1.0f}, 0.75f);
    engine::Light::AddDirectional(lights, "DirectionalLight2", {20.0f, -50.0f, 0.0f},
                                  {0.65f, 0.70f, 1.0f, 1.0f}, 0.3f);
}

void MakeGroundAndBackdrop() {
    SceneObject* floor = engine::CreateObject("Floor");
    floor->GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
    floor->GetTransform().SetLocalScale({40.0f, 1.0f, 40.0f});
    auto* view = floor->AddComponent<MeshView>(MeshView::Shape::CUBE);
    view->texture = GroundTexture();
    auto* collider = floor->AddComponent<engine::Collider>(engine::Collider::Shape::BOX);
    collider->friction = 0.8f;

    SceneObject* night =
        MeshView::AddObject("NightPanel", nullptr, MeshView::Shape::QUAD, engine::colors::WHITE,
                            {0.0f, 2.85f, 0.6f}, {6.1f, 5.7f, 1.0f});
    auto* nightView = night->GetComponent<MeshView>();
    nightView->texture = NightTexture();
    nightView->lit = false;

    // Behind the wall on the aiming layer: the aim through a hole still finds a mark, and a
    // ball sent through it bursts there and takes the hole's edges with it.
    SceneObject* backstop = engine::CreateObject("Backstop");
    backstop->GetTransform().SetPosition({0.0f, 2.85f, 0.75f});
    backstop->GetTransform().SetLocalScale({6.4f, 5.9f, 0.2f});
    backstop->AddComponent<engine::Collider>(engine::Collider::Shape::BOX);

    SceneObject* backdrop =
        MeshView::AddObject("Backdrop", nullptr, MeshView::Shape::QUAD, engine::colors::WHITE,
                            {0.0f, 9.0f, 16.0f}, {80.0f, 20.0f, 1.0f});
    auto* backdropView = backdrop->GetComponent<MeshView>();
    backdropView->texture = BackdropTexture();
    backdropView->lit = false;
}

void MakeGun(SceneObject* level) {
    // The stand does not turn; the gun area on top of it does.
    SceneObject* stand = engine::CreateObject("GunStand", level);
    stand->GetTransform().SetLocalPosition({GUN_PIVOT.x, 0.0f, GUN_PIVOT.z});
    MeshView::AddObject("Base", stand, MeshView::Shape::CUBE, METAL_DARK, {0.0f, 0.08f, 0.0f},
                        {1.1f, 0.16f, 0.9f});
    MeshView::AddObject("Post", stand, MeshView::Shape::CYLINDER, METAL,
                        {0.0f, GUN_PIVOT.y * 0.5f, 0.0f}, {0.2f, GUN_PIVOT.y * 0.5f, 0.2f});
    MeshView::AddObject("Saddle", stand, MeshView::Shape::CYLINDER, METAL_DARK,
                        {0.0f, GUN_PIVOT.y - 0.3f, 0.0f}, {0.5f, 0.06f, 0.5f});

    SceneObject* gunArea = engine::CreateObject("GunArea", level);
    gunArea->GetTransform().SetLocalPosition(GUN_PIVOT);
    gunArea->GetTransform().SetLocalEulerAngles({LevelWallBombing::verticalOffset, 0.0f, 0.0f});
    SceneObject* direction = engine::CreateObject("BulletDirectionPoint", gunArea);
    direction->GetTransform().SetLocalPosition({0.0f, 0.0f, 1.0f});

    SceneObject* gun = engine::CreateObject("Gun", gunArea);
    MeshView::AddObject("Hub", gun, MeshView::Shape::SPHERE, METAL_DARK, Vec3(0.0f), Vec3(0.58f));
    MeshView::AddObject("Housing", gun, MeshView::Shape::CUBE, METAL, {0.0f, 0.0f, 0.12f},
                        {0.44f, 0.38f, 0.72f});
    MeshView::AddObject("Sight", gun, MeshView::Shape::CUBE, ACCENT, {0.0f, 0.24f, 0.2f},
                        {0.06f, 0.1f, 0.3f});
    // Balls appear at the muzzle, on the gun's axis.
    SceneObject* body = engine::CreateObject("GunBody", gun);
    body->GetTransform().SetLocalPosition({0.0f, 0.0f, 1.15f});
    const Vec3 alongZ{90.0f, 0.0f, 0.0f};
    MeshView::AddObject("Barrel", body, MeshView::Shape::CYLINDER, METAL, {0.0f, 0.0f, -0.5f},
                        {0.22f, 0.5f, 0.22f}, alongZ);
    MeshView::AddObject("Band", body, MeshView::Shape::CYLINDER, ACCENT, {0.0f, 0.0f, -0.62f},
                        {0.25f, 0.04f, 0.25f}, alongZ);
    MeshView::AddObject("Muzzle", body, MeshView::Shape::CYLINDER, METAL_DARK, {0.0f, 0.0f, -0.06f},
                        {0.29f, 0.07f, 0.29f}, alongZ);
}

void MakeProgressBar(SceneObject* stand) {
    SceneObject* bar = engine::CreateObject("ProgressBar", stand);
    bar->GetTransform().SetLocalPosition({0.0f, PROGRESS_BAR_HEIGHT, -0.3f});
    auto unlit = [](SceneObject* o) {
        o->GetComponent<MeshView>()->lit = false;
        return o;
    };
    unlit(MeshView::AddObject("Frame", bar, MeshView::Shape::QUAD, {0.05f, 0.04f, 0.12f, 1.0f},
                              {0.0f, 0.0f, 0.01f}, {PROGRESS_BAR_LENGTH + 0.16f, 0.36f, 1.0f}));
    unlit(MeshView::AddObject("Total", bar, MeshView::Shape::QUAD, {0.22f, 0.20f, 0.34f, 1.0f},
                              Vec3(0.0f), {PROGRESS_BAR_LENGTH, 0.22f, 1.0f}));
    const float filled = PROGRESS_BAR_LENGTH * 0.99f;
    unlit(MeshView::AddObject("Dropped", bar, MeshView::Shape::QUAD, {1.0f, 0.78f, 0.25f, 1.0f},
                              {-filled * 0.5f, 0.0f, -0.01f}, {0.0f, 0.22f, 1.0f}));
    const float goalX = -filled * 0.5f + filled * LevelWallBombing::COMPLETE_SHARE;
    unlit(MeshView::AddObject("Goal", bar, MeshView::Shape::QUAD, engine::colors::WHITE,
                              {goalX, 0.0f, -0.02f}, {0.05f, 0.42f, 1.0f}));
    SceneObject* goalText = engine::CreateObject("GoalText", bar);
    goalText->GetTransform().SetLocalPosition({goalX, 0.42f, -0.02f});
    goalText->AddComponent<engine::TextView>("80%", 0.32f, Color{1.0f, 1.0f, 1.0f, 0.9f})->bold =
        true;
}

void MakeTargetMark(SceneObject* stand) {
    SceneObject* mark = engine::CreateObject("TargetMark", stand);
    mark->GetTransform().SetLocalPosition({0.0f, LevelWallBombing::AREA_HEIGHT_CENTRE, -0.2f});
    SceneObject* dot = MeshView::AddObject("Dot", mark, MeshView::Shape::SPHERE,
                                           {1.0f, 0.2f, 0.25f, 1.0f}, Vec3(0.0f), Vec3(0.1f));
    dot->GetComponent<MeshView>()->lit = false;
    SceneObject* ring = engine::CreateObject("Ring", mark);
    ring->GetTransform().SetLocalPosition({0.0f, 0.0f, -0.05f});
    auto* view = ring->AddComponent<engine::SpriteView>(
        engine::Sprite::Create(TargetRingTexture(), 128.0f / 0.55f),
        Color{1.0f, 0.25f, 0.3f, 0.95f});
    view->sortingOrder = 10;
    mark->SetActive(false);
}

void MakeStandArea(SceneObject* level, const std::shared_ptr<engine::Texture>& picture) {
    SceneObject* stand = engine::CreateObject("StandArea", level);
    engine::CreateObject("Cubes", stand);

    SceneObject* images = engine::CreateObject("Images", stand);
    SceneObject* image = engine::CreateObject("Image1", images);
    // The source of the wall's picture; the cubes' panels show it, so it stays hidden.
    image->AddComponent<engine::SpriteView>(engine::Sprite::Create(
        picture, static_cast<float>(picture->Width()) / LevelWallBombing::AREA_WIDTH));
    image->GetTransform().SetLocalPosition({0.0f, LevelWallBombing::AREA_HEIGHT_CENTRE, 0.5f});
    image->SetActive(false);

    MakeTargetMark(stand);
    MakeProgressBar(stand);

    SceneObject* sparksObject = engine::CreateObject("BurstSparks", stand);
    auto* sparks = sparksObject->AddComponent<engine::ParticleEmitter>();
    sparks->playOnAwake = false;
    sparks->loop = false;
    sparks->rate = 0.0f;
    sparks->maxParticles = 400;
    sparks->startLifetime = 0.7f;
    sparks->lifetimeSpread = 0.25f;
    sparks->startSpeed = 5.0f;
    sparks->speedSpread = 2.5f;
    sparks->startSize = 0.13f;
    sparks->sizeSpread = 0.05f;
    sparks->endSizeFactor = 0.2f;
    sparks->startColor = {1.0f, 0.95f, 0.6f, 1.0f};
    sparks->endColor = {1.0f, 0.35f, 0.1f, 0.0f};
    sparks->direction = {0.0f, 0.0f, -1.0f};
    sparks->coneAngle = 75.0f;
    sparks->shapeRadius = 0.3f;
    sparks->gravityFactor = 1.0f;
    sparks->simulationSpace = engine::ParticleEmitter::Space::WORLD;

    // Shown only for a moment where a ball burst. It is a solid collider, not a trigger:
    // cubes freed inside it are pushed out of it, away from its centre behind the wall, so
    // the hit blows a crater outward instead of letting the loose cubes sit in place.
    SceneObject* sphere =
        MeshView::AddObject(LevelWallBombing::EXPLODING_SPHERE_NAME, stand, MeshView::Shape::SPHERE,
                            {1.0f, 0.72f, 0.3f, 0.45f}, Vec3(0.0f), Vec3(1.0f));
    sphere->SetLayer(LevelWallBombing::EXPLOSION_LAYER);
    sphere->GetComponent<MeshView>()->lit = false;
    sphere->AddComponent<engine::Collider>(engine::Collider::Shape::SPHERE);
    sphere->AddComponent<SmashItSphere>();
    sphere->AddComponent<BurstSparks>()->sparks = sparks;
    sphere->SetActive(false);
}

void MakeCubeTemplate(SceneObject* pivots) {
    SceneObject* cube = engine::CreateObject("BuildingCube", pivots);
    cube->SetLayer(LevelWallBombing::WALL_CUBE_LAYER);
    cube->AddComponent<MeshView>(MeshView::Shape::CUBE, CUBE_SIDE);
    auto* collider = cube->AddComponent<engine::Collider>(engine::Collider::Shape::BOX);
    collider->friction = 0.7f;
    collider->bounciness = 0.0f;
    auto* body = cube->AddComponent<engine::RigidBody>();
    body->SetKinematic(true);
    body->SetMass(SMASH_IT_CUBE_MASS);
    cube->AddComponent<SmashItCube>()->fallingCubeLayerNumber =
        LevelWallBombing::FALLING_CUBE_LAYER;

    // The picture panel lies just in front of the cube's front face.
    SceneObject* panel = engine::CreateObject("Panel", cube);
    panel->SetLayer(LevelWallBombing::WALL_CUBE_LAYER);
    panel->GetTransform().SetLocalPosition({0.0f, 0.0f, -0.505f});
    panel->AddComponent<engine::SpriteView>();
    cube->SetActive(false);
}

void MakeBallTemplate(SceneObject* pivots) {
    SceneObject* balls = engine::CreateObject("Balls", pivots);
    SceneObject* ball = engine::CreateObject("Ball1001", balls);
    ball->SetLayer(LevelWallBombing::BALL_LAYER);
    ball->GetTransform().SetLocalScale(Vec3(BALL_SCALE));
    ball->AddComponent<MeshView>(MeshView::Shape::SPHERE, Color{0.95f, 0.22f, 0.2f, 1.0f});
    ball->AddComponent<engine::Collider>(engine::Collider::Shape::SPHERE);
    auto* body = ball->AddComponent<engine::RigidBody>();
    body->SetMass(SMASH_IT_BALL_MASS);
    // Straight flight at its launch speed, so the ball goes where the aiming ray showed.
    body->SetUseGravity(false);
    body->SetDrag(0.0f);
    body->SetContinuousCollision(true);
    ball->AddComponent<Bullet>();
    auto* trail = ball->AddComponent<engine::TrailView>();
    trail->time = 0.18f;
    trail->startWidth = BALL_SCALE * 0.8f;
    trail->endWidth = 0.0f;
    trail->startColor = {1.0f, 0.75f, 0.4f, 0.8f};
    trail->endColor = {1.0f, 0.4f, 0.2f, 0.0f};
    ball->SetActive(false);
}

void MakeCanvas(LevelWallBombing* level, SceneObject* gunArea) {
    using engine::UiBuilder;
    using engine::UiLayout;
    engine::Canvas* canvas = UiBuilder::MakeCanvas("Canvas");
    SceneObject* ui = &UiBuilder::MakePanel(&canvas->Object(), "LevelWallBombingUI")->Object();
    engine::Ref<LevelWallBombing> controller(level);

    engine::Image* top = UiBuilder::MakeImage(
        ui, "TopBar", UiLayout::Between({0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 170.0f}, {0.0f, -85.0f}),
        {0.04f, 0.03f, 0.10f, 0.55f});
    top->raycastTarget = false;

    engine::Image* counter = UiBuilder::MakeImage(
        ui, "BallsCounter", UiLayout::At({30.0f, -30.0f}, {250.0f, 110.0f}, {0, 1}),
        {0.14f, 0.11f, 0.26f, 0.9f}, engine::Sprite::Create(PillTexture()));
    counter->raycastTarget = false;
    UiBuilder::MakeImage(&counter->Object(), "BallIcon",
                         UiLayout::At({18.0f, 0.0f}, {76.0f, 76.0f}, {0, 0.5f}),
                         engine::colors::WHITE, engine::Sprite::Create(BallIconTexture()))
        ->raycastTarget = false;
    engine::Label* counterText = UiBuilder::MakeLabel(
        &counter->Object(), "BallsCounterText", UiLayout::Fill(112.0f, 0.0f, 16.0f, 0.0f),
        std::to_string(LevelWallBombing::BALLS_PER_LEVEL), 66.0f, engine::colors::WHITE,
        engine::TextAlignment::MIDDLE_LEFT);
    counterText->bold = true;

    engine::Toggle* toggle = UiBuilder::MakeToggle(
        ui, "ToggleAutoShoot", UiLayout::At({-30.0f, -30.0f}, {390.0f, 110.0f}, {1, 1}),
        "Automatic\nshooting", true, [controller](bool) {
            if (LevelWallBombing* c = controller.Get()) c->ToggleAutoShoot_OnValueChanged();
        });
    if (engine::Transform* text = toggle->Object().GetTransform().Find("Text")) {
        auto* label = text->Object().GetComponent<engine::Label>();
        label->color = engine::colors::WHITE;
        label->fontSize = 38.0f;
        label->bold = true;
    }

    engine::Label* hint = UiBuilder::MakeLabel(
        ui, "AimHint", UiLayout::At({-270.0f, 520.0f}, {500.0f, 60.0f}, {1.0f, 0.0f}, {0.5f, 0.5f}),
        "Drag on the pad to aim", 36.0f, {1.0f, 1.0f, 1.0f, 0.75f});
    hint->raycastTarget = false;

    engine::PointerHandlers* aim = UiBuilder::MakeTouchArea(
        ui, "AimTouchArea",
        UiLayout::At({-270.0f, 265.0f}, {150.0f, 150.0f}, {1.0f, 0.0f}, {0.5f, 0.5f}));
    aim->Object().GetTransform().SetLocalScale({AIM_PAD_SCALE, AIM_PAD_SCALE, 1.0f});
    aim->onPointerDown = [controller](Vec2 p) {
        if (LevelWallBombing* c = controller.Get()) c->AimArea_OnPointerDown(p);
    };
    aim->onDrag = [controller](Vec2 p) {
        if (LevelWallBombing* c = controller.Get()) c->AimArea_OnDrag(p);
    };
    aim->onPointerUp = [controller](Vec2 p) {
        if (LevelWallBombing* c = controller.Get()) c->AimArea_OnPointerUp(p);
    };
    // The keys aim and fire while nothing covers the pad.
    engine::UiFocusNavigator::Current().SetGameSurface(&aim->Object());
    UiBuilder::MakeImage(&aim->Object(), "PadRing", UiLayout::Fill(), engine::colors::WHITE,
                         engine::Sprite::Create(PadTexture()))
        ->raycastTarget = false;
    engine::Image* knob =
        UiBuilder::MakeImage(&aim->Object(), "Knob", UiLayout::At({0, 0}, {40.0f, 40.0f}),
                             {1.0f, 0.82f, 0.3f, 0.95f}, engine::Sprite::Create(DiscTexture()));
    knob->raycastTarget = false;
    knob->Object().AddComponent<AimPadKnob>()->gun = gunArea;
}

}  // namespace

engine::PhysicsWorldDef SmashItPhysicsDef() {
    engine::PhysicsWorldDef def = engine::DefaultPhysicsWorldDef();
    // A pile of hundreds of small cubes is one island, which sleeps only once every cube in
    // it is calm at the same time, and cubes keep tumbling off its slopes for seconds. So a
    // cube counts as calm up to a brisk roll for its size, and a calm pile sleeps after a
    // fifth of a second (a cube that lands on it wakes it again). The linear threshold stays
    // below deactivationTime * g / 2, so a cube thrown up never sleeps at the top of its arc.
    // Light drag takes the endless small slides out of the pile.
    def.linearSleepingThreshold = 0.8f;
    def.angularSleepingThreshold = 8.0f;
    def.deactivationTime = 0.2f;
    def.drag = 0.2f;
    def.angularDrag = 1.5f;
    // The blast: a cube freed inside the exploding sphere overlaps it deeply. Overlaps deeper
    // than the split threshold are pushed apart without gaining speed; only the last part of
    // the way out gives the cube its speed, at most a few units per second. So a hit blows a
    // crater outward instead of hurling cubes across the room.
    def.splitImpulse = true;
    def.splitImpulsePenetrationThreshold = -0.25f;
    return def;
}

void ApplySmashItLayerCollisions() {
    using engine::Physics;
    constexpr int DEFAULT = engine::Layers::DEFAULT;
    constexpr int WALL = LevelWallBombing::WALL_CUBE_LAYER;
    constexpr int FALLING = LevelWallBombing::FALLING_CUBE_LAYER;
    constexpr int BALL = LevelWallBombing::BALL_LAYER;
    constexpr int EXPLOSION = LevelWallBombing::EXPLOSION_LAYER;
    engine::Layers::Define(WALL, "WallCube");
    engine::Layers::Define(FALLING, "FallingCube");
    engine::Layers::Define(BALL, "Ball");
    engine::Layers::Define(EXPLOSION, "Explosion");
    Physics::ResetLayerCollisions();
    // Fallen cubes are out of the game: balls fly through them and the blast ignores them.
    Physics::IgnoreLayerCollision(FALLING, BALL);
    Physics::IgnoreLayerCollision(FALLING, EXPLOSION);
    Physics::IgnoreLayerCollision(BALL, BALL);
    Physics::IgnoreLayerCollision(BALL, EXPLOSION);
    Physics::IgnoreLayerCollision(EXPLOSION, EXPLOSION);
    Physics::IgnoreLayerCollision(EXPLOSION, DEFAULT);
}

void PaintSmashItArt() {
    WallPicture();
    for (auto paint : {&DiscTexture, &BallIconTexture, &PadTexture, &PillTexture,
                       &TargetRingTexture, &GroundTexture, &NightTexture, &BackdropTexture}) {
        paint();
    }
}

void BuildSmashItScene(engine::Scene& scene) {
    ApplySmashItLayerCollisions();
    scene.GetSystem<engine::PhysicsWorld>().Configure(SmashItPhysicsDef());

    MakeCameraAndLights();
    MakeGroundAndBackdrop();

    SceneObject* level = engine::CreateObject("LevelWallBombing");
    MakeGun(level);
    MakeStandArea(level, WallPicture());
    SceneObject* pivots = engine::CreateObject("Pivots", level);
    MakeCubeTemplate(pivots);
    MakeBallTemplate(pivots);

    auto* controller = level->AddComponent<LevelWallBombing>();
    controller->raycastLayer =
        (1u << engine::Layers::DEFAULT) | (1u << LevelWallBombing::WALL_CUBE_LAYER);
    MakeCanvas(controller, engine::FindActiveObject("GunArea"));

    Sounds::CreateSceneObjects();
}
