// The wall game's controller: wall building with the picture mapping, aiming, firing and the
// progress bar. Scene start and the per-frame work run inside a guard that logs and goes on.
#include "wall/level_wall_bombing.h"

#include <algorithm>

#include "engine/core/debug_log.h"
#include "engine/core/engine.h"
#include "engine/core/player_controls.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_view.h"
#include "engine/render/texture.h"
#include "engine/ui/label.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_rect.h"
#include "foundation/app_settings.h"
#include "foundation/scene_guard.h"
#include "foundation/sounds.h"
#include "foundation/utils.h"
#include "shell/banner.h"
#include "wall/wall_grid.h"

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr SceneGuard SCENE{"LevelWallBombing", "wall"};

}  // namespace

// ---- The picture behind the cubes ----

LevelWallBombing::PictureMapping LevelWallBombing::PictureMappingFor(int pictureWidth,
                                                                     int pictureHeight,
                                                                     float areaWidth,
                                                                     float areaHeight) {
    PictureMapping m;
    const float e = areaWidth / areaHeight;
    const float pictureAspect =
        static_cast<float>(pictureWidth) / static_cast<float>(pictureHeight);
    // On the square 5.5 x 5.5 wall an 800 x 600 picture comes here: virtualSize is 800, marginY is
    // (800 - 600) / 2 = 100, and pixelsPerUnit becomes 800 / 5.5, about 145.5.
    if (e < pictureAspect) {
        // Relatively wider picture: its width spans the area, margins above and below.
        m.virtualSize = static_cast<int>(static_cast<float>(pictureWidth) / e);
        m.marginY = (m.virtualSize - pictureHeight) / 2;
        m.marginX = 0;
        m.referenceLength = areaHeight;
    } else {
        m.virtualSize = static_cast<int>(static_cast<float>(pictureHeight) / e);
        m.marginX = (m.virtualSize - pictureWidth) / 2;
        m.marginY = 0;
        m.referenceLength = areaWidth;
    }
    m.pixelsPerUnit = static_cast<float>(m.virtualSize) / m.referenceLength;
    return m;
}

LevelWallBombing::PictureRect LevelWallBombing::CubePictureRect(const PictureMapping& mapping,
                                                                float areaWidth, float areaHeight,
                                                                float areaHeightCentre,
                                                                Vec2 position, Vec2 scale) {
    // The cube's lower left corner is measured from the area's lower left corner, turned into
    // pixels, and moved back by the margin. With a 990 x 990 picture m is 180, so a cube of side
    // 0.1833 at x = 0 starts at 180 * (2.75 - 0.0917) = 478.5, cut to 478.
    const float m = mapping.pixelsPerUnit;
    PictureRect rect;
    // Truncation toward zero, as the integer conversion of the mapping has it.
    rect.x = static_cast<float>(static_cast<int>(m * (areaWidth / 2 + position.x - scale.x / 2)) -
                                mapping.marginX);
    // Height is taken relative to the area's centre, so the bottom row starts at -marginY. For an
    // 800 x 600 picture that is -100, below the picture, and the row gets no sprite.
    rect.y = static_cast<float>(
        static_cast<int>(m * (position.y - areaHeightCentre + areaHeight / 2 - scale.y / 2)) -
        mapping.marginY);
    rect.width = static_cast<float>(static_cast<int>(m * scale.x)) + 0.25f;
    rect.height = static_cast<float>(static_cast<int>(m * scale.y)) + 0.25f;
    return rect;
}

// Sorts a rectangle into one of three cases. The visible part is cut, and a shift worked out, only
// for CLIPPED; in the other two it stays the full rectangle, so callers must look at kind first.
LevelWallBombing::ClippedRect LevelWallBombing::ClipToPicture(const PictureRect& rect,
                                                              int pictureWidth, int pictureHeight) {
    const float w = static_cast<float>(pictureWidth);
    const float h = static_cast<float>(pictureHeight);
    ClippedRect result;
    result.visible = rect;
    if (rect.x >= 0 && rect.y >= 0 && rect.x + rect.width <= w && rect.y + rect.height <= h) {
        result.kind = ClippedRect::Kind::INSIDE;
        return result;
    }
    if (rect.x + rect.width < 0 || rect.x > w || rect.y + rect.height < 0 || rect.y > h) {
        result.kind = ClippedRect::Kind::OUTSIDE;
        return result;
    }
    result.kind = ClippedRect::Kind::CLIPPED;
    // Example from the leftmost column with a 990 x 990 picture: x is -16 and width 33.25, so left
    // is 0, right 17.25, and the panel shift is 16 / 66.5, about 0.24 of a cube to the right.
    const float left = std::max(rect.x, 0.0f);
    const float bottom = std::max(rect.y, 0.0f);
    const float right = std::min(rect.x + rect.width, w);
    const float top = std::min(rect.y + rect.height, h);
    result.visible = {left, bottom, right - left, top - bottom};
    // Cut on the left keeps the right part: the panel moves right by half of what was cut,
    // as a share of the whole; cut on the right moves it left. Both at once balance out.
    result.panelShift.x = ((left - rect.x) - (rect.x + rect.width - right)) / (2.0f * rect.width);
    result.panelShift.y = ((bottom - rect.y) - (rect.y + rect.height - top)) / (2.0f * rect.height);
    return result;
}

