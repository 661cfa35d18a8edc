// Layout (world units; x right, y up, z from the player toward the back): the board is 5.5
// wide between the side borders; the front border lies behind the shooter at z = 0, the
// warning line at z = 2.2 and the back line, where the pillars start, at z = 9.5. The camera
// hangs above the board's middle on the camera mover, which the perspective slider tilts from
// straight down (0) toward the player (1, 50 degrees).
#include "pillars/pillar_scene.h"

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
#include "engine/render/line_view.h"
#include "engine/render/mesh_view.h"
#include "engine/render/sprite.h"
#include "engine/render/text_view.h"
#include "engine/render/trail_view.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_focus_navigator.h"
#include "engine/ui/ui_rect.h"
#include "foundation/sounds.h"
#include "foundation/utils.h"
#include "pillars/beam.h"
#include "pillars/confetti.h"
#include "pillars/dialog_ball_setup.h"
#include "pillars/dialog_diamonds.h"
#include "pillars/dialog_level_completed.h"
#include "pillars/face_camera.h"
#include "pillars/falling_ball.h"
#include "pillars/front_border.h"
#include "pillars/hitting_ball.h"
#include "pillars/main.h"
#include "pillars/pillar.h"
#include "pillars/pillar_art.h"
#include "pillars/pillar_cube.h"
#include "pillars/pillar_menu_dialogs.h"
#include "pillars/pillar_ui.h"
#include "shell/dialog_msg_box_ui.h"

using engine::Color;
using engine::MeshView;
using engine::SceneObject;
using engine::UiBuilder;
using engine::UiLayout;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float BOARD_WIDTH = 5.5f;
constexpr float BACKLINE_Z = 9.5f;
constexpr float WARNING_Z = 2.2f;
constexpr float FRONT_Z = 0.0f;
// Inner face of the back border, 0.25 behind the line where the pillars start. Floor and side
// borders take their length from BACK_Z - FRONT_Z = 9.75.
constexpr float BACK_Z = 9.75f;
constexpr float BORDER_HEIGHT = 0.6f;
// Thick enough that no ball passes through between two fixed steps.
constexpr float BORDER_THICKNESS = 0.8f;
// Inside the danger zone, which runs from z = 0 to 2.2. The beam, the ball template and the
// loaded-ball counter are placed from this point, so moving it moves them too; the pending counter
// and the batch indicators have positions of their own.
constexpr Vec3 SHOOTER_POSITION{0.0f, 0.0f, 0.75f};
// The point the camera swings round. The camera is a child hanging CAMERA_HEIGHT above it, so
// turning the mover carries the camera along an arc of radius 10.6 and keeps it aimed at this
// point.
constexpr Vec3 CAMERA_PIVOT{0.0f, 0.0f, 4.3f};
constexpr float CAMERA_HEIGHT = 10.6f;

const Color BORDER_COLOR{0.20f, 0.24f, 0.42f, 1.0f};
const Color NEON{0.35f, 0.95f, 1.0f, 1.0f};

// Makes a text that stands in the 3D world and not on the canvas. FaceCamera is added to each one
// because the camera tilts during play, and the sorting order of 20 is higher than the beam's 5.
SceneObject* MakeText(const std::string& name, SceneObject* parent, const std::string& text,
                      float size, Vec3 localPosition, Color color = engine::colors::WHITE) {
    SceneObject* object = engine::CreateObject(name, parent);
    object->GetTransform().SetLocalPosition(localPosition);
    auto* view = object->AddComponent<engine::TextView>(text, size, color);
    view->bold = true;
    view->sortingOrder = 20;
    object->AddComponent<FaceCamera>();
    return object;
}

// ---- The 3D board ----

void MakeCameraAndLights() {
    SceneObject* mover = engine::CreateObject("CameraMover");
    mover->GetTransform().SetPosition(CAMERA_PIVOT);
    SceneObject* cameraObject = engine::CreateObject("Main Camera", mover);
    cameraObject->SetTag("MainCamera");
    cameraObject->GetTransform().SetLocalPosition({0.0f, CAMERA_HEIGHT, 0.0f});
    // A quarter turn about x points the camera straight down at the pivot; the tilt comes from the
    // mover alone, so this local angle can stay fixed.
    cameraObject->GetTransform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->fieldOfView = 58.0f;
    camera->backgroundColor = {0.03f, 0.03f, 0.10f, 1.0f};

    SceneObject* lights = engine::CreateObject("Lights");
    SceneObject* key = engine::Light::AddDirectional(
        lights, "DirectionalLight", {55.0f, 35.0f, 0.0f}, {1.0f, 0.95f, 0.88f, 1.0f}, 0.8f);
    SceneObject* fill = engine::Light::AddDirectional(
        lights, "DirectionalLight2", {35.0f, -130.0f, 0.0f}, {0.6f, 0.7f, 1.0f, 1.0f}, 0.35f);
    // Both lights are left off, so the scene as built gets no light from them until something
    // activates them. The parts with lit = false do not depend on them.
    key->SetActive(false);
    fill->SetActive(false);
}

// Makes a solid wall of the board. Friction 0 and bounciness 1 match the values on the ball
// template, so that a bounce turns a ball without slowing it. The object is returned so that the
// caller can add behaviour, as the front border does.
SceneObject* MakeBorder(SceneObject* parent, const std::string& name, Vec3 position, Vec3 size) {
    SceneObject* border =
        MeshView::AddObject(name, parent, MeshView::Shape::CUBE, BORDER_COLOR, position, size);
    border->SetLayer(PillarLayers::BOARD);
    auto* collider = border->AddComponent<engine::Collider>(engine::Collider::Shape::BOX);
    collider->friction = 0.0f;
    collider->bounciness = 1.0f;
    return border;
}

