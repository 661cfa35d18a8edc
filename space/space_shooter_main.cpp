// The space controller. A level's numbers are recomputed at every scene start from the stored
// level number alone, so whatever boosters change lasts one attempt. Errors in the start or a
// frame are logged and play goes on with whatever was set up.
#include "space/space_shooter_main.h"

#include <algorithm>  // for std::min
#include <exception>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_rect.h"
#include "foundation/utils.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr int LAST_RISING_LEVEL = 100;
constexpr int POINTS_PER_ITEM = 120;

SceneObject* Require(const std::string& path) {
    SceneObject* object = Utils::Find(path);
    if (!object) throw std::logic_error("The space scene has no object at \"" + path + "\"");
    return object;
}

template <class Work>
void Guarded(const char* what, Work work) {
    try {
        work();
    } catch (const std::exception& e) {
        Utils::Log(std::string("SpaceShooterMain ") + what + ": " + e.what());
    }
}

}  // namespace

SpaceShooterMain::SpaceShooterMain() = default;

// A copy is a fresh controller with the scene's switches; it makes its own engine, sounds and
// board when it starts.
SpaceShooterMain::SpaceShooterMain(const SpaceShooterMain& other)
    : AnimatorOwnerOf<SpaceShooterMain>(other),
      shouldDraw(other.shouldDraw),
      testSingleFlyer(other.testSingleFlyer) {
    sounds = nullptr;
    pointsTextObject = nullptr;
}

SpaceShooterMain::~SpaceShooterMain() = default;

SpaceShooterMain* SpaceShooterMain::FromScene() {
    SceneObject* object = Utils::Find(OBJECT_NAME);
    return object ? object->GetComponent<SpaceShooterMain>() : nullptr;
}

void SpaceShooterMain::OnStart() {
    Guarded("start", [this] { Start2(); });
}

void SpaceShooterMain::OnFrame() {
    Guarded("frame", [this] { Update2(); });
}

void SpaceShooterMain::Start2() {
    player = Require("SpacePlayer");
    myAnimator = std::make_unique<MyAnimator>(this);
    DisablePivots();
    Require("Canvas/MenuFolder/ButtonBack")->SetActive(false);
    SetLevelKind();
    soundPlayer_ = std::make_unique<Sounds>();
    sounds = soundPlayer_.get();
    SetDynamicParameters();
    // The board's objects look the board up here while it starts.
    spaceShooterGameBoard = std::make_unique<SpaceShooterGameBoard>();
    spaceShooterGameBoard->Start();
    SetPointsMax();
}

void SpaceShooterMain::Update2() {
    if (myAnimator) myAnimator->Step();
    if (spaceShooterGameBoard) spaceShooterGameBoard->Update();
}

// ---- Level parameters ----

float SpaceShooterMain::GetInRange(float start, float finish) const {
    const float level = static_cast<float>(std::min(Utils::CurrentLevel(), LAST_RISING_LEVEL));
    if (level == 1.0f) return start;
    if (level == static_cast<float>(LAST_RISING_LEVEL)) return finish;
    const float r = (static_cast<float>(LAST_RISING_LEVEL) - level) / (level - 1.0f);
    return (r * start + finish) / (r + 1.0f);
}

void SpaceShooterMain::SetLevelKind() {
    const int level = Utils::CurrentLevel();
    isMegaLevel = level % 5 == 0;
    isAsteroidsLevel = level % 5 == 4 || level == 2;
}

void SpaceShooterMain::SetDynamicParameters() {
    levelRows = static_cast<int>(GetInRange(5.0f, 10.0f));
    levelCols = static_cast<int>(GetInRange(8.0f, 16.0f)) / 2 * 2;
    numOfAsteroids = static_cast<int>(GetInRange(30.0f, 60.0f));
    flyerMovingSpeed = GetInRange(5.0f, 7.0f);
    flyerLife = static_cast<float>(static_cast<int>(GetInRange(5.0f, 10.0f)));
    megaFlyerLife = static_cast<float>(static_cast<int>(GetInRange(200.0f, 400.0f)));
    boosterMovingSpeed = GetInRange(2.0f, 3.0f);
    bombMovingSpeed = GetInRange(1.0f, 2.0f);
    bombMovingSpeedForMega = GetInRange(3.0f, 5.0f);
    megaFlyerShootingCycle = GetInRange(10.0f, 7.0f);
}

void SpaceShooterMain::SetPointsMax() {
    if (isMegaLevel) {
        pointsMax = static_cast<int>(megaFlyerLife) * POINTS_PER_ITEM;
    } else if (isAsteroidsLevel) {
        pointsMax = numOfAsteroids * POINTS_PER_ITEM;
    } else {
        pointsMax = levelRows * levelCols * POINTS_PER_ITEM;
    }
}

int SpaceShooterMain::GetPointsPerItem(const std::string&) const { return POINTS_PER_ITEM; }

// ---- Measures ----

Vec3 SpaceShooterMain::CanvasItemToWorldPosition(SceneObject* item, float zValue) {
    if (!item) throw std::invalid_argument("CanvasItemToWorldPosition of no item");
    auto* rect = item->GetComponent<engine::UiRect>();
    if (!rect) throw std::logic_error("\"" + item->Name() + "\" is not a canvas item");
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) throw std::logic_error("The space scene has no main camera");
    Vec3 corners[4];
    rect->GetWorldCorners(corners);
    // Mid-x of the top edge and mid-y of the left edge: the rectangle's centre.
    const float x = (corners[1].x + corners[2].x) * 0.5f;
    const float y = (corners[0].y + corners[1].y) * 0.5f;
    const float depth = zValue - camera->GetTransform().Position().z;
    return camera->ScreenToWorldPoint({x, y, depth});
}

float SpaceShooterMain::GetScreenWidth() {
    return CanvasItemToWorldPosition(Require("Canvas/CanvasCorners/RightTop"), 0.0f).x -
           CanvasItemToWorldPosition(Require("Canvas/CanvasCorners/LeftTop"), 0.0f).x;
}

float SpaceShooterMain::GetScreenHeight() {
    return CanvasItemToWorldPosition(Require("Canvas/CanvasCorners/LeftTop"), 0.0f).y -
           CanvasItemToWorldPosition(Require("Canvas/CanvasCorners/LeftBottom"), 0.0f).y;
}

// ---- Scene operations ----

void SpaceShooterMain::DisablePivots() {
    for (engine::Transform* child : Require("Pivots")->GetTransform().Children()) {
        child->Object().SetActive(false);
    }
}

void SpaceShooterMain::DeleteFlyer(SceneObject* flyer) {
    if (!flyer) return;
    if (myAnimator) {
        myAnimator->DeleteObjectAnims(flyer);
        if (SceneObject* wings = Utils::Find(*flyer, "FlyerBody/Wings")) {
            myAnimator->DeleteObjectAnims(wings);
        }
    }
    if (spaceShooterGameBoard) spaceShooterGameBoard->DeleteFlyer(flyer);
}

void SpaceShooterMain::LevelWon(float delay) {
    if (levelFinish) return;
    levelFinish = true;
    levelWonDelay = delay;
    Utils::Log("Space level " + std::to_string(Utils::CurrentLevel()) + " won");
}