// The cube's local position and scale choose its part of the picture, so both must be set before
// this call. Without a Panel child or a picture nothing is changed and the cube counts as not
// covered.
bool LevelWallBombing::SetPanelSubSprite(SceneObject& cube,
                                         const std::shared_ptr<engine::Texture>& picture,
                                         float areaHeightCentre, float areaWidth, float areaHeight,
                                         float cubeFactor) {
    engine::Transform* panel = cube.GetTransform().Find("Panel");
    if (!panel || !picture) return false;
    const PictureMapping mapping =
        PictureMappingFor(picture->Width(), picture->Height(), areaWidth, areaHeight);
    const engine::Transform& t = cube.GetTransform();
    const PictureRect rect = CubePictureRect(mapping, areaWidth, areaHeight, areaHeightCentre,
                                             Vec2(t.LocalPosition()), Vec2(t.LocalScale()));
    // The panel is a child of the scaled cube, so one panel unit is one cube side: 180 pixels per
    // wall unit * 0.1833 gives 33 pixels per panel unit.
    return CreateSubSprite(panel->Object(), picture, rect, mapping.pixelsPerUnit * cubeFactor);
}

bool LevelWallBombing::CreateSubSprite(SceneObject& panel,
                                       const std::shared_ptr<engine::Texture>& picture,
                                       const PictureRect& rect, float pixelsPerUnit) {
    const ClippedRect clipped = ClipToPicture(rect, picture->Width(), picture->Height());
    if (clipped.kind == ClippedRect::Kind::OUTSIDE) return false;
    auto* view = panel.GetComponent<engine::SpriteView>();
    if (!view) view = panel.AddComponent<engine::SpriteView>();
    const PictureRect& r = clipped.visible;
    view->SetSprite(engine::Sprite::Create(picture, {r.x, r.y, r.width, r.height}, {0.5f, 0.5f},
                                           pixelsPerUnit));
    if (clipped.kind == ClippedRect::Kind::CLIPPED) {
        engine::Transform& t = panel.GetTransform();
        const Vec3 p = t.LocalPosition();
        // The shift is added to the panel's present position, so dressing the same panel twice
        // would move it twice.
        t.SetLocalPosition({p.x + clipped.panelShift.x, p.y + clipped.panelShift.y, p.z});
        // A clipped panel leaves part of the cube's front bare, so it never counts as covering.
        return false;
    }
    // A picture whose cubes get a fraction of a pixel less than their side leaves hairline
    // gaps between the panels, where the cube behind shows.
    return r.width >= pixelsPerUnit && r.height >= pixelsPerUnit;
}

// ---- Lifecycle ----

void LevelWallBombing::OnStart() {
    SCENE.Guarded("DrawLevel", [this] { DrawLevel(1); });
}

void LevelWallBombing::OnFrame() {
    // Each step has its own guard, so a failure while aiming does not keep the progress bar from
    // being updated.
    SCENE.Guarded("AimAndFireWithKeys", [this] { AimAndFireWithKeys(); });
    SCENE.Guarded("UpdateProgressBar", [this] { UpdateProgressBar(); });
}

// ---- Building the wall ----