// A glowing rail on a border, at the height of the balls' centres.
void MakeBeamWall(SceneObject* board, const std::string& side, const std::string& name,
                  Vec3 position, Vec3 size) {
    // The holder carries the name of the side and the rail hangs below it. The rail is for the eye
    // alone: it gets no collider, and the balls bounce off the border behind it.
    SceneObject* holder = engine::CreateObject(side, board);
    SceneObject* rail =
        MeshView::AddObject(name, holder, MeshView::Shape::CUBE, NEON, position, size);
    // Unlit, so that the rail keeps its full neon colour whatever the lights do.
    rail->GetComponent<MeshView>()->lit = false;
}

// Builds everything fixed on the board: floor, borders, rails, warning marks and ball counters.
// The "Board" object stays at the origin, so the positions given to its children are also world
// positions.
void MakeBoard() {
    SceneObject* board = engine::CreateObject("Board");
    const float length = BACK_Z - FRONT_Z;
    const float middleZ = (BACK_Z + FRONT_Z) / 2;

    // The floor the balls roll on; named "C" so that touching it never turns a ball.
    SceneObject* floor =
        MeshView::AddObject("C", board, MeshView::Shape::CUBE, engine::colors::WHITE,
                            {0.0f, -0.25f, middleZ}, {BOARD_WIDTH, 0.5f, length});
    // The slab is 0.5 thick with its centre at y = -0.25, which puts its top at y = 0. The heights
    // of balls, lines and shooter are all measured from there.
    floor->SetLayer(PillarLayers::BOARD);
    auto* floorView = floor->GetComponent<MeshView>();
    floorView->texture = PillarArt::Floor();
    // One tile of the texture covers 2 by 2 world units: 5.5 / 2 = 2.75 repeats across and 9.75 /
    // 2 = 4.875 along, so the pattern stays square if the board changes size.
    floorView->uvRect = {0.0f, 0.0f, BOARD_WIDTH / 2, length / 2};
    auto* floorCollider = floor->AddComponent<engine::Collider>(engine::Collider::Shape::BOX);
    // Without friction the floor cannot brake a ball that slides over it.
    floorCollider->friction = 0.0f;

    SceneObject* borders = engine::CreateObject("Borders", board);
    // Centre of a side border: 2.75 + 0.4 = 3.15, so that its inner face, not its middle, lies on
    // the edge of the floor. A thicker border grows outward and leaves the playing width as it is.
    const float half = BOARD_WIDTH / 2 + BORDER_THICKNESS / 2;
    // The sides run one border thickness past each end, 9.75 + 1.6 = 11.35, and so overlap the
    // ends of the front and back borders. That closes the corners, where a ball could otherwise
    // slip out.
    const float sideLength = length + 2 * BORDER_THICKNESS;
    // The centre is moved out by half the thickness, to z = -0.4, so that the face toward the play
    // lies exactly at FRONT_Z. This is the one border with a component of its own, FrontBorder.
    MakeBorder(borders, "Front", {0.0f, BORDER_HEIGHT / 2, FRONT_Z - BORDER_THICKNESS / 2},
               {BOARD_WIDTH, BORDER_HEIGHT, BORDER_THICKNESS})
        ->AddComponent<FrontBorder>();
    MakeBorder(borders, "Back", {0.0f, BORDER_HEIGHT / 2, BACK_Z + BORDER_THICKNESS / 2},
               {BOARD_WIDTH, BORDER_HEIGHT, BORDER_THICKNESS});
    MakeBorder(borders, "Left", {-half, BORDER_HEIGHT / 2, middleZ},
               {BORDER_THICKNESS, BORDER_HEIGHT, sideLength});
    MakeBorder(borders, "Right", {half, BORDER_HEIGHT / 2, middleZ},
               {BORDER_THICKNESS, BORDER_HEIGHT, sideLength});

    // The rail is 0.04 wide and its centre lies 0.02 inside the edge, so it touches the border's
    // inner face without sinking into it. The other two rails are set off by the same 0.02.
    MakeBeamWall(board, "LeftSide", "BeamWallLeftSide", {-BOARD_WIDTH / 2 + 0.02f, 0.15f, middleZ},
                 {0.04f, 0.04f, length});
    MakeBeamWall(board, "RightSide", "BeamWallRightSide", {BOARD_WIDTH / 2 - 0.02f, 0.15f, middleZ},
                 {0.04f, 0.04f, length});
    MakeBeamWall(board, "BackSide", "BeamWallBackSide", {0.0f, 0.15f, BACK_Z - 0.02f},
                 {BOARD_WIDTH, 0.04f, 0.04f});

    // Starts hidden, unlike the zone below. It reaches up to y = 0.02 and the zone only to 0.01,
    // so where they overlap near z = 2.2 the line lies on top and the two faces do not flicker.
    SceneObject* warning =
        MeshView::AddObject("WarningLine", board, MeshView::Shape::CUBE, {1.0f, 0.25f, 0.3f, 0.85f},
                            {0.0f, 0.01f, WARNING_Z}, {BOARD_WIDTH, 0.02f, 0.1f});
    warning->GetComponent<MeshView>()->lit = false;
    warning->SetActive(false);
    // The danger zone in front of the warning line, faintly marked all the time.
    SceneObject* zone = MeshView::AddObject(
        "DangerZone", board, MeshView::Shape::CUBE, {1.0f, 0.2f, 0.3f, 0.10f},
        {0.0f, 0.005f, (WARNING_Z + FRONT_Z) / 2}, {BOARD_WIDTH, 0.01f, WARNING_Z - FRONT_Z});
    // Unlit like the warning line, so that the faint tint does not change with the lights.
    zone->GetComponent<MeshView>()->lit = false;

    // Loaded balls by the shooter, pending ones and the batch indicators beside it.
    MakeText("TextArea", engine::CreateObject("CanvasBallsSubCounter", board), "0", 0.42f,
             {SHOOTER_POSITION.x, 0.6f, SHOOTER_POSITION.z + 0.55f}, {1.0f, 0.92f, 0.4f, 1.0f});
    // The pending count and the six indicators share this parent, so they can be found, moved or
    // hidden together.
    SceneObject* total = engine::CreateObject("TotalBalls", board);
    MakeText("TextArea", engine::CreateObject("CanvasTotalBalls", total), "(0)", 0.3f,
             {1.2f, 0.62f, 0.45f}, {0.8f, 0.85f, 1.0f, 1.0f});
    // A row to the right of the shooter, from x = 0.58 to 0.58 + 0.25 * 5 = 1.83. Spheres of 0.18
    // at steps of 0.25 leave a gap of 0.07. The names count from 1.
    for (int i = 1; i <= 6; ++i) {
        SceneObject* indicator = MeshView::AddObject(
            "ShootingBall" + std::to_string(i), total, MeshView::Shape::SPHERE,
            {1.0f, 0.85f, 0.35f, 1.0f}, {0.58f + 0.25f * static_cast<float>(i - 1), 0.12f, 0.45f},
            Vec3(0.18f));
        // Effects collide with nothing under ApplyPillarLayerCollisions, so the indicators cannot
        // get in the way of a ball.
        indicator->SetLayer(PillarLayers::EFFECTS);
    }
}

