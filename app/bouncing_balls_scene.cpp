/*
 * Builds a box from a floor and two side walls in front of one camera and drops balls into it.
 * BuildBouncingBallsScene makes the fixed objects and hands the counter label to a BallDropper,
 * which runs the play from then on. Its OnStart drops the first balls and installs a pointer
 * handler; each press then goes through DropAtScreenPoint to DropBall, which makes the ball and
 * rewrites the label.
 */
#include "app/bouncing_balls_scene.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_view.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_pointer_router.h"

namespace {

constexpr float BOX_HALF_WIDTH = 4.0f;
constexpr float BOX_HEIGHT = 12.0f;
// Used twice: the camera stands this far from the plane z = 0, and DropAtScreenPoint passes the
// same number as the depth of the tap, so that the world point falls in the plane of the balls.
constexpr float CAMERA_DISTANCE = 16.0f;
constexpr int START_BALLS = 6;

const engine::Color BALL_COLORS[] = {
    {0.95f, 0.33f, 0.30f, 1.0f}, {0.99f, 0.75f, 0.20f, 1.0f}, {0.30f, 0.80f, 0.45f, 1.0f},
    {0.25f, 0.60f, 0.95f, 1.0f}, {0.70f, 0.45f, 0.95f, 1.0f}};

// Drops balls and keeps the counter label up to date.
class BallDropper : public engine::ComponentOf<BallDropper> {
public:
    void OnStart() override {
        for (int i = 0; i < START_BALLS; ++i) {
            // The six balls start at heights 11, 10 and so on down to 6. The margin of 0.6 is a
            // little more than half the largest scale that DropBall picks (1.1 / 2 = 0.55).
            DropBall(engine::Random::Range(-BOX_HALF_WIDTH + 0.6f, BOX_HALF_WIDTH - 0.6f),
                     BOX_HEIGHT - 1.0f - static_cast<float>(i));
        }
        engine::UiPointerRouter::Current().SetFallbackHandler([this](const engine::PointerEvent& e) {
            if (e.kind == engine::PointerEvent::Kind::DOWN) DropAtScreenPoint(e.position);
        });
    }

    void DropAtScreenPoint(engine::Vec2 screen) {
        engine::Camera* camera = engine::Camera::Main();
        if (!camera) return;
        const engine::Vec3 world = camera->ScreenToWorldPoint({screen.x, screen.y, CAMERA_DISTANCE});
        // Only the x of the tap counts: the ball starts at height 11 whatever the y, and a tap
        // beside the box is moved in to -3.4 or 3.4.
        DropBall(glm::clamp(world.x, -BOX_HALF_WIDTH + 0.6f, BOX_HALF_WIDTH - 0.6f),
                 BOX_HEIGHT - 1.0f);
    }

    engine::Label* counter = nullptr;

private:
    void DropBall(float x, float y) {
        engine::SceneObject* ball = engine::CreateObject("Ball" + std::to_string(++balls_));
        ball->GetTransform().SetPosition({x, y, 0.0f});
        // One random number serves all three axes, which keeps the ball round.
        ball->GetTransform().SetLocalScale(engine::Vec3(engine::Random::Range(0.6f, 1.1f)));
        // The 5 is the length of BALL_COLORS and must follow it. The count has already gone up, so
        // the first ball takes index 1 and the fifth wraps to index 0.
        ball->AddComponent<engine::MeshView>(engine::MeshView::Shape::SPHERE,
                                             BALL_COLORS[balls_ % 5]);
        auto* collider = ball->AddComponent<engine::Collider>(engine::Collider::Shape::SPHERE);
        collider->bounciness = 0.8f;
        auto* body = ball->AddComponent<engine::RigidBody>();
        // The box has no front or back, so this is what keeps the balls in the plane z = 0.
        body->SetConstraints(engine::RigidBody::FREEZE_POSITION_Z);
        body->SetVelocity({engine::Random::Range(-2.0f, 2.0f), 0.0f, 0.0f});
        if (counter) counter->text = "Balls: " + std::to_string(balls_);
    }

    int balls_ = 0;
};

void MakeWall(const std::string& name, engine::Vec3 position, engine::Vec3 size,
              engine::Color color) {
    engine::SceneObject* wall = engine::CreateObject(name);
    wall->GetTransform().SetPosition(position);
    wall->GetTransform().SetLocalScale(size);
    wall->AddComponent<engine::MeshView>(engine::MeshView::Shape::CUBE, color);
    wall->AddComponent<engine::Collider>(engine::Collider::Shape::BOX)->bounciness = 0.6f;
}

}  // namespace

void BuildBouncingBallsScene(engine::Scene&) {
    engine::SceneObject* cameraObject = engine::CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->GetTransform().SetPosition({0.0f, BOX_HEIGHT / 2.0f, -CAMERA_DISTANCE});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->backgroundColor = {0.12f, 0.14f, 0.22f, 1.0f};

    engine::SceneObject* light = engine::CreateObject("Light");
    light->GetTransform().SetEulerAngles({50.0f, -30.0f, 0.0f});
    light->AddComponent<engine::Light>();

    const engine::Color wallColor{0.55f, 0.60f, 0.70f, 1.0f};
    // The floor is centred half its thickness below 0, which puts its top at y = 0. Its width of 2
    // * 4 + 1 = 9 also reaches under both side walls, each 0.5 wide.
    MakeWall("Floor", {0.0f, -0.25f, 0.0f}, {2 * BOX_HALF_WIDTH + 1.0f, 0.5f, 2.0f}, wallColor);
    MakeWall("WallLeft", {-BOX_HALF_WIDTH - 0.25f, BOX_HEIGHT / 2, 0.0f}, {0.5f, BOX_HEIGHT, 2.0f},
             wallColor);
    MakeWall("WallRight", {BOX_HALF_WIDTH + 0.25f, BOX_HEIGHT / 2, 0.0f}, {0.5f, BOX_HEIGHT, 2.0f},
             wallColor);

    engine::Canvas* canvas = engine::UiBuilder::MakeCanvas();
    engine::Label* counter = engine::UiBuilder::MakeLabel(
        &canvas->Object(), "Counter", engine::UiLayout::At({0, -80}, {800, 100}, {0.5f, 1.0f}),
        "Balls: 0", 64.0f, engine::colors::WHITE);

    engine::SceneObject* main = engine::CreateObject("Main");
    main->AddComponent<BallDropper>()->counter = counter;
}
