// The pillar game's controller: scene start, the per-frame loop, pause and resume, the level's
// end, the board's layout and its push toward the warning line, the ball options and the
// tools. Start and frame run inside a guard that logs and goes on.
#include "pillars/main.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/platform.h"
#include "engine/core/player_controls.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_view.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_rect.h"
#include "foundation/app_settings.h"
#include "foundation/background_music.h"
#include "foundation/scene_guard.h"
#include "foundation/sounds.h"
#include "foundation/utils.h"
#include "levels/level_manager.h"
#include "pillars/balls.h"
#include "pillars/dialog_diamonds.h"
#include "pillars/dialog_level_completed.h"
#include "pillars/hitting_ball.h"
#include "pillars/pillar.h"
#include "pillars/pillar_layout.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr SceneGuard SCENE{"Main", "pillar"};

// Does nothing when the path or its label is missing, so an absent text never stops the caller.
void SetLabel(const std::string& path, const std::string& text) {
    if (SceneObject* object = Utils::Find(path)) {
        if (auto* label = object->GetComponent<engine::Label>()) label->text = text;
    }
}

// Null when the object or its slider is missing; callers test the result and skip their step.
engine::Slider* SliderAt(const std::string& path) {
    SceneObject* object = Utils::Find(path);
    return object ? object->GetComponent<engine::Slider>() : nullptr;
}

// The fallbacks 0.3 and 1.0 are the same ones the size and speed sliders start from below; change
// them together.
std::string LevelStartData() {
    return GameReporter::PillarLevelStartData(AppSettings::GetValue("BallModel"),
                                              AppSettings::GetValueFloat("BallSize", 0.3f),
                                              AppSettings::GetValueFloat("BallSpeed", 1.0f));
}

// The platform's default number text ("0.45", "1"), as the ball options are stored.
std::string DefaultNumberText(float value) {
    // std::to_string gives six decimals: 0.45 comes as "0.450000" and loses its zeros, 1 comes as
    // "1.000000", is cut to "1." and then loses the point. Without the test for a point, a text
    // like "10" would lose its zero.
    std::string text = std::to_string(value);
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

}  // namespace

Main::Main() : reporter(GameReporter::PillarGameDef(LevelStartData)) {}

// A copy is a fresh controller; it sets itself up when it starts.
Main::Main(const Main& other)
    : AnimatorOwnerOf<Main>(other), reporter(GameReporter::PillarGameDef(LevelStartData)) {
    // This pointer refers to the player its own controller creates in Start2, so a copy begins
    // with none.
    sounds = nullptr;
}

// Defined here, where the includes give the complete types that the owning pointers need to delete
// their objects.
Main::~Main() = default;

// Searches the scene on each call, so code that runs late gets the controller present at that
// moment, or null.
Main* Main::FromScene() {
    SceneObject* object = Utils::Find(OBJECT_NAME);
    return object ? object->GetComponent<Main>() : nullptr;
}

void Main::OnStart() {
    SCENE.Guarded("start", [this] { Start2(); });
}

void Main::OnFrame() {
    SCENE.Guarded("frame", [this] { Update2(); });
}

// Hands out the pending message with its OK action wrapped, so the game resumes after that action
// has run. With nothing pending it returns null.
std::shared_ptr<MsgBoxInfo> Main::PopMsgBoxInfo() {
    std::shared_ptr<MsgBoxInfo> info = reporter.PopMsgBoxInfo();
    if (!info) return info;
    MsgBoxInfo::Method then = std::move(info->methodOnOK);
    // Captures only the old action, not this: the controller may be gone by the time OK is
    // clicked, so it is looked up then. An empty action gives an empty result, and the game still
    // resumes.
    info->methodOnOK = [then](const std::string& argument) {
        std::string result = then ? then(argument) : std::string();
        if (Main* main = Main::FromScene()) main->RunGame();
        return result;
    };
    return info;
}

// Returns the world origin when the item, its rectangle or the camera is missing; a caller can't
// tell that from a real position there.
Vec3 Main::CanvasItemToWorldPosition(SceneObject* item, float zValue) {
    auto* rect = item ? item->GetComponent<engine::UiRect>() : nullptr;
    engine::Camera* camera = engine::Camera::Main();
    if (!rect || !camera) return Vec3(0.0f);
    Vec3 corners[4];
    rect->GetWorldCorners(corners);
    // Corners 0 and 2 lie diagonally opposite, so their mean is the middle of the rectangle.
    const Vec3 centre = (corners[0] + corners[2]) * 0.5f;
    return camera->ScreenToWorldPoint({centre.x, centre.y, zValue});
}