// Marks the line where the pillars start. It is a root object, not a child of "Board", so a lookup
// by path has to start at "PillarsBackline" itself. It has no collider and balls pass over it.
void MakeBackline() {
    SceneObject* backline = MeshView::AddObject(
        "PillarsBackline", nullptr, MeshView::Shape::CUBE, {0.5f, 0.55f, 1.0f, 0.5f},
        {0.0f, 0.01f, BACKLINE_Z}, {BOARD_WIDTH, 0.02f, 0.04f});
    backline->GetComponent<MeshView>()->lit = false;
}

// Builds the shooter's model and, as a separate root object, the aiming beam. Beam gets its
// references here: the muzzle to cast from, the line to draw and the layers that can stop it.
void MakeShooter() {
    SceneObject* shooter = engine::CreateObject("Shooter");
    shooter->GetTransform().SetPosition(SHOOTER_POSITION);
    MeshView::AddObject("Base", shooter, MeshView::Shape::CYLINDER, {0.3f, 0.33f, 0.5f, 1.0f},
                        {0.0f, 0.06f, 0.0f}, {0.7f, 0.06f, 0.7f});
    MeshView::AddObject("Dome", shooter, MeshView::Shape::SPHERE, {0.95f, 0.55f, 0.25f, 1.0f},
                        {0.0f, 0.12f, 0.0f}, {0.42f, 0.3f, 0.42f});
    SceneObject* barrel = MeshView::AddObject("Barrel", shooter, MeshView::Shape::CYLINDER,
                                              {0.85f, 0.88f, 0.95f, 1.0f}, {0.0f, 0.15f, 0.3f},
                                              {0.14f, 0.22f, 0.14f});
    // A cylinder stands along y; a quarter turn about x lays it along z, pointing up the board.
    barrel->GetTransform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    SceneObject* muzzle = engine::CreateObject("Muzzle", shooter);
    // On the shooter's own axis and 0.15 above the floor, the same height as the ball template. A
    // ray from here therefore runs at the height at which the balls travel.
    muzzle->GetTransform().SetLocalPosition({0.0f, 0.15f, 0.0f});

    SceneObject* beamObject = engine::CreateObject("Beam");
    // The beam is not a child of the shooter, so its position is set to match: the shooter's x and
    // z, at floor level. If the shooter is placed elsewhere, this has to follow.
    beamObject->GetTransform().SetPosition({SHOOTER_POSITION.x, 0.0f, SHOOTER_POSITION.z});
    auto* line = beamObject->AddComponent<engine::LineView>();
    // The points of the line are taken relative to the beam object, so they start from the
    // shooter's place and turn with the object.
    line->useWorldSpace = false;
    line->startWidth = 0.07f;
    line->endWidth = 0.03f;
    line->startColor = {0.6f, 1.0f, 1.0f, 0.95f};
    line->endColor = {0.4f, 0.8f, 1.0f, 0.25f};
    line->sortingOrder = 5;
    auto* beam = beamObject->AddComponent<Beam>();
    beam->raycast = muzzle;
    beam->line = line;
    // One bit per layer: the ray sees cubes and the board's solid parts. Balls in flight and
    // falling balls are left out, or they would cut the beam short while passing through it.
    beam->layer = (1u << PillarLayers::CUBE) | (1u << PillarLayers::BOARD);
}

// ---- Templates ----

SceneObject* MakeBallLook(SceneObject* parent, const std::string& name, Color color,
                          Color trailColor) {
    // The look is nested as ball, "Model", "Mesh". The mesh has size 1, so the scale of the
    // outermost object is the ball's diameter, and the mesh can be changed below "Model" without
    // touching the trail or any physics on the root.
    SceneObject* ball = engine::CreateObject(name, parent);
    SceneObject* holder = engine::CreateObject("Model", ball);
    MeshView::AddObject("Mesh", holder, MeshView::Shape::SPHERE, color, Vec3(0.0f), Vec3(1.0f));
    auto* trail = ball->AddComponent<engine::TrailView>();
    trail->startColor = trailColor;
    // The same colour with alpha 0, so that the tail fades out without shifting in hue.
    trail->endColor = {trailColor.r, trailColor.g, trailColor.b, 0.0f};
    trail->endWidth = 0.0f;
    trail->minVertexDistance = 0.04f;
    return ball;
}

// One choice of ball. The id goes into two names, "Ball3001" for the 3D template and "Ball-3001"
// for the preview in the ball dialog, so the two must be looked up with the matching form.
struct BallLook {
    const char* id;
    Color color;
    Color trail;
};
// Adding a row adds both a 3D template and a preview, as both builders loop over this table. The
// first row also colours the shooting ball template.
const BallLook BALL_LOOKS[] = {
    {"3001", {1.0f, 0.95f, 0.85f, 1.0f}, {1.0f, 0.75f, 0.35f, 0.9f}},
    {"3002", {0.45f, 0.95f, 1.0f, 1.0f}, {0.3f, 0.7f, 1.0f, 0.9f}},
    {"3003", {1.0f, 0.45f, 0.75f, 1.0f}, {1.0f, 0.35f, 0.6f, 0.9f}},
};