void LevelWallBombing::DrawLevel(int /*levelNum*/) {
    // The two cube counters are static and outlive a scene load; without this reset the new wall
    // would be added to the old one's count.
    totalBuildingCubes = 0;
    remainingBuildingCubes = 0;
    ballsCounter = BALLS_PER_LEVEL;

    gun = SCENE.Require("LevelWallBombing/GunArea");
    targetMark = SCENE.Require("LevelWallBombing/StandArea/TargetMark");
    quadDropped = SCENE.Require("LevelWallBombing/StandArea/ProgressBar/Dropped");
    ballsCounterText = SCENE.Require("Canvas/LevelWallBombingUI/BallsCounter/BallsCounterText")
                           ->GetComponent<engine::Label>();
    gunBody = SCENE.Require("LevelWallBombing/GunArea/Gun/GunBody");
    ballTemplate_ = SCENE.Require("LevelWallBombing/Pivots/Balls/Ball1001");
    aimTouchArea_ = SCENE.Require("Canvas/LevelWallBombingUI/AimTouchArea");
    SceneObject* toggle = SCENE.Require("Canvas/LevelWallBombingUI/ToggleAutoShoot");
    toggleAutoShoot_ = toggle->GetComponent<engine::Toggle>();
    if (engine::Transform* text = toggle->GetTransform().Find("Text")) {
        toggleText_ = text->Object().GetComponent<engine::Label>();
    }
    // Needs the toggle and its label, so it comes after both have been looked up.
    ShootingReadFromSetting();

    // The fallen bar reaches at most 99 % of the width of the Total bar behind it.
    progressTotalSize = SCENE.Require("LevelWallBombing/StandArea/ProgressBar/Total")
                            ->GetTransform()
                            .LocalScale()
                            .x *
                        0.99f;
    auto* image = SCENE.Require("LevelWallBombing/StandArea/Images/Image1")
                      ->GetComponent<engine::SpriteView>();
    // A missing image or sprite gives a null picture; the wall is still built, with undressed
    // panels.
    const std::shared_ptr<engine::Texture> picture =
        image && image->sprite ? image->sprite->texture : nullptr;
    const SceneObject* cubeTemplate = SCENE.Require("LevelWallBombing/Pivots/BuildingCube");
    SceneObject* cubes = SCENE.Require("LevelWallBombing/StandArea/Cubes");
    // Columns run from -15 to 15, which makes 31. The grid is given indexes from 0, hence the c -
    // FIRST_COLUMN below.
    WallGrid* grid = cubes->AddComponent<WallGrid>(ROWS, LAST_COLUMN - FIRST_COLUMN + 1);

    const float k = CUBE_FACTOR;
    for (int r = 0; r < ROWS; ++r) {
        for (int c = FIRST_COLUMN; c <= LAST_COLUMN; ++c) {
            SceneObject* cube = InstantiateCube(*cubeTemplate, cubes);
            cube->SetName("Cube_r" + std::to_string(r) + "_c" + std::to_string(c));
            engine::Transform& t = cube->GetTransform();
            // Half a cube (0.0917) is added so that row 0 rests on height 0; the centre of row 29
            // is then at 5.408 and its top at 5.5, the area's upper edge. Centres of the outer
            // columns lie on the area's side edges, so half of each such cube reaches past it.
            t.SetLocalPosition({c * k, r * k + 0.09166667f, -0.09166667f});
            t.SetLocalScale(cubeTemplate->GetTransform().LocalScale() * k);
            // Kinematic bodies are not moved by gravity or by their neighbours, so the wall stands
            // still once built.
            if (auto* body = cube->GetComponent<engine::RigidBody>()) body->SetKinematic(true);
            const bool covered =
                SetPanelSubSprite(*cube, picture, AREA_HEIGHT_CENTRE, AREA_WIDTH, AREA_HEIGHT, k);
            cube->SetActive(true);
            grid->Place(r, c - FIRST_COLUMN, *cube, covered);
        }
    }
    // Comes after the loops, when all 30 * 31 = 930 cubes have been placed in the grid.
    grid->JoinPanels();

    SceneObject* sphere = SCENE.Require("LevelWallBombing/StandArea/" + EXPLODING_SPHERE_NAME);
    engine::Transform& s = sphere->GetTransform();
    // Multiplies the scale the sphere already has, so running DrawLevel twice on one loaded scene
    // would enlarge it twice.
    s.SetLocalScale(s.LocalScale() * SPHERE_SCALE_FACTOR);
    s.SetLocalPosition({0.0f, AREA_HEIGHT_CENTRE, k});
    // Hidden until Bullet::Burst moves it to a contact and activates it.
    sphere->SetActive(false);
}

SceneObject* LevelWallBombing::InstantiateCube(const SceneObject& cubeTemplate,
                                               SceneObject* parent) {
    SceneObject* cube = engine::Instantiate(cubeTemplate, parent);
    ++totalBuildingCubes;
    ++remainingBuildingCubes;
    return cube;
}

// ---- Progress ----