// The order matters: scene references come first, then currentLevel, then balls, then the ball
// options that act on balls, then the pillars, and last the tilt, whose start-up sequence waits
// for the pillar count.
void Main::Start2() {
    reporter.SceneStart();
    BackgroundMusic::Apply();
    Pillar::ResetSceneState();
    allPillars = SCENE.Require("Runtime/Pillars");
    warningLine = SCENE.Require("Board/WarningLine");
    pillarsBackline = SCENE.Require("PillarsBackline");
    cameraMover = SCENE.Require("CameraMover");
    beamWallLeftSide = SCENE.Require("Board/LeftSide/BeamWallLeftSide");
    beamWallRightSide = SCENE.Require("Board/RightSide/BeamWallRightSide");
    beamWallBackSide = SCENE.Require("Board/BackSide/BeamWallBackSide");
    shooterSlider = SliderAt("Canvas/ShooterSlider");
    perspective = SliderAt("Canvas/Perspective");
    soundPlayer_ = std::make_unique<Sounds>();
    sounds = soundPlayer_.get();

    // Counts runs of this setup rather than launches of the program: each scene load that starts
    // the controller adds one.
    int runs = AppSettings::GetValueInt("RunCounter", 0);
    if (runs == 0) {
        SCENE.Require("Canvas/Dialogs/DialogBallSetup")->SetActive(true);
        runs = 1;
    } else {
        runs += 1;
    }
    AppSettings::SetValue("RunCounter", std::to_string(runs));
    reporter.runCounter = runs;

    SCENE.Require("Lights/DirectionalLight")->SetActive(true);
    SCENE.Require("Lights/DirectionalLight2")->SetActive(true);
    if (auto* canvas = SCENE.Require("Canvas")->GetComponent<engine::Canvas>()) {
        canvas->renderMode = engine::Canvas::RenderMode::SCREEN_SPACE_CAMERA;
    }

    // Interstitials: none in this game. The service is started for the rewarded video.
    AdPacing::InitializeAds();
    StartSequence(AdPacing::ShowAdsOnLevelStart(adPacing, AdPacing::PillarGame()));

    // The stored choice has the last word over the first-run opening above; with nothing stored
    // the dialog is shown.
    SCENE.Require("Canvas/Dialogs/DialogBallSetup")
        ->SetActive(AppSettings::GetValueBool("ShowDialogBallSetup", true));

    currentLevel = Utils::CurrentLevel();
    levelManager = std::make_unique<LevelManager>();
    const std::shared_ptr<const LevelManager::LevelDef> def =
        levelManager->GetLevelDef(currentLevel);
    // Must exist before SetBallModel and the size setting, which skip the balls while this pointer
    // is null. A level without a definition gets 70 balls.
    balls = std::make_unique<Balls>(*this);
    balls->Init(def ? def->GetNumBalls() : 70);
    SetBallModel(AppSettings::GetValue("BallModel"));

    SetLabel("Canvas/PanelLevel/Text", "LEVEL " + std::to_string(currentLevel));
    SetLabel("Canvas/PanelUserDiamonds/Text", std::to_string(Utils::GetDiamondsCount()));
    SetBallSizeSliderFromSetting();
    if (engine::Slider* speed = SliderAt("Canvas/Dialogs/DialogBallSetup/BallSpeed")) {
        speed->SetValue(AppSettings::GetValueFloat("BallSpeed", 1.0f));
        // Takes the value back from the slider, so the speed in use is the one the slider shows.
        // The speed is a static of HittingBall and would otherwise carry over from the previous
        // scene.
        SetBallSpeed(speed->Value());
    }
    LayOutPillars(currentLevel);
    // The stored tilt from the first frame on; the start-up sweep then eases into it.
    SetPerspectiveNow(AppSettings::GetValueFloat("Perspective3D", 1.0f));
    StartSequence(PerspectiveStartUp());
    reporter.SendLevelStart();
}