// Builds two kinds of template. Those under "Balls3D/BallsPro" are looks without any physics, one
// for each row of BALL_LOOKS; "ShootingBallPro" is the ball that is really shot, with collider,
// body and HittingBall.
void MakeBallTemplates(SceneObject* models) {
    SceneObject* balls = engine::CreateObject("Balls", models);
    SceneObject* looks = engine::CreateObject("BallsPro", engine::CreateObject("Balls3D", balls));
    for (const BallLook& look : BALL_LOOKS) {
        MakeBallLook(looks, std::string("Ball") + look.id, look.color, look.trail)
            ->SetActive(false);
    }
    SceneObject* shootingModels = engine::CreateObject("ShootingBallModels", balls);
    SceneObject* ball =
        MakeBallLook(shootingModels, "ShootingBallPro", BALL_LOOKS[0].color, BALL_LOOKS[0].trail);
    ball->SetLayer(PillarLayers::BALL);
    // At y = 0.15, half the diameter of 0.3, the ball just touches the floor. It starts 0.3 in
    // front of the shooter's centre, at z = 1.05.
    ball->GetTransform().SetPosition({SHOOTER_POSITION.x, 0.15f, SHOOTER_POSITION.z + 0.3f});
    ball->GetTransform().SetLocalScale(Vec3(0.3f));
    auto* collider = ball->AddComponent<engine::Collider>(engine::Collider::Shape::SPHERE);
    collider->friction = 0.0f;
    collider->bounciness = 1.0f;
    auto* body = ball->AddComponent<engine::RigidBody>();
    // No gravity and no drag: once shot, a ball has nothing to slow it between bounces.
    body->SetUseGravity(false);
    body->SetDrag(0.0f);
    body->SetAngularDrag(0.0f);
    // The height is frozen, so a hit on the edge of a cube cannot lift the ball over a pillar or
    // push it into the floor. With rotation frozen too, no motion is lost to spin.
    body->SetConstraints(engine::RigidBody::FREEZE_POSITION_Y | engine::RigidBody::FREEZE_ROTATION);
    // With both thresholds at 0 the body is not put to sleep for moving slowly, which would leave
    // a ball standing still on the board.
    body->SetSleepingThresholds(0.0f, 0.0f);
    // Swept: a ball moves 0.4 a step, and one that only overlapped a cube after it had sunk
    // deep into it would glance off sideways (the contact normal of a deep overlap points out
    // of the nearest face) and run through the pillar.
    body->SetContinuousCollision(true);
    ball->AddComponent<HittingBall>();
    // A template must stay off, or it would take part in the game itself. A copy of it needs to be
    // switched on.
    ball->SetActive(false);
}

// Builds the templates for the pillars and for the effects round them: cube, pillar, explosion,
// falling ball and the text for added balls. All are left inactive under models.
void MakePillarTemplates(SceneObject* models) {
    // Size 1 in each direction, so the scale given to a copy is its size.
    SceneObject* cube = MeshView::AddObject("Cube", models, MeshView::Shape::CUBE,
                                            engine::colors::WHITE, Vec3(0.0f), Vec3(1.0f));
    cube->SetLayer(PillarLayers::CUBE);
    auto* collider = cube->AddComponent<engine::Collider>(engine::Collider::Shape::BOX);
    // The same values as on the borders, so a ball leaves a cube as fast as it came.
    collider->friction = 0.0f;
    collider->bounciness = 1.0f;
    cube->AddComponent<PillarCube>();
    cube->SetActive(false);

    SceneObject* pillar = engine::CreateObject("Pillar", models);
    pillar->AddComponent<Pillar>();
    // "Elements" and the four sides under "Walls" are empty holders. The names are what ties them
    // to the code that fills them, so they must not change on one side alone.
    engine::CreateObject("Elements", pillar);
    SceneObject* walls = engine::CreateObject("Walls", pillar);
    for (const char* side : {"Back", "Front", "Left", "Right"}) engine::CreateObject(side, walls);
    MakeText("Counter", pillar, "0", 1.0f, Vec3(0.0f));
    pillar->SetActive(false);

    SceneObject* explode = engine::CreateObject("Explode", models);
    explode->SetLayer(PillarLayers::EFFECTS);
    SceneObject* burstObject = engine::CreateObject("Burst", explode);
    auto* burst = burstObject->AddComponent<engine::ParticleEmitter>();
    burst->loop = false;
    burst->duration = 0.6f;
    // With a rate of 0 there is no steady stream: the one burst of 16 at time 0 is the whole
    // explosion, and loop = false keeps it from repeating.
    burst->rate = 0.0f;
    burst->bursts = {{0.0f, 16}};
    burst->startLifetime = 0.45f;
    burst->lifetimeSpread = 0.2f;
    burst->startSpeed = 3.0f;
    burst->speedSpread = 1.5f;
    burst->startSize = 0.16f;
    burst->sizeSpread = 0.06f;
    burst->endSizeFactor = 0.2f;
    burst->direction = {0.0f, 1.0f, 0.0f};
    burst->coneAngle = 80.0f;
    burst->gravityFactor = 1.2f;
    // Particles already in flight stay on their own paths in the world, even if the burst object
    // is moved or turned afterwards.
    burst->simulationSpace = engine::ParticleEmitter::Space::WORLD;
    explode->SetActive(false);

    SceneObject* falling = MeshView::AddObject("FallingBall", models, MeshView::Shape::SPHERE,
                                               {1.0f, 0.45f, 0.35f, 1.0f}, Vec3(0.0f), Vec3(0.4f));
    // This layer collides with cubes alone, so a falling ball drops through the floor and past the
    // borders and the shot balls.
    falling->SetLayer(PillarLayers::FALLING);
    falling->AddComponent<engine::Collider>(engine::Collider::Shape::SPHERE);
    // Swept like the shot balls, so that a fast fall cannot carry it through a cube between two
    // steps. Gravity is not switched off here, as it is for them.
    falling->AddComponent<engine::RigidBody>()->SetContinuousCollision(true);
    falling->AddComponent<FallingBall>();
    auto* fallTrail = falling->AddComponent<engine::TrailView>();
    fallTrail->time = 0.25f;
    fallTrail->startWidth = 0.3f;
    fallTrail->startColor = {1.0f, 0.6f, 0.3f, 0.8f};
    falling->SetActive(false);

    SceneObject* added = engine::CreateObject("UserAddedBallsAnim", models);
    // Over the board just ahead of the shooter: z = 0.75 + 1.2 = 1.95, one unit up. The text below
    // sits at the centre of this object, so moving the object moves the text.
    added->GetTransform().SetLocalPosition({SHOOTER_POSITION.x, 1.0f, SHOOTER_POSITION.z + 1.2f});
    MakeText("TextArea", engine::CreateObject("CanvasUserAddedAnimCounter", added), "+0", 0.6f,
             Vec3(0.0f), {0.5f, 1.0f, 0.6f, 1.0f});
    added->SetActive(false);
}