void LevelWallBombing::UpdateProgressBar() {
    // No cubes means no wall was built; this also keeps the division below from dividing by zero.
    if (totalBuildingCubes <= 0) return;
    const float fallen = static_cast<float>(totalBuildingCubes - remainingBuildingCubes) /
                         static_cast<float>(totalBuildingCubes);
    // The bar follows the real share at percentDroppedUpdateSpeed and never shrinks. If 93 of 930
    // cubes fall at once the share is 0.1, and at 0.1 per second the bar needs one second to get
    // there; min stops it from overshooting.
    if (percentDroppedForUI < fallen) {
        percentDroppedForUI = std::min(
            percentDroppedForUI + percentDroppedUpdateSpeed * engine::Time::deltaTime, fallen);
        if (SceneObject* bar = quadDropped.Get()) {
            engine::Transform& t = bar->GetTransform();
            const Vec3 scale = t.LocalScale();
            t.SetLocalScale({percentDroppedForUI * progressTotalSize, scale.y, scale.z});
            const Vec3 p = t.LocalPosition();
            // Scaling works about the bar's centre, so the centre moves to hold the left end at
            // -progressTotalSize / 2. With a total of 2 and a share of 0.25 the width is 0.5 and
            // the centre -0.75, spanning -1 to -0.5.
            t.SetLocalPosition(
                {progressTotalSize * percentDroppedForUI * 0.5f - progressTotalSize * 0.5f, p.y,
                 p.z});
        }
    }
    // Tests the share shown, not the real one, so the level ends when the bar arrives: from empty,
    // 0.8 takes about 8 seconds even if the wall falls at once.
    if (percentDroppedForUI >= COMPLETE_SHARE) LevelCompleted();
}

// Both ends load a fresh wall at once; the banner tells the player over it what happened.
void LevelWallBombing::LevelCompleted() {
    engine::DebugLog::Log("LevelWallBombing: level completed");
    // The text is made before the load because DrawLevel in the fresh scene resets the counters it
    // reads.
    Banner::Show(LEVEL_COMPLETED_TEXT + "\n" + ShareDownText(), OUTCOME_BANNER_SECONDS);
    engine::LoadScene(SCENE_NAME);
}

void LevelWallBombing::LevelFailed() {
    engine::DebugLog::Log("LevelWallBombing: level failed");
    Banner::Show(LEVEL_FAILED_TEXT + "\n" + ShareDownText(), OUTCOME_BANNER_SECONDS);
    engine::LoadScene(SCENE_NAME);
}

std::string LevelWallBombing::ShareDownText() const {
    if (totalBuildingCubes <= 0) return "";
    const int fallen = totalBuildingCubes - remainingBuildingCubes;
    // Multiplying before the integer division keeps the percentage: 600 of 930 gives 60000 / 930 =
    // 64, while 600 / 930 would give 0. Fractions are dropped.
    return std::to_string(fallen * 100 / totalBuildingCubes) + " % of the wall came down";
}

// ---- Firing mode ----

void LevelWallBombing::ShootingReadFromSetting() {
    isShootModeAutomatic = AppSettings::GetValueBool(SETTING_AUTOMATIC_SHOOT, true);
    // Setting the toggle from the stored value must not store it again.
    if (engine::Toggle* toggle = toggleAutoShoot_.Get())
        toggle->SetIsOnWithoutNotify(isShootModeAutomatic);
    // The toggle was set without a notification, so its handler does not run and the label has to
    // be refreshed here.
    SetShootingModeUIText();
}

void LevelWallBombing::ShootingReadFromToggle() {
    if (engine::Toggle* toggle = toggleAutoShoot_.Get()) isShootModeAutomatic = toggle->IsOn();
    AppSettings::SetValue(SETTING_AUTOMATIC_SHOOT, isShootModeAutomatic);
    SetShootingModeUIText();
}

void LevelWallBombing::SetShootingModeUIText() {
    if (engine::Label* text = toggleText_.Get()) {
        text->text = isShootModeAutomatic ? "Automatic\nshooting" : "Single\nShot";
    }
}

void LevelWallBombing::ToggleAutoShoot_OnValueChanged() { ShootingReadFromToggle(); }

// ---- Aiming and firing ----

void LevelWallBombing::AimArea_OnPointerDown(Vec2 screenPosition) {
    // Aims first, so a press turns the gun to the touched point before a series begins.
    AimShooter(screenPosition);
    StartFiring();
}

void LevelWallBombing::AimArea_OnDrag(Vec2 screenPosition) { AimShooter(screenPosition); }

void LevelWallBombing::AimArea_OnPointerUp(Vec2 /*screenPosition*/) { StopFiring(); }

void LevelWallBombing::StartFiring() {
    continueShooting = true;
    // A second finger (or the fire key beside a finger) must not start a second series:
    // that would double the fire rate.
    if (isShootModeAutomatic && !seriesRunning_) {
        // Stays set until the waiting shot ends the series. A release and new press during that
        // wait therefore start nothing new; the waiting shot finds continueShooting true again and
        // carries on.
        seriesRunning_ = true;
        StartSequence(Shoot());
    }
}