void Main::Update2() {
    // While a message is pending this pauses again on each frame; the wrapped OK action from
    // PopMsgBoxInfo is what resumes the game.
    if (reporter.HasMsgBoxInfo() && Utils::Find("Canvas/Dialogs/" + DialogMsgBox::DIALOG_NAME)) {
        PauseGame();
        DialogMsgBox::ShowWhilePending(reporter);
    }
    if (!checkRateUsCalled) {
        checkRateUsCalled = true;
        StartSequence(RateUsCheck());
    }
    // Keys are read before the shooter is turned, so a key press moves the slider and the shooter
    // in the same frame.
    AimAndFireWithKeys();
    if (SceneObject* shooter = Utils::Find("Shooter")) {
        const float value = shooterSlider ? shooterSlider->Value() : 0.0f;
        // A new ball reads its launch direction from this y angle, so the slider aims the shot: a
        // value of 0.5 turns the shooter by half of SHOOTER_MAX_DEGREES.
        shooter->GetTransform().SetLocalEulerAngles({0.0f, value * SHOOTER_MAX_DEGREES, 0.0f});
    }
    if (balls) {
        // Stays true frame after frame once the balls run out; LevelFailed ignores the repeats. It
        // comes before the push check, so a push started in the same frame finds the level already
        // failed.
        if (!balls->HasMoreBalls() && pillarsCounter > 0) LevelFailed();
        CheckForPushingPillarsDown();
        balls->LoadBalls();
    }
}

// ---- Flow ----

void Main::PauseGame() {
    engine::Time::timeScale = 0.0f;
    Utils::EnableCanvas(false);
    if (sounds) sounds->AllChildrenApplyAction(Sounds::MUTE);
}

// Undoes PauseGame. Resuming with no pillars left loads the scene instead of returning to an empty
// board.
void Main::RunGame() {
    engine::Time::timeScale = 1.0f;
    Utils::EnableCanvas(true);
    if (sounds) sounds->AllChildrenApplyAction(Sounds::UNMUTE);
    if (pillarsCounter == 0) LoadLevel();
}

void Main::LoadLevel() {
    if (balls) balls->HideActiveBalls();
    if (sounds) sounds->AllChildrenApplyAction(Sounds::MUTE);
    engine::LoadScene(SCENE_NAME);
}

void Main::NextLevel() {
    RunGame();
    const int level = Utils::CurrentLevel();
    // Reads the current level itself, so it must run before SetCurrentLevel changes that number.
    SetHighiestLevelWon();
    // Stored before LoadLevel because Start2 reads the level from there. On the last level
    // std::min keeps the number, so that level is played again.
    Utils::SetCurrentLevel(std::min(level + 1, Utils::LevelCount()));
    LoadLevel();
}

void Main::RetryLevel() {
    reporter.ServerSend("UserClickedRetryLevel");
    SCENE.Guarded("retry touch", [] { Utils::AnimateTouch("Canvas/PanelLevel/Retry"); });
    SetHighiestLevelWon();
    StartSequence(RetrySequence());
}

engine::Sequence Main::RetrySequence() {
    co_await engine::Wait{0.2f};
    RunGame();
    LoadLevel();
}

void Main::SetHighiestLevelWon() {
    const int level = Utils::CurrentLevel();
    // The record only rises: replaying level 3 with a record of 8 leaves 8.
    if (Utils::HighiestLevelWon() < level) Utils::SetHighiestLevelWon(level);
}

void Main::LevelFailed() {
    // The first outcome is final. Update2 and PushPillarsDownNow can both get here, and without
    // the flags each call would start another failure sequence.
    if (levelFailed || levelWon) return;
    levelFailed = true;
    Utils::Log("Pillar level " + std::to_string(currentLevel) + " failed");
    StartSequence(LevelFailedSequence());
}

engine::Sequence Main::LevelFailedSequence() {
    co_await engine::Wait{1.0f};
    if (balls) balls->HideActiveBalls();
    ShowLevelCompleted(false, 0);
}

// Both limits are inclusive: 0.66 of the balls left earns 3, one half earns 2, and a win with none
// left still earns 1.
int Main::DiamondsFor(float remainingRatio) {
    if (remainingRatio >= 0.66f) return 3;
    if (remainingRatio >= 0.33f) return 2;
    return 1;
}

engine::Sequence Main::LevelWonSequence() {
    co_await engine::Wait{1.0f};
    if (balls) balls->HideActiveBalls();
    const int diamonds = DiamondsFor(balls ? balls->GetRemainingBallsRatio() : 0.0f);
    AppSettings::SetBestDiamonds(currentLevel, diamonds);
    // Added on each win, including a level that was won before.
    IncreaseDiamonds(diamonds);
    Utils::Log("Pillar level " + std::to_string(currentLevel) + " won with " +
               std::to_string(diamonds) + " diamonds");
    ShowLevelCompleted(true, diamonds);
}

void Main::ShowLevelCompleted(bool success, int diamonds) {
    SceneObject* dialog = SCENE.Require("Canvas/Dialogs/DialogLevelCompleted");
    if (auto* completed = dialog->GetComponent<DialogLevelCompleted>()) {
        // The result is filled in before the dialog is shown, so it is in place for whatever the
        // dialog does on opening.
        completed->success = success;
        completed->diamondNumber = diamonds;
    }
    Utils::ShowDialog("DialogLevelCompleted");
}