// ---- The canvas ----

void MakeTopBar(SceneObject* root) {
    // Anchored to both top corners, so it spans any screen width. It is 150 high and its centre
    // lies 75 below the top edge, which puts it flush with the edge.
    engine::Image* bar = UiBuilder::MakeImage(
        root, "TopBar",
        UiLayout::Between({0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 150.0f}, {0.0f, -75.0f}),
        {0.03f, 0.03f, 0.12f, 0.7f});
    // The bar is just a backdrop and must not catch touches.
    bar->raycastTarget = false;

    SceneObject* level =
        &UiBuilder::MakePanel(root, "PanelLevel",
                              UiLayout::At({24.0f, -20.0f}, {520.0f, 110.0f}, {0, 1}))
             ->Object();
    // The caption is empty because the level text is a separate label, made next with the same
    // place and size, so that it can be found as "Text" under "PanelLevel".
    engine::Button* levels =
        PillarUi::MakeCardButton(level, "ButtonLevels", UiLayout::At({0, 0}, {290, 110}, {0, 0.5f}),
                                 "", PillarUi::BUTTON, PillarUi::OnMain(&Main::OnClick_Levels));
    (void)levels;
    engine::Label* text =
        UiBuilder::MakeLabel(level, "Text", UiLayout::At({0, 0}, {290, 110}, {0, 0.5f}), "LEVEL 1",
                             50.0f, engine::colors::WHITE);
    text->bold = true;
    // Starts at 310, which leaves 20 after the level button of 290.
    PillarUi::MakeCardButton(level, "Retry", UiLayout::At({310, 0}, {180, 110}, {0, 0.5f}), "Retry",
                             {0.75f, 0.3f, 0.4f, 1.0f}, PillarUi::OnMain(&Main::RetryLevel), 40.0f);

    // Measured from the right edge, the options button takes 24 + 120 = 144, so at 170 this panel
    // keeps a gap of 26 to it.
    SceneObject* diamonds =
        &UiBuilder::MakeImage(root, "PanelUserDiamonds",
                              UiLayout::At({-170.0f, -20.0f}, {250.0f, 110.0f}, {1, 1}),
                              {0.1f, 0.1f, 0.3f, 0.9f}, engine::Sprite::Create(PillarArt::Card()))
             ->Object();
    PillarUi::MakeIcon(diamonds, "Icon", UiLayout::At({12, 0}, {80, 80}, {0, 0.5f}),
                       PillarArt::Diamond());
    // The left margin of 96 clears the icon, which ends at 12 + 80 = 92. Aligned left, the number
    // grows away from the icon.
    engine::Label* count =
        UiBuilder::MakeLabel(diamonds, "Text", UiLayout::Fill(96, 0, 10, 0), "100", 52.0f,
                             engine::colors::WHITE, engine::TextAlignment::MIDDLE_LEFT);
    count->bold = true;

    engine::Button* options = PillarUi::MakeCardButton(
        root, "ButtonOptions", UiLayout::At({-24.0f, -20.0f}, {120.0f, 110.0f}, {1, 1}), "",
        PillarUi::BUTTON, PillarUi::OnMain(&Main::OpenSettingsDialog));
    PillarUi::MakeIcon(&options->Object(), "Icon", UiLayout::Fill(14, 10, 14, 10),
                       PillarArt::Gear());
}

// Makes the column of tools at the right edge from one table. Each row gives the object's name,
// its caption, its icon and the Main method that a press calls.
void MakeToolButtons(SceneObject* root) {
    struct Tool {
        const char* name;
        const char* caption;
        std::shared_ptr<engine::Texture> icon;
        void (Main::*handler)();
    };
    // The names appear again as the icon names under "PanelTools" in MakeDiamondsDialog. A new or
    // renamed tool has to be changed in both places.
    const Tool tools[] = {
        {"ButtonBombRows", "Bomb", PillarArt::Bomb(), &Main::BombRows},
        {"ButtonDropBalls", "Drop", PillarArt::Drop(), &Main::DropBalls},
        {"ButtonAddBalls", "+Balls", PillarArt::Plus(), &Main::AddBalls},
        {"ButtonPushUp", "Push", PillarArt::ArrowUp(), &Main::PushPillarsUp},
    };
    // Counted from the bottom of the screen, so the first row of the table is the lowest button.
    // The four sit at 360, 620, 880 and 1140.
    float y = 360.0f;
    for (const Tool& tool : tools) {
        engine::Button* button = PillarUi::MakeCardButton(
            root, tool.name, UiLayout::At({-20.0f, y}, {150.0f, 170.0f}, {1.0f, 0.0f}), "",
            {0.16f, 0.18f, 0.42f, 0.92f}, PillarUi::OnMain(tool.handler));
        SceneObject* b = &button->Object();
        PillarUi::MakeIcon(b, "Icon", UiLayout::At({0, 22}, {92, 92}, {0.5f, 0.5f}), tool.icon);
        engine::Label* caption =
            UiBuilder::MakeLabel(b, "Caption", UiLayout::At({0, -48}, {150, 44}), tool.caption,
                                 34.0f, engine::colors::WHITE);
        caption->bold = true;
        // The price hangs below the button: the button's lower edge is at -85 and the price
        // reaches from -80 to -120. The step of 260 between buttons of 170 leaves the room for it.
        SceneObject* price =
            &UiBuilder::MakePanel(b, "Price", UiLayout::At({0, -100}, {150, 40}))->Object();
        PillarUi::MakeIcon(price, "Diamond", UiLayout::At({-24, 0}, {34, 34}),
                           PillarArt::Diamond());
        UiBuilder::MakeLabel(price, "Text", UiLayout::At({16, 0}, {60, 40}), "10", 32.0f,
                             {0.75f, 0.95f, 1.0f, 1.0f});
        y += 260.0f;
    }
}