void LevelWallBombing::StopFiring() {
    // In automatic mode this only keeps another shot from following. Shoot does not look at the
    // flag before firing, so even a quick tap gets its one ball. In single mode the release itself
    // starts the shot.
    continueShooting = false;
    if (!isShootModeAutomatic) StartSequence(Shoot());
}

void LevelWallBombing::AimAndFireWithKeys() {
    const engine::PlayerControls controls = engine::PlayerControls::Current();
    const Vec2 move = controls.Move();
    if (move != Vec2(0.0f)) {
        // A key points where the ball goes; the pad pulls the other way, like a slingshot.
        AimWithPad(glm::clamp(padAim_ - move * (KEY_AIM_SPEED * engine::Time::deltaTime),
                              Vec2(-1.0f), Vec2(1.0f)));
    }
    // Press is handled before release, so a tap that reports both in one frame ends with
    // continueShooting false.
    if (controls.ShootPressed()) StartFiring();
    if (controls.ShootReleased()) StopFiring();
}

void LevelWallBombing::AimShooter(Vec2 screenPosition) {
    SceneObject* area = aimTouchArea_.Get();
    if (!area) return;
    engine::UiRect* rect = area->GetComponent<engine::UiRect>();
    Vec2 local;
    if (!rect || !rect->ScreenToLocalPoint(screenPosition, local)) return;
    // Offsets past the reach are clamped: 30 units to the right give 0.4, and 100 units give 1.
    AimWithPad(glm::clamp(local / AIM_AREA_REACH, Vec2(-1.0f), Vec2(1.0f)));
}

void LevelWallBombing::AimWithPad(Vec2 pad) {
    SceneObject* gunObject = gun.Get();
    if (!gunObject) return;
    // Remembered for touch and keys alike, so the keys go on from where a finger left the aim.
    padAim_ = pad;
    engine::Transform& t = gunObject->GetTransform();
    // With verticalOffset at -9, a centred pad gives a pitch of -9 degrees, and the ends -1 and 1
    // give -24 and 6. The negative yaw factor turns the gun away from the pull: pad.x = 1 gives
    // -17.
    t.SetLocalEulerAngles(
        {pad.y * AIM_PITCH_DEGREES + verticalOffset, pad.x * AIM_YAW_DEGREES, 0.0f});

    SceneObject* mark = targetMark.Get();
    if (!mark) return;
    engine::RaycastHit hit;
    // Cast after the rotation is set, since Forward must already be the new aim. When nothing is
    // hit within the ray's length the mark is hidden instead of staying at an old point.
    if (engine::Physics::RayCast(t.Position(), t.Forward(), AIM_RAY_LENGTH, raycastLayer, hit)) {
        mark->SetActive(true);
        mark->GetTransform().SetPosition(hit.point);
    } else {
        mark->SetActive(false);
    }
}

engine::Sequence LevelWallBombing::Shoot() {
    // The wait comes before the ball, so the first shot of an automatic series is also delayed by
    // 0.8 seconds.
    co_await engine::Wait{isShootModeAutomatic ? AUTOMATIC_SHOT_WAIT : SINGLE_SHOT_WAIT};
    // Looked up after the wait, because the objects may have gone while the sequence was
    // suspended.
    SceneObject* ballTemplate = ballTemplate_.Get();
    SceneObject* muzzle = gunBody.Get();
    if (!ballTemplate || !muzzle) {
        // Without this a series that ends here would block StartFiring from ever beginning
        // another.
        seriesRunning_ = false;
        co_return;
    }
    engine::Transform* folder = ballTemplate->Parent();
    SceneObject* ball = engine::Instantiate(*ballTemplate, folder ? &folder->Object() : nullptr);
    // Placed before it is activated, as Bullet::OnStart takes the ball's position as the start of
    // its flight.
    ball->GetTransform().SetPosition(muzzle->GetTransform().Position());
    ball->SetActive(true);
    Sounds().PlayAsNew("ShootBall", 1.5f);

    ballsCounter -= 1;
    // The count starts at 20 and reaches 0 as the 20th ball is launched, so the level fails
    // without waiting for that ball to land.
    if (ballsCounter <= 0) LevelFailed();
    if (engine::Label* text = ballsCounterText.Get()) text->text = std::to_string(ballsCounter);
    // Each shot is a sequence of its own that starts the next, so a changed firing mode sets the
    // wait from the next shot on.
    if (continueShooting) {
        StartSequence(Shoot());
    } else {
        seriesRunning_ = false;
    }
}