// Takes the pillar's 1-based cell. The cell is cleared before the four neighbours are refreshed,
// or they would still see a pillar there and keep the walls facing the gap hidden. When pillar
// (3,2) goes, pillar (2,2) gets its front wall.
void Main::PillarRemoved(int row, int col) {
    if (row >= 1 && row <= static_cast<int>(pillarMatrix.size()) && col >= 1 &&
        col <= static_cast<int>(pillarMatrix[row - 1].size())) {
        pillarMatrix[row - 1][col - 1] = nullptr;
    }
    RefreshSideWalls(row - 1, col);
    RefreshSideWalls(row + 1, col);
    RefreshSideWalls(row, col - 1);
    RefreshSideWalls(row, col + 1);
    pillarsCounter -= 1;
    // Either sign of a cleared board wins: the counter at zero or no active pillar in the scene.
    // The flags keep a pillar that falls after the end from changing the outcome.
    if ((pillarsCounter <= 0 || StandingPillars().empty()) && !levelWon && !levelFailed) {
        // RunGame tests for exactly zero, so a counter that went below is brought back.
        pillarsCounter = std::max(pillarsCounter, 0);
        levelWon = true;
        StartSequence(LevelWonSequence());
    }
    if (SceneObject* line = warningLine.Get()) {
        // The line is hidden once the nearest pillar's edge is more than one pillar size beyond
        // it.
        if (sizes && GetMinimumPillarZ() > GetWarningLineTop() + sizes->pillarSize) {
            line->SetActive(false);
        }
    }
}

// A negative count spends. There is no lower limit here: the tools call VerifyDiamondsLevel first.
void Main::IncreaseDiamonds(int count) {
    const int diamonds = Utils::GetDiamondsCount() + count;
    Utils::SetDiamondsCount(diamonds);
    SetLabel("Canvas/PanelUserDiamonds/Text", std::to_string(diamonds));
}

// ---- The board ----

void Main::LayOutPillars(int level) { LayOutPillars(PillarLayout::ForLevel(level), level); }

// Needs allPillars and pillarsBackline from Start2. Cells absent from the layout stay null in the
// matrix and count as empty.
void Main::LayOutPillars(const PillarLayout& layout, int level) {
    sizes = std::make_unique<Sizes>();
    sizes->Init(layout.columns, pillarsBackline->GetTransform());
    // The first index is a cell's row, which runs across the board in x up to layout.columns; the
    // second is its col, which runs along z up to layout.depth. Cells are 1-based and used
    // unchecked below, so the layout must stay within these bounds.
    pillarMatrix.assign(layout.columns, std::vector<engine::Ref<Pillar>>(layout.depth));
    SceneObject* pillarTemplate = SCENE.Require("Main/Models/Pillar");
    SceneObject* folder = allPillars.Get();
    int made = 0;
    for (const PillarLayout::Cell& cell : layout.cells) {
        SceneObject* object = engine::Instantiate(*pillarTemplate, folder);
        object->SetName("Pillar_" + std::to_string(cell.row) + "_" + std::to_string(cell.col));
        engine::Transform& t = object->GetTransform();
        t.SetLocalPosition({sizes->PillarX(cell.row), 0.0f, sizes->PillarZ(cell.col)});
        t.SetLocalScale(Vec3(sizes->pillarSize));
        object->SetActive(true);
        Pillar* pillar = object->GetComponent<Pillar>();
        pillar->Create(cell.pillar, cell.row, cell.col, level);
        pillarMatrix[cell.row - 1][cell.col - 1] = pillar;
        ++made;
    }
    // pillarsCounter goes down as pillars are removed; pillarCount keeps the total that
    // PerspectiveStartUp waits for.
    pillarsCounter = made;
    pillarCount = made;
    // A second pass, because a pillar's walls depend on neighbours that the first pass may not
    // have placed yet.
    for (int r = 1; r <= layout.columns; ++r) {
        for (int c = 1; c <= layout.depth; ++c) RefreshSideWalls(r, c);
    }
    pillarsReady = true;
}