void MakeAimingControls(SceneObject* root) {
    // Runs from -1 at the left to 1 at the right and starts at 0, the middle.
    engine::Slider* shooter = PillarUi::StyleSlider(
        UiBuilder::MakeSlider(root, "ShooterSlider",
                              UiLayout::At({0.0f, 100.0f}, {940.0f, 130.0f}, {0.5f, 0.0f}), -1.0f,
                              1.0f, 0.0f),
        {0.35f, 0.85f, 1.0f, 0.35f});
    // Bound to letting go, not to the change of value: moving the slider aims, and the release is
    // what fires.
    shooter->onPointerUp.AddListener(PillarUi::OnMain(&Main::ShooterSliderPointerUp));
    // The keys aim and fire while nothing covers the slider.
    engine::UiFocusNavigator::Current().SetGameSurface(&shooter->Object());
    engine::Label* hint = UiBuilder::MakeLabel(
        root, "AimHint", UiLayout::At({0.0f, 200.0f}, {900.0f, 60.0f}, {0.5f, 0.0f}),
        "Slide to aim, let go to fire (keys: \u2190 \u2192 and Space)", 34.0f,
        {1.0f, 1.0f, 1.0f, 0.75f});
    // The hint's lower edge, at 200, lies inside the slider, which reaches from 100 to 230. If it
    // took touches, it would block that strip of the slider.
    hint->raycastTarget = false;

    // Starts at 1, the full tilt toward the player, although MakeCameraAndLights leaves the camera
    // looking straight down. The two agree only after Handle3DPerspective has run.
    engine::Slider* perspective = PillarUi::StyleSlider(
        UiBuilder::MakeSlider(root, "Perspective",
                              UiLayout::At({110.0f, -175.0f}, {300.0f, 64.0f}, {0.0f, 1.0f}), 0.0f,
                              1.0f, 1.0f),
        {0.9f, 0.6f, 1.0f, 0.9f});
    // The new value is not passed on. Main is looked up at each change because its component does
    // not exist yet while the canvas is built; without it the change is ignored.
    perspective->onValueChanged.AddListener([](float) {
        if (Main* main = Main::FromScene()) main->Handle3DPerspective();
    });
    engine::Label* tilt = UiBuilder::MakeLabel(
        root, "PerspectiveLabel", UiLayout::At({24.0f, -175.0f}, {80.0f, 60.0f}, {0.0f, 1.0f}),
        "3D", 40.0f, {1.0f, 1.0f, 1.0f, 0.8f});
    tilt->raycastTarget = false;

    PillarUi::MakeCardButton(root, "ButtonBallSetup",
                             UiLayout::At({24.0f, -250.0f}, {150.0f, 90.0f}, {0, 1}), "Balls",
                             PillarUi::BUTTON, PillarUi::OnMain(&Main::ToggleBallSetting), 38.0f);
}

// Unlike the other dialogs this is a small panel of 450 by 400 in the lower left with its own card
// image, so much of the board stays in view while size and speed are changed. "X" calls the same
// toggle as the "Balls" button that opens it.
void MakeBallSetupDialog(SceneObject* dialogs) {
    SceneObject* dialog =
        &UiBuilder::MakePanel(dialogs, "DialogBallSetup",
                              UiLayout::At({16.0f, 270.0f}, {450.0f, 400.0f}, {0.0f, 0.0f}))
             ->Object();
    UiBuilder::MakeImage(dialog, "Card", UiLayout::Fill(), PillarUi::PANEL,
                         engine::Sprite::Create(PillarArt::Card()));
    UiBuilder::MakeLabel(dialog, "Title", UiLayout::At({24, -40}, {300, 56}, {0.0f, 1.0f}),
                         "Your balls", 44.0f, engine::colors::WHITE)
        ->bold = true;
    PillarUi::MakeCardButton(
        dialog, "ButtonClose", UiLayout::At({-20, -20}, {80, 80}, {1.0f, 1.0f}), "X",
        {0.75f, 0.3f, 0.4f, 1.0f}, PillarUi::OnMain(&Main::ToggleBallSetting), 40.0f);
    auto* setup = dialog->AddComponent<DialogBallSetup>();
    engine::Ref<DialogBallSetup> ref(setup);
    SceneObject* previews =
        &UiBuilder::MakePanel(dialog, "Balls2D", UiLayout::At({0, 45}, {100, 100}, {0.5f, 0.5f}))
             ->Object();
    SceneObject* pro = &UiBuilder::MakePanel(previews, "BallsPro")->Object();
    // The previews all fill the same square of 100, so a later one covers those before it until
    // some are hidden.
    for (const BallLook& look : BALL_LOOKS) {
        PillarUi::MakeIcon(pro, std::string("Ball-") + look.id, UiLayout::Fill(), PillarArt::Disc(),
                           look.color);
    }
    PillarUi::MakeCardButton(dialog, "ButtonRight", UiLayout::At({-120, 45}, {84, 84}), "<",
                             PillarUi::BUTTON, [ref] {
                                 if (DialogBallSetup* d = ref.Get()) d->OnClick_Right();
                             });
    PillarUi::MakeCardButton(dialog, "ButtonLeft", UiLayout::At({120, 45}, {84, 84}), ">",
                             PillarUi::BUTTON, [ref] {
                                 if (DialogBallSetup* d = ref.Get()) d->OnClick_Left();
                             });
    UiBuilder::MakeLabel(dialog, "SizeLabel", UiLayout::At({-150, -50}, {130, 60}), "Size", 40.0f,
                         engine::colors::WHITE);
    // From 0.5 to 2 with the start at 1, which is a third of the way along and not the middle. The
    // speed slider below runs from 0.5 to 1.5, so there 1 is the middle.
    PillarUi::StyleSlider(
        UiBuilder::MakeSlider(dialog, "BallSize", UiLayout::At({60, -50}, {280, 64}), 0.5f, 2.0f,
                              1.0f,
                              [](float) {
                                  if (Main* main = Main::FromScene())
                                      main->BallSizeSliderValueChanges();
                              }),
        {1.0f, 0.8f, 0.35f, 0.9f});
    UiBuilder::MakeLabel(dialog, "SpeedLabel", UiLayout::At({-150, -140}, {130, 60}), "Speed",
                         40.0f, engine::colors::WHITE);
    PillarUi::StyleSlider(
        UiBuilder::MakeSlider(dialog, "BallSpeed", UiLayout::At({60, -140}, {280, 64}), 0.5f, 1.5f,
                              1.0f,
                              [](float) {
                                  if (Main* main = Main::FromScene())
                                      main->BallSpeedSliderValueChanges();
                              }),
        {0.45f, 0.95f, 0.6f, 0.9f});
    dialog->SetActive(false);
}

// Builds the card shown at the end of a level: a message, three diamond places and the Replay and
// Next buttons. Text and diamonds are only starting values, and the buttons reach
// DialogLevelCompleted through a Ref.
void MakeLevelCompletedDialog(SceneObject* dialogs) {
    SceneObject* dialog =
        PillarUi::MakeDialogCard(dialogs, DialogLevelCompleted::DIALOG_NAME, {860, 900});
    auto* completed = dialog->AddComponent<DialogLevelCompleted>();
    engine::Ref<DialogLevelCompleted> ref(completed);
    SceneObject* message =
        &UiBuilder::MakePanel(dialog, "PanelMsg", UiLayout::At({0, 180}, {800, 400}))->Object();
    SceneObject* textPanel = &UiBuilder::MakePanel(message, "TextPanel")->Object();
    engine::Label* text = UiBuilder::MakeLabel(textPanel, "TextMessage", UiLayout::Fill(),
                                               "LEVEL 1", 64.0f, engine::colors::WHITE);
    text->bold = true;
    SceneObject* diamonds =
        &UiBuilder::MakePanel(dialog, "Diamonds", UiLayout::At({0, -90}, {700, 200}))->Object();
    // Two passes over the same spots at -220, 0 and 220. First come the faint places, which stay
    // visible, then the full diamonds, which start hidden. Being made later, a diamond that is
    // switched on covers its place.
    for (int i = 1; i <= 3; ++i) {
        PillarUi::MakeIcon(
            diamonds, "Place" + std::to_string(i),
            UiLayout::At({-220.0f + 220.0f * static_cast<float>(i - 1), 0}, {170, 170}),
            PillarArt::Diamond(), {1.0f, 1.0f, 1.0f, 0.18f});
    }
    for (int i = 1; i <= 3; ++i) {
        PillarUi::MakeIcon(
            diamonds, "Diamond" + std::to_string(i),
            UiLayout::At({-220.0f + 220.0f * static_cast<float>(i - 1), 0}, {170, 170}),
            PillarArt::Diamond())
            ->Object()
            .SetActive(false);
    }
    SceneObject* buttons =
        &UiBuilder::MakePanel(dialog, "PanelButtons", UiLayout::At({0, -340}, {800, 140}))
             ->Object();
    PillarUi::MakeCardButton(buttons, "ButtonReplay", UiLayout::At({-200, 0}, {340, 130}), "Replay",
                             {0.75f, 0.3f, 0.4f, 1.0f}, [ref] {
                                 if (DialogLevelCompleted* d = ref.Get()) d->OnClick_Replay();
                             });
    engine::Button* next =
        PillarUi::MakeCardButton(buttons, "ButtonNextLevel", UiLayout::At({200, 0}, {340, 130}),
                                 "Next", {0.25f, 0.7f, 0.45f, 1.0f}, [ref] {
                                     if (DialogLevelCompleted* d = ref.Get())
                                         d->OnClick_NextLevel();
                                 });
    // After a win the keys go on to the next level first; after a loss only Replay shows.
    next->keyFocusFirst = true;
    dialog->SetActive(false);
}

// Builds the card about the player's diamonds: the number owned at the top, the tool that is
// missing in the middle, and a rewarded video or a return to play below. The message is left empty
// for the dialog to fill.
void MakeDiamondsDialog(SceneObject* dialogs) {
    SceneObject* dialog =
        PillarUi::MakeDialogCard(dialogs, DialogDiamonds::DIALOG_NAME, {860, 860});
    auto* diamonds = dialog->AddComponent<DialogDiamonds>();
    engine::Ref<DialogDiamonds> ref(diamonds);
    SceneObject* own =
        &UiBuilder::MakePanel(dialog, "PanelUserDiamonds", UiLayout::At({0, 300}, {400, 120}))
             ->Object();
    PillarUi::MakeIcon(own, "Icon", UiLayout::At({-110, 0}, {110, 110}), PillarArt::Diamond());
    UiBuilder::MakeLabel(own, "Text", UiLayout::At({60, 0}, {220, 110}), "0", 72.0f,
                         engine::colors::WHITE)
        ->bold = true;
    SceneObject* missing =
        &UiBuilder::MakePanel(dialog, "PanelMissingTool", UiLayout::At({0, 40}, {800, 360}))
             ->Object();
    UiBuilder::MakeLabel(missing, "Text", UiLayout::At({0, 100}, {780, 140}), "", 50.0f,
                         engine::colors::WHITE);
    SceneObject* tools =
        &UiBuilder::MakePanel(missing, "PanelTools", UiLayout::At({0, -80}, {160, 160}))->Object();
    // Each icon has the name of its tool button, so the name of a tool is enough to pick its
    // picture. All four fill the same square and none is hidden here.
    const std::pair<const char*, std::shared_ptr<engine::Texture>> icons[] = {
        {"ButtonBombRows", PillarArt::Bomb()},
        {"ButtonDropBalls", PillarArt::Drop()},
        {"ButtonAddBalls", PillarArt::Plus()},
        {"ButtonPushUp", PillarArt::ArrowUp()}};
    for (const auto& [name, texture] : icons)
        PillarUi::MakeIcon(tools, name, UiLayout::Fill(), texture);
    SceneObject* buttons =
        &UiBuilder::MakePanel(dialog, "PanelButtons", UiLayout::At({0, -300}, {800, 140}))
             ->Object();
    PillarUi::MakeCardButton(buttons, "ButtonShowRewardedAd", UiLayout::At({-200, 0}, {360, 130}),
                             "Video +30", {0.85f, 0.55f, 0.2f, 1.0f}, [ref] {
                                 if (DialogDiamonds* d = ref.Get()) d->OnClick_ShowRewardedAd();
                             });
    PillarUi::MakeCardButton(buttons, "ButtonPlay", UiLayout::At({200, 0}, {340, 130}), "Play",
                             {0.25f, 0.7f, 0.45f, 1.0f}, [ref] {
                                 if (DialogDiamonds* d = ref.Get()) d->OnClick_Play();
                             });
    dialog->SetActive(false);
}