void Main::RefreshSideWalls(int row, int col) {
    // Cells outside the board count as empty, so pillars on the rim show their outer walls. It
    // also turns a call for row 0, as made when a pillar of row 1 is removed, into a no-op.
    auto empty = [this](int r, int c) {
        if (r < 1 || r > static_cast<int>(pillarMatrix.size())) return true;
        if (c < 1 || c > static_cast<int>(pillarMatrix[r - 1].size())) return true;
        return !pillarMatrix[r - 1][c - 1];
    };
    if (empty(row, col)) return;
    Pillar* pillar = pillarMatrix[row - 1][col - 1].Get();
    // Back and Front follow the row neighbours, which lie along x; Left and Right follow the col
    // neighbours, along z.
    const std::pair<const char*, bool> walls[] = {{"Walls/Back", empty(row - 1, col)},
                                                  {"Walls/Front", empty(row + 1, col)},
                                                  {"Walls/Left", empty(row, col - 1)},
                                                  {"Walls/Right", empty(row, col + 1)}};
    for (const auto& [path, active] : walls) {
        if (SceneObject* wall = Utils::Find(pillar->Object(), path)) wall->SetActive(active);
    }
}

// Reads the scene folder, not the matrix, and skips pillars that are inactive or already marked
// for destruction but still attached to the folder.
std::vector<Pillar*> Main::StandingPillars() const {
    std::vector<Pillar*> standing;
    SceneObject* folder = allPillars.Get();
    if (!folder) return standing;
    for (engine::Transform* child : folder->GetTransform().Children()) {
        SceneObject& object = child->Object();
        if (object.IsDestroyRequested() || !object.ActiveSelf()) continue;
        if (Pillar* pillar = object.GetComponent<Pillar>()) standing.push_back(pillar);
    }
    return standing;
}

// The line's far edge plus a margin of 0.1: a centre at z = -2 with a z scale of 0.2 gives -1.8.
float Main::GetWarningLineTop() const {
    const engine::Transform& t = warningLine->GetTransform();
    return t.Position().z + t.LocalScale().z / 2 + 0.1f;
}

// The near edge of the nearest pillar: centres at 3 and 1.5 with a pillar size of 1 give 1. With
// no pillars the result lies beyond the back line, so the board reads as far from the warning
// line.
float Main::GetMinimumPillarZ() const {
    float z = pillarsBackline->GetTransform().Position().z + 5.0f;
    for (Pillar* pillar : StandingPillars()) z = std::min(z, pillar->GetTransform().Position().z);
    return z - (sizes ? sizes->pillarSize / 2 : 0.0f);
}

// The mirror of GetMinimumPillarZ: the far edge of the farthest pillar, or a place before the
// warning line when none stand.
float Main::GetMaximumPillarZ() const {
    float z = GetWarningLineTop() - 5.0f;
    for (Pillar* pillar : StandingPillars()) z = std::max(z, pillar->GetTransform().Position().z);
    return z + (sizes ? sizes->pillarSize / 2 : 0.0f);
}

void Main::CheckForPushingPillarsDown() {
    if (!needToPushPillarsDown || !balls || balls->HasRunningBalls()) return;
    // Cleared before the sequence starts, or the following frames would start more pushes for the
    // same volley.
    needToPushPillarsDown = false;
    StartSequence(PushPillarsDown());
}

engine::Sequence Main::PushPillarsDown() {
    co_await engine::Wait{0.6f};
    PushPillarsDownNow();
}

bool Main::PushPillarsDownNow() {
    // Checked again here because the level may have ended during the wait in PushPillarsDown.
    if (levelWon || levelFailed) return false;
    const float a = GetMinimumPillarZ();
    const float top = GetWarningLineTop();
    // A negative step means not yet measured. The first push fixes it at a fifth of the gap and
    // later pushes reuse it. With the edge at 6 and the line at 1 the step is 1; if no pillar
    // falls, five pushes bring the edge to 1 and the sixth fails the level.
    if (pushDownBy < 0.0f) pushDownBy = (a - top) / 5.0f;
    const float d = pushDownBy;
    engine::Transform& t = allPillars->GetTransform();
    const Vec3 p = t.LocalPosition();
    // Moving the folder moves all pillars at once; their cells in the matrix stay the same.
    t.SetLocalPosition({p.x, p.y, p.z - d});
    if (top > a - d) {
        LevelFailed();
        return false;
    }
    // Shown when one more push would cross the line. In the example above the edge at 2 doesn't
    // show it yet (2 < 2 is false), the edge at 1 does.
    warningLine->SetActive(a - d < top + d);
    return true;
}

// ---- Options, aiming, firing ----

void Main::ShooterSliderPointerUp() {
    if (!pillarsReady || !balls || levelWon || levelFailed) return;
    // Only a shot that was accepted calls for a push; CheckForPushingPillarsDown then holds it
    // back until no ball is running.
    if (balls->TryToShoot()) needToPushPillarsDown = true;
}

void Main::AimAndFireWithKeys() {
    const engine::PlayerControls controls = engine::PlayerControls::Current();
    engine::Slider* slider = shooterSlider.Get();
    const float aim = controls.Aim();
    if (slider && aim != 0.0f) {
        // Scaled by the frame time, so aiming speed doesn't depend on the frame rate, and clamped
        // to the slider's own range.
        slider->SetValue(std::clamp(slider->Value() + aim * KEY_AIM_SPEED * engine::Time::deltaTime,
                                    slider->MinValue(), slider->MaxValue()));
    }
    // Goes through the slider's release handler, so key shots obey the same conditions and cause
    // the same push.
    if (controls.ShootPressed()) ShooterSliderPointerUp();
}

void Main::SetBallModel(const std::string& id) {
    if (balls) balls->SetBallModel(id.empty() ? (isProfessionalBalls ? "3001" : "2001") : id);
}

void Main::BallSpeedSliderValueChanges() {
    if (engine::Slider* slider = SliderAt("Canvas/Dialogs/DialogBallSetup/BallSpeed")) {
        SetBallSpeed(slider->Value());
    }
}

// The value is a factor on the base speed, not a speed: 1.5 gives 20 * 1.5 = 30 units per second.
void Main::SetBallSpeed(float value) {
    HittingBall::SetBallSpeed(value);
    AppSettings::SetValue("BallSpeed", DefaultNumberText(value));
}

void Main::BallSizeSliderValueChanges() {
    if (engine::Slider* slider = SliderAt("Canvas/Dialogs/DialogBallSetup/BallSize")) {
        SetBallSize(slider->Value());
    }
}

// Above the middle (v = 1, size 0.3) the size grows twice as fast as the slider; below it the
// size is 0.3 v. The position shown for a stored size is the inverse of both halves, so a size
// set on the slider always comes back at the position it was set at.
float Main::BallSizeForSlider(float v) {
    if (v > 1.0f) return Balls::DEFAULT_BALL_SIZE * (2.0f * (v - 1.0f) + 1.0f);
    return Balls::DEFAULT_BALL_SIZE * v;
}

float Main::SliderForBallSize(float s) {
    const float b = s / Balls::DEFAULT_BALL_SIZE;
    // Undoes the doubled half: position 1.5 is stored as size 0.6, and 0.6 / 0.3 = 2 comes back as
    // 1.5. Position 0.5 is stored as 0.15 and comes back as 0.5.
    if (b > 1.0f) return (b - 1.0f) * 0.5f + 1.0f;
    return b;
}

// Takes the slider position, not the size. The previews are scaled by the position itself, the
// stored size is derived from it.
void Main::SetBallSize(float value) {
    if (SceneObject* previews = Utils::Find("Canvas/Dialogs/DialogBallSetup/Balls2D")) {
        previews->GetTransform().SetLocalScale({value, value, value});
    }
    const float size = BallSizeForSlider(value);
    AppSettings::SetValue("BallSize", DefaultNumberText(size));
    // Called after the new size is stored, since it is given no size of its own.
    if (balls) balls->SetBallsSize();
    for (const engine::ObjectRef& wall : {beamWallLeftSide, beamWallRightSide, beamWallBackSide}) {
        if (SceneObject* w = wall.Get()) {
            const Vec3 p = w->GetTransform().LocalPosition();
            // Keeps the beams at the height of the centre of a ball resting on the floor: size 0.6
            // puts them at 0.3.
            w->GetTransform().SetLocalPosition({p.x, size * 0.5f, p.z});
        }
    }
}

void Main::SetBallSizeSliderFromSetting() {
    if (engine::Slider* slider = SliderAt("Canvas/Dialogs/DialogBallSetup/BallSize")) {
        slider->SetValue(SliderForBallSize(AppSettings::GetValueFloat("BallSize", 0.3f)));
    }
}

void Main::Handle3DPerspective() {
    engine::Slider* slider = perspective.Get();
    if (!slider) return;
    const float v = slider->Value();
    // Smaller changes neither turn the camera nor write the setting; only the remembered value
    // follows.
    if (std::fabs(v - perspectiveValue) < 0.01f) {
        perspectiveValue = v;
        return;
    }
    perspectiveValue = v;
    if (SceneObject* mover = cameraMover.Get()) {
        engine::Transform& t = mover->GetTransform();
        const Vec3 e = t.LocalEulerAngles();
        t.SetLocalEulerAngles({v * PERSPECTIVE_DEGREES, e.y, e.z});
        if (balls) balls->TurnBalls(t.LocalEulerAngles().x);
    }
    AppSettings::SetValue("Perspective3D", Utils::Float2Str(v));
}