// A canvas image kept among the models, not on the canvas. With the Fill layout a copy stretches
// over the parent it is given.
void MakeTouchTemplate(SceneObject* models) {
    engine::Image* touch =
        UiBuilder::MakeImage(models, "TouchAnim", UiLayout::Fill(), {1.0f, 1.0f, 1.0f, 0.35f},
                             engine::Sprite::Create(PillarArt::Card()));
    // A copy lying over a control must not catch the touches meant for it.
    touch->raycastTarget = false;
    touch->Object().SetActive(false);
}

// The order of the calls is the order of drawing: what is made later lies above. Bars and controls
// come first, then the blocker that covers them, then the dialogs and last the confetti.
void MakeCanvas(SceneObject* mainObject) {
    engine::Canvas* canvas = UiBuilder::MakeCanvas("Canvas");
    SceneObject* root = &canvas->Object();
    MakeTopBar(root);
    MakeToolButtons(root);
    MakeAimingControls(root);

    // Over the play while the game is paused; the dialogs, made after it, stay above it.
    UiBuilder::MakeBlocker(root, "CanvasFullBlocker")->Object().SetActive(false);
    SceneObject* dialogs = &UiBuilder::MakePanel(root, "Dialogs")->Object();
    MakeBallSetupDialog(dialogs);
    MakeLevelCompletedDialog(dialogs);
    MakeDiamondsDialog(dialogs);
    MakePillarMenuDialogs(*dialogs);
    // mainObject is handed on as a plain object; it gets its Main component only after the canvas
    // is finished.
    BuildDialogMsgBox(*dialogs, mainObject);
    // The cheer rains over the level-completed dialog.
    SceneObject* confetti = &UiBuilder::MakePanel(root, "Confeti")->Object();
    confetti->AddComponent<Confetti>();
    confetti->SetActive(false);
}

}  // namespace

// Names the layers and sets which of them collide. It stands outside the namespace above and makes
// no objects, so it can also be called without building the scene.
void ApplyPillarLayerCollisions() {
    using engine::Physics;
    engine::Layers::Define(PillarLayers::CUBE, "PillarCube");
    engine::Layers::Define(PillarLayers::BALL, "PillarBall");
    engine::Layers::Define(PillarLayers::BOARD, "PillarBoard");
    engine::Layers::Define(PillarLayers::FALLING, "PillarFalling");
    engine::Layers::Define(PillarLayers::EFFECTS, "PillarEffects");
    const int mine[] = {PillarLayers::CUBE, PillarLayers::BALL, PillarLayers::BOARD,
                        PillarLayers::FALLING, PillarLayers::EFFECTS};
    // Everything is switched off first, against all layers and not just these five, so nothing
    // else in the app collides with the board by default. The exceptions must come after this
    // loop, or it would wipe them out.
    for (int a : mine) {
        for (int b = 0; b < engine::Layers::COUNT; ++b) Physics::SetLayerCollision(a, b, false);
    }
    // Just three pairs are switched on. Ball against ball is not among them, so balls of one batch
    // pass through each other and do not scatter.
    Physics::SetLayerCollision(PillarLayers::BALL, PillarLayers::CUBE, true);
    Physics::SetLayerCollision(PillarLayers::BALL, PillarLayers::BOARD, true);
    Physics::SetLayerCollision(PillarLayers::FALLING, PillarLayers::CUBE, true);
}

void BuildPillarScene(engine::Scene&) {
    // The layers are set up before any object is put on one.
    ApplyPillarLayerCollisions();
    // Made first so that it starts before every other part of the board.
    SceneObject* mainObject = engine::CreateObject(Main::OBJECT_NAME);
    // The templates hang below the main object, so they can be found from there even while they
    // are inactive.
    SceneObject* models = engine::CreateObject("Models", mainObject);
    MakeBallTemplates(models);
    MakePillarTemplates(models);
    MakeTouchTemplate(models);

    MakeCameraAndLights();
    MakeBoard();
    MakeBackline();
    MakeShooter();
    // Empty folders for what is made during play, which keeps it apart from the fixed scene. Their
    // names are the link to the code that fills them.
    SceneObject* runtime = engine::CreateObject("Runtime");
    for (const char* folder : {"Pillars", "Balls", "Misc", "Explosions", "FallingBalls"}) {
        engine::CreateObject(folder, runtime);
    }
    MakeCanvas(mainObject);
    Sounds::CreateSceneObjects();
    // The object is made first but its component is added last, when the templates, board,
    // folders, canvas and sounds already exist. Main can then find each of them by name; added
    // earlier, it could look for parts not yet made.
    mainObject->AddComponent<Main>();
}