engine::Sequence Main::PerspectiveStartUp() {
    co_await engine::Wait{1.0f};
    // Waits until all pillars stand, but for at most 30 rounds of 0.2 seconds, so a pillar lost
    // early can't hold the view back for more than six seconds.
    for (int round = 0; round < 30 && static_cast<int>(StandingPillars().size()) < pillarCount;
         ++round) {
        co_await engine::Wait{0.2f};
    }
    co_await engine::Wait{0.4f};
    const float p = AppSettings::GetValueFloat("Perspective3D", 1.0f);
    engine::Slider* slider = perspective.Get();
    if (!slider) co_return;
    if (currentLevel <= 2 && p >= 0.93f) {
        // New players are shown the slider at work: the view dips toward straight down and
        // comes back, twice, over three seconds.
        for (float t = 0.0f; t < ANIMATE_3D_SLIDER_SECONDS; t += 0.05f) {
            // Squaring keeps the wave from going negative, so the slider dips below p and never
            // rises above it. A quarter and three quarters of the way through the square is 1, and
            // p = 1 dips to 0.55.
            const float wave = std::sin(t / ANIMATE_3D_SLIDER_SECONDS * 2.0f * 3.14159265f);
            slider->SetValue(p - 0.45f * wave * wave);
            co_await engine::Wait{0.05f};
        }
        SetPerspectiveNow(p);
        co_return;
    }
    // The slider's own start-up sweep: from flat down to the stored tilt.
    for (float v = 1.0f; v >= p; v -= 0.08f) {
        slider->SetValue(v);
        co_await engine::Wait{0.05f};
    }
    SetPerspectiveNow(p);
}

void Main::SetPerspectiveNow(float value) {
    engine::Slider* slider = perspective.Get();
    if (!slider) return;
    // The last step of a sweep is often below the handler's threshold; it still lands.
    slider->SetValueWithoutNotify(value);
    // Far enough from the new value to pass the handler's difference test: for a value of 1 the
    // difference is 2.
    perspectiveValue = -1.0f;
    Handle3DPerspective();
}

void Main::ToggleBallSetting() {
    reporter.ServerSend("UserClickedToggleBallSetting");
    SceneObject* dialog = SCENE.Require("Canvas/Dialogs/DialogBallSetup");
    dialog->SetActive(!dialog->ActiveSelf());
    // Start2 reads this back, so the dialog is open or closed after a scene load as the player
    // left it.
    AppSettings::SetValue("ShowDialogBallSetup", dialog->ActiveSelf());
    SetBallSizeSliderFromSetting();
}

engine::Sequence Main::RateUsCheck() {
    co_await engine::Wait{1.0f};
    if (currentLevel > 10 && !AppSettings::GetValueBool("RateUs", false)) {
        // Stored before the dialog is looked up, so the question comes up at most once, even if
        // the player leaves without answering.
        AppSettings::SetValue("RateUs", true);
        if (Utils::Find("Canvas/Dialogs/DialogRateUs")) {
            PauseGame();
            Utils::ShowDialog("DialogRateUs");
        }
    }
}

// ---- Menus ----

void Main::OpenSettingsDialog() {
    reporter.ServerSend("UserClickedOpenSettingsDialog");
    PauseGame();
    // The guard keeps a failing touch animation from stopping the dialog below, which must open
    // because the game is already paused.
    SCENE.Guarded("options touch", [] { Utils::AnimateTouch("Canvas/ButtonOptions"); });
    Utils::ShowDialog("DialogSettings");
}

void Main::OnClick_Levels() {
    reporter.ServerSend("UserClickedLevels");
    PauseGame();
    SCENE.Guarded("levels touch", [] { Utils::AnimateTouch("Canvas/PanelLevel/ButtonLevels"); });
    Utils::ShowDialog("DialogLevelSelection");
}

// ---- Tools ----

void Main::ReportTool(const std::string& report, const std::string& button) {
    // Sent before the diamonds are checked, so clicks that the player can't pay for are reported
    // too.
    reporter.ServerSend(report);
    SCENE.Guarded("tool touch", [&button] { Utils::AnimateTouch("Canvas/" + button); });
}

// Only checks, and offers the diamonds dialog when there are too few; on true the caller must take
// the price itself.
bool Main::VerifyDiamondsLevel(const std::string& tool) {
    if (Utils::GetDiamondsCount() >= Utils::DiamondsPerTool()) return true;
    SceneObject* dialog = SCENE.Require("Canvas/Dialogs/DialogDiamonds");
    if (auto* diamonds = dialog->GetComponent<DialogDiamonds>()) diamonds->missingTool = tool;
    PauseGame();
    Utils::ShowDialog("DialogDiamonds");
    return false;
}

void Main::BombRows() {
    ReportTool("UserClickedBombRows", "ButtonBombRows");
    if (!VerifyDiamondsLevel("ButtonBombRows")) return;
    IncreaseDiamonds(-Utils::DiamondsPerTool());
    StartSequence(BombNearestRows());
}

void Main::DropBalls() {
    ReportTool("UserClickedDropBalls", "ButtonDropBalls");
    if (!VerifyDiamondsLevel("ButtonDropBalls")) return;
    IncreaseDiamonds(-Utils::DiamondsPerTool());
    DropBallsNow();
}

void Main::AddBalls() {
    ReportTool("UserClickedAddBalls", "ButtonAddBalls");
    if (!VerifyDiamondsLevel("ButtonAddBalls")) return;
    IncreaseDiamonds(-Utils::DiamondsPerTool());
    if (balls) balls->AddUserBalls();
}

void Main::PushPillarsUp() {
    ReportTool("UserClickedPushPillarsUp", "ButtonPushUp");
    if (!VerifyDiamondsLevel("ButtonPushUp")) return;
    // Tested before the price is taken: with no room before the back line the tool does nothing
    // and costs nothing.
    if (!sizes || GetMaximumPillarZ() >= pillarsBackline->GetTransform().Position().z - 0.1f) {
        return;
    }
    IncreaseDiamonds(-Utils::DiamondsPerTool());
    engine::Transform& t = allPillars->GetTransform();
    const Vec3 p = t.LocalPosition();
    t.SetLocalPosition({p.x, p.y, p.z + sizes->pillarSize});
    warningLine->SetActive(false);
}

engine::Sequence Main::BombNearestRows() {
    if (!sizes) co_return;
    const float a = GetMinimumPillarZ();
    std::vector<Pillar*> targets;
    for (Pillar* pillar : StandingPillars()) {
        // Compares centres with a limit three sizes past the nearest edge. For pillars one size
        // apart, centres at 0.5, 1.5 and 2.5 sizes pass and 3.5 doesn't, which makes three rows.
        if (pillar->GetTransform().Position().z <= a + 3.0f * sizes->pillarSize) {
            targets.push_back(pillar);
        }
    }
    auto key = [](Pillar* p) {
        const Vec3 at = p->GetTransform().Position();
        // Sorts by x first and z second: a step of 0.1 in x weighs 100, more than the whole length
        // of the board.
        return at.x * 1000.0f + at.z;
    };
    std::sort(targets.begin(), targets.end(),
              [&key](Pillar* l, Pillar* r) { return key(l) < key(r); });
    // Kept as references because the loop waits between hits, and a pillar may be destroyed
    // meanwhile; a plain pointer would dangle.
    std::vector<engine::Ref<Pillar>> order(targets.begin(), targets.end());
    for (const engine::Ref<Pillar>& target : order) {
        if (Pillar* pillar = target.Get()) {
            SCENE.Guarded("bombing a pillar", [pillar] { pillar->GotHitBySkyShooter(); });
        }
        co_await engine::Wait{0.05f};
    }
}

void Main::DropBallsNow() {
    SceneObject* model = Utils::Find("Main/Models/FallingBall");
    SceneObject* folder = Utils::Find("Runtime/FallingBalls");
    if (!model || !folder) return;
    const std::vector<Pillar*> standing = StandingPillars();
    const int n = static_cast<int>(standing.size());
    for (Pillar* pillar : standing) {
        if (!Utils::randPercent(93)) continue;
        const Vec3 at = pillar->GetTransform().Position();
        // Spreads the drop heights so the balls don't land together: 20 pillars give bounds of 1
        // and 10, heights of about 6 to 15. With a single pillar n / 2 is 0, and std::max keeps
        // the upper bound at 1.
        const int r = Utils::rand(1, std::max(1, n / 2));
        SceneObject* ball = engine::Instantiate(*model, folder);
        ball->GetTransform().SetPosition({at.x, static_cast<float>(r) + 5.0f, at.z});
        ball->SetActive(true);
        // FallingBall only deactivates a ball that fell through, so this delayed call is what
        // finally removes it.
        engine::Destroy(ball, 25.0f);
    }
}

void Main::UserWatchedRewardedAd() { IncreaseDiamonds(REWARDED_VIDEO_DIAMONDS); }
