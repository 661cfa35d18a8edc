// The space controller. A level's numbers are recomputed at every scene start from the stored
// level number alone, so whatever boosters change lasts one attempt. Errors in the start or a
// frame are logged and play goes on with whatever was set up. Points count when their flying
// label arrives; the shown points catch up by at most one item a frame.
#include "space/space_shooter_main.h"

#include <algorithm>  // for std::min
#include <any>
#include <cmath>  // for std::fabs
#include <limits>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/text_view.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "foundation/app_settings.h"
#include "foundation/background_music.h"
#include "foundation/scene_guard.h"
#include "foundation/utils.h"
#include "shell/banner.h"
#include "space/levels_screen.h"
#include "space/space_pieces.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr SceneGuard SCENE{"SpaceShooterMain", "space"};

// From this level on the numbers stay at their final values.
constexpr int LAST_RISING_LEVEL = 100;
// Also the most the shown points may rise in one frame.
constexpr int POINTS_PER_ITEM = 120;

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

// Returns null both when the scene has no such object and when the object lacks the controller, so
// callers must check.
SpaceShooterMain* SpaceShooterMain::FromScene() {
    SceneObject* object = Utils::Find(OBJECT_NAME);
    return object ? object->GetComponent<SpaceShooterMain>() : nullptr;
}

void SpaceShooterMain::OnCreate() {
    // The routine is started by this name, so the string has to stay in step with the code that
    // asks for it.
    RegisterRoutine("AddPoints",
                    [this](const engine::RoutineArgs& args) { return AddPoints(args); });
}

void SpaceShooterMain::OnStart() {
    SCENE.Guarded("start", [this] { Start2(); });
}

void SpaceShooterMain::OnFrame() {
    SCENE.Guarded("frame", [this] { Update2(); });
}

// The order matters: the level's kind and numbers must be known before the board starts, and
// SetPointsMax needs both. An exception ends the start at that point and Guarded catches it, so
// later code has to cope with members that were not set.
void SpaceShooterMain::Start2() {
    reporter.SceneStart();
    player = SCENE.Require("SpacePlayer");
    myAnimator = std::make_unique<MyAnimator>(this);
    star1 = SCENE.Require("Canvas/Stars/Star1/StarFull");
    star2 = SCENE.Require("Canvas/Stars/Star2/StarFull");
    star3 = SCENE.Require("Canvas/Stars/Star3/StarFull");
    pointsTextObject = SCENE.Require("Canvas/PointsText/Text");
    pointsText = pointsTextObject->GetComponent<engine::Label>();
    progressLineImage =
        SCENE.Require("Canvas/ProgressBarPoints/ProgressLine")->GetComponent<engine::Image>();
    if (!pointsText || !progressLineImage) {
        throw std::logic_error("The space scene's points text or progress line lacks its view");
    }
    // The templates are part of the scene, so they are switched off before play begins.
    DisablePivots();
    MenuButtonSetActive(false);
    SCENE.Require("Canvas/MenuFolder/ButtonBack")->SetActive(false);
    SetLevelKind();
    UpdateBackgroundMusic();
    soundPlayer_ = std::make_unique<Sounds>();
    // A plain view of the object that soundPlayer_ owns; it is valid as long as that owner is not
    // replaced.
    sounds = soundPlayer_.get();
    SetDynamicParameters();
    // The board's objects look the board up here while it starts.
    spaceShooterGameBoard = std::make_unique<SpaceShooterGameBoard>();
    spaceShooterGameBoard->Start();
    const std::string level = std::to_string(Utils::CurrentLevel());
    if (auto* retry = SCENE.Require("Canvas/Replay/Text")->GetComponent<engine::Label>()) {
        retry->text = "Retry " + level;
    }
    SceneObject* levelsButton = SCENE.Require("Canvas/LevelsScreenButton");
    levelsButton->SetActive(Utils::IsSuperUser());
    if (auto* text =
            SCENE.Require("Canvas/LevelsScreenButton/Text")->GetComponent<engine::Label>()) {
        text->text = "Level " + level;
    }
    // Looked up with Find instead of Require, because the start goes on without a map.
    if (SceneObject* map = Utils::Find("Canvas/LevelsScreen")) {
        if (auto* screen = map->GetComponent<LevelsScreen>()) {
            screen->canvasWidth = [this] { return GetCanvasWidth(); };
            screen->reload = [this] { Reload(); };
        }
    }
    AnnounceRetry();
    reporter.SendLevelStart();
    SetPointsMax();
    AdPacing::InitializeAds();
    StartSequence(AdPacing::ShowAdsOnLevelStart(adPacing, AdPacing::SpaceShooter()));
}

void SpaceShooterMain::Update2() {
    if (reporter.HasMsgBoxInfo() && Utils::Find("Canvas/Dialogs/" + DialogMsgBox::DIALOG_NAME)) {
        DialogMsgBox::ShowWhilePending(reporter);
    }
    // A start that broke off early may have left the animator or the board unset, hence both
    // checks.
    if (myAnimator) myAnimator->Step();
    CheckScreenResolutionChange();
    if (spaceShooterGameBoard) spaceShooterGameBoard->Update();
    UpdatePointsProgressBar();
}

// ---- Level parameters ----

float SpaceShooterMain::GetInRange(float start, float finish) const {
    // Levels above 100 count as 100.
    const float level = static_cast<float>(std::min(Utils::CurrentLevel(), LAST_RISING_LEVEL));
    // Level 1 has to leave here, as the division below would be by zero.
    if (level == 1.0f) return start;
    if (level == static_cast<float>(LAST_RISING_LEVEL)) return finish;
    const float r = (static_cast<float>(LAST_RISING_LEVEL) - level) / (level - 1.0f);
    // A straight line from start at level 1 to finish at level 100. For level 34 and the range 5
    // to 10, r = 66 / 33 = 2 and the result is (2 * 5 + 10) / 3 = 6.67. It works for falling
    // ranges as well.
    return (r * start + finish) / (r + 1.0f);
}

void SpaceShooterMain::SetLevelKind() {
    const int level = Utils::CurrentLevel();
    // Levels 5, 10, 15 are boss levels; 2, 4, 9, 14 are asteroid levels. The two kinds exclude
    // each other, and a level that is neither has ordinary flyers.
    isMegaLevel = level % 5 == 0;
    isAsteroidsLevel = level % 5 == 4 || level == 2;
}

void SpaceShooterMain::SetDynamicParameters() {
    // The cast cuts off the fraction, so 6.67 gives 6 rows, and the full 10 is reached at level
    // 100.
    levelRows = static_cast<int>(GetInRange(5.0f, 10.0f));
    // Dividing and multiplying by 2 rounds down to an even number, since flyers come in a real and
    // a mirrored half. Level 50 gives 11.96, then 11, then 10 columns.
    levelCols = static_cast<int>(GetInRange(8.0f, 16.0f)) / 2 * 2;
    numOfAsteroids = static_cast<int>(GetInRange(30.0f, 60.0f));
    flyerMovingSpeed = GetInRange(5.0f, 7.0f);
    flyerLife = static_cast<float>(static_cast<int>(GetInRange(5.0f, 10.0f)));
    megaFlyerLife = static_cast<float>(static_cast<int>(GetInRange(200.0f, 400.0f)));
    boosterMovingSpeed = GetInRange(2.0f, 3.0f);
    bombMovingSpeed = GetInRange(1.0f, 2.0f);
    bombMovingSpeedForMega = GetInRange(3.0f, 5.0f);
    // The one range that falls: the cycle gets shorter as levels rise.
    megaFlyerShootingCycle = GetInRange(10.0f, 7.0f);
}

// The full bar stands for scoring everything in the level. Level 1 has 5 rows of 8 flyers, so 40 *
// 120 = 4800. For the boss each point of life counts as an item: 208 at level 5 give 24960. Call
// it after the level's kind and numbers are set.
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
    // ScreenToWorldPoint takes the depth as distance from the camera, so a camera at z = -10 and a
    // zValue of 0 need a depth of 10.
    const float depth = zValue - camera->GetTransform().Position().z;
    return camera->ScreenToWorldPoint({x, y, depth});
}

float SpaceShooterMain::GetScreenWidth() {
    // The markers sit in the canvas corners, so their distance in world units at z = 0 is the
    // visible width.
    return CanvasItemToWorldPosition(SCENE.Require("Canvas/CanvasCorners/RightTop"), 0.0f).x -
           CanvasItemToWorldPosition(SCENE.Require("Canvas/CanvasCorners/LeftTop"), 0.0f).x;
}

float SpaceShooterMain::GetScreenHeight() {
    return CanvasItemToWorldPosition(SCENE.Require("Canvas/CanvasCorners/LeftTop"), 0.0f).y -
           CanvasItemToWorldPosition(SCENE.Require("Canvas/CanvasCorners/LeftBottom"), 0.0f).y;
}

// ---- Scene operations ----

void SpaceShooterMain::DisablePivots() {
    for (engine::Transform* child : SCENE.Require("Pivots")->GetTransform().Children()) {
        child->Object().SetActive(false);
    }
}

void SpaceShooterMain::DeleteFlyer(SceneObject* flyer) {
    if (!flyer) return;
    if (myAnimator) {
        myAnimator->DeleteObjectAnims(flyer);
        // The wings have animations of their own, which removing those of the flyer would not
        // cover. Both are dropped before the board deletes the flyer, so that no animation is left
        // working on a deleted object.
        if (SceneObject* wings = Utils::Find(*flyer, "FlyerBody/Wings")) {
            myAnimator->DeleteObjectAnims(wings);
        }
    }
    if (spaceShooterGameBoard) spaceShooterGameBoard->DeleteFlyer(flyer);
}

// ---- Points ----

// Every scoring event keeps its own label, whose arrival adds its points. Under fire (a stream
// of hits on the boss) labels that start close together in time and place show as one: the
// first carries the group's total and the others fly without text. The shown ones start a
// little apart, shrink on the way and vanish shortly before they reach the score, so they
// never pile up over it.
void SpaceShooterMain::AddPoints(const std::string& forItem, Vec3 pos) {
    if (!myAnimator) return;
    const int points = GetPointsPerItem(forItem);
    const float now = engine::Time::time;
    // The reference yields null once the first label is gone; the next event then starts a new
    // group.
    engine::TextView* groupText = labelGroup_.text.Get();
    // Time and place are compared with the group's first label, not its latest one, so a steady
    // stream of hits still starts a new group whenever LABEL_GROUP_SECONDS have passed.
    const bool joins = groupText && now - labelGroup_.startTime < LABEL_GROUP_SECONDS &&
                       glm::distance(pos, labelGroup_.origin) < LABEL_GROUP_DISTANCE;
    // The counter moves on just for shown labels and wraps around the table, so consecutive shown
    // labels take different entries in turn.
    const float spread = joins ? 0.0f : LABEL_SPREAD[labelGroup_.count++ % LABEL_SPREAD.size()];
    myAnimator->AnimatePointsTextLabel(pos + Vec3(spread, 0.0f, 0.0f), points, -1);
    // This must directly follow the call that creates the label, because the label is found by
    // being the newest one.
    SceneObject* label = NewestFlyingLabel();
    engine::TextView* text =
        label ? label->FindComponentInChildren<engine::TextView>(true) : nullptr;
    // Without a text the label still flies; just the grouping and shrinking are left out.
    if (!text) return;
    if (joins) {
        // The emptied label flies on with its own points. After three hits of 120 the first label
        // shows 360, while the score still receives 120 three times.
        text->text.clear();
        labelGroup_.points += points;
        groupText->text = std::to_string(labelGroup_.points);
        return;
    }
    // The count is carried over, so the spread goes on through its table instead of starting again
    // with each group.
    labelGroup_ = {text, now, pos, points, labelGroup_.count};
    const Vec3 scale = label->GetTransform().LocalScale();
    // The shrinking and the delay run side by side for the same time. The label is switched off
    // when the delay ends, which is why the last animation waits for its id.
    myAnimator->AddAnim(label, MyAnimator::ANIM_SCALE, scale * LABEL_END_SCALE,
                        LABEL_VISIBLE_SECONDS);
    const int shown =
        myAnimator->AddAnim(label, MyAnimator::ANIM_DELAY, Vec3(0.0f), LABEL_VISIBLE_SECONDS);
    myAnimator->AddWaitingAnim(label, MyAnimator::ANIM_DISABLE, Vec3(0.0f), 0.0f, shown);
}

SceneObject* SpaceShooterMain::NewestFlyingLabel() {
    SceneObject* folder = Utils::Find("Runtime/FlyingLabelAll");
    if (!folder || folder->GetTransform().ChildCount() == 0) return nullptr;
    // Takes the last child as the newest, which relies on new labels being appended to the folder.
    const auto& labels = folder->GetTransform().Children();
    return &labels.back()->Object();
}

// Changes the true score alone; UpdatePointsProgressBar brings the display after it.
void SpaceShooterMain::AddPoints(int points) { pointsCurrent += points; }

engine::Sequence SpaceShooterMain::AddPoints(const engine::RoutineArgs& routineParams) {
    int points = 0;
    if (!routineParams.empty()) {
        // The pointer form of any_cast gives null for another type instead of throwing, so a
        // missing or wrong argument adds 0 points.
        if (const int* p = std::any_cast<int>(&routineParams[0])) points = *p;
    }
    AddPoints(points);
    // The arguments come in by reference, so they are read before this first wait; afterwards they
    // may no longer exist.
    co_await engine::Wait{0.0f};
}

void SpaceShooterMain::UpdatePointsProgressBar() {
    if (pointsRuntime >= pointsCurrent) return;
    // With 0 shown and 300 scored, three frames show 120, 240 and 300.
    pointsRuntime = std::min(pointsCurrent, pointsRuntime + POINTS_PER_ITEM);
    const float fill =
        pointsMax > 0
            ? std::min(static_cast<float>(pointsRuntime) / static_cast<float>(pointsMax), 1.0f)
            : 1.0f;
    if (progressLineImage) progressLineImage->fillAmount = fill;
    if (myAnimator) {
        // currentStarNum lets each star fly once. The three checks run in order, so a jump past
        // several bars in one frame still awards the stars one after the other.
        if (fill >= star1bar && currentStarNum <= 0) {
            ++currentStarNum;
            myAnimator->AnimateFlyingStar(1, star1.Get());
        }
        if (fill >= star2bar && currentStarNum <= 1) {
            ++currentStarNum;
            myAnimator->AnimateFlyingStar(2, star2.Get());
        }
        if (fill >= star3bar && currentStarNum <= 2) {
            ++currentStarNum;
            myAnimator->AnimateFlyingStar(3, star3.Get());
        }
    }
    if (pointsText) pointsText->text = std::to_string(pointsRuntime);
}

// ---- Level end ----

namespace {

SpacePlayer* Ship(const engine::ObjectRef& player) {
    // Null when the ship is gone or has no SpacePlayer, so callers test the result.
    return player ? player->GetComponent<SpacePlayer>() : nullptr;
}

}  // namespace

void SpaceShooterMain::LevelWon(float delay) {
    // levelFinish is shared with LevelFailed and the levels map: the first of them to set it wins,
    // and later calls do nothing. This keeps a level from being both won and lost.
    if (levelFinish) return;
    levelFinish = true;
    levelWonDelay = delay;
    if (SpacePlayer* ship = Ship(player)) ship->stopShooting = true;
    Utils::Log("Space level " + std::to_string(Utils::CurrentLevel()) + " won");
    reporter.ServerSend("LevelCompleted");
    if (sounds) sounds->PlayAsNew("LevelCompleted", 2.0f);
    StartSequence(LevelWon2(delay));
}

// Takes delay + 2.5 seconds until the reload: the delay, half a second after clearing the field,
// and two seconds of the winning screen.
engine::Sequence SpaceShooterMain::LevelWon2(float delay) {
    co_await engine::Wait{delay};
    for (const char* folder :
         {"FlyingLabel", "FlyerBomb", "Booster", "MegaFlyer", "Explosion", "Asteroid"}) {
        Utils::DisableRuntimeFolder(folder);
    }
    co_await engine::Wait{0.5f};
    SCENE.Require("Canvas/Screens/ScreenLevelWon")->SetActive(true);
    // Started as a sequence of its own, so the sounds play while the winning screen's two seconds
    // run.
    StartSequence(PlayWinningSounds());
    co_await engine::Wait{2.0f};
    // The next level must be stored before the reload, because the new start reads the stored
    // number.
    SetNextLevel();
    Reload();
}

engine::Sequence SpaceShooterMain::PlayWinningSounds() {
    // The waits add up: the sounds come 0.2, 0.5 and 0.9 seconds after the start, well within the
    // time the screen is up.
    for (float wait : {0.2f, 0.3f, 0.4f}) {
        co_await engine::Wait{wait};
        if (sounds) sounds->PlayAsNew("WinningStar", 1.0f);
    }
}

void SpaceShooterMain::LevelFailed() {
    if (levelFinish) return;
    levelFinish = true;
    Utils::Log("Space level " + std::to_string(Utils::CurrentLevel()) + " failed");
    StartSequence(LevelFailed2());
}

engine::Sequence SpaceShooterMain::LevelFailed2() {
    // The explosion first, then the banner; it stays up across the reload into the retry.
    co_await engine::Wait{SHIP_LOST_BANNER_DELAY};
    Banner::Show(SHIP_LOST_TEXT, SHIP_LOST_BANNER_SECONDS);
    // Waits for the rest of two seconds, so the moment of the reload does not depend on the
    // banner's delay as long as that stays below 2.
    co_await engine::Wait{2.0f - SHIP_LOST_BANNER_DELAY};
    // Has to be set before the reload; the next start compares it with its level in AnnounceRetry.
    retryOfLevel = Utils::CurrentLevel();
    Reload();
}

void SpaceShooterMain::SetNextLevel() {
    const int level = Utils::CurrentLevel();
    // Must come before the level changes, since it records the level that is current. Winning the
    // last level leaves that level current.
    SetHighiestLevelWon();
    Utils::SetCurrentLevel(std::min(level + 1, Utils::LevelCount()));
}

void SpaceShooterMain::SetHighiestLevelWon() {
    const int level = Utils::CurrentLevel();
    // Replaying an earlier level does not lower the record.
    if (Utils::HighiestLevelWon() < level) Utils::SetHighiestLevelWon(level);
}

void SpaceShooterMain::Reload() { engine::ReloadScene(); }

// ---- Buttons and menu ----

void SpaceShooterMain::OnClick_Replay() {
    retryOfLevel = Utils::CurrentLevel();
    Reload();
}

void SpaceShooterMain::AnnounceRetry() {
    const int level = Utils::CurrentLevel();
    // A retry is announced just when the same level starts again. Clearing the value below keeps a
    // later start from announcing it once more; 0 means that no retry is pending.
    if (retryOfLevel == level) {
        Banner::Show("Level " + std::to_string(level) + "\n" + RETRY_TEXT, RETRY_BANNER_SECONDS);
    }
    retryOfLevel = 0;
}

void SpaceShooterMain::MenuButtonSetActive(bool isActive) {
    SCENE.Require("Canvas/MenuFolder/ButtonMenu")->SetActive(isActive);
    // The two switches are hidden whether the menu button is shown or not, so the menu starts out
    // folded.
    SCENE.Require("Canvas/MenuFolder/ButtonMenu/ButtonSounds")->SetActive(false);
    SCENE.Require("Canvas/MenuFolder/ButtonMenu/ButtonMusic")->SetActive(false);
}

void SpaceShooterMain::NegateSelfActive(const std::string& path) {
    SceneObject* object = SCENE.Require(path);
    object->SetActive(!object->ActiveSelf());
}

// Each click folds or unfolds the two switches. The "off" marks are read from the settings again
// on each click; a setting that was not stored yet counts as on.
void SpaceShooterMain::OnClick_MenuButton() {
    const std::string menu = "Canvas/MenuFolder/ButtonMenu/";
    NegateSelfActive(menu + "ButtonSounds");
    SCENE.Require(menu + "ButtonSounds/ImageButtonOff")
        ->SetActive(!AppSettings::GetValueBool("Sounds", true));
    NegateSelfActive(menu + "ButtonMusic");
    SCENE.Require(menu + "ButtonMusic/ImageButtonOff")
        ->SetActive(!AppSettings::GetValueBool("Music", true));
}

void SpaceShooterMain::OnClick_ButtonSounds() {
    const bool on = !AppSettings::GetValueBool("Sounds", true);
    AppSettings::SetValue("Sounds", on);
    SCENE.Require("Canvas/MenuFolder/ButtonMenu/ButtonSounds/ImageButtonOff")->SetActive(!on);
}

void SpaceShooterMain::OnClick_ButtonMusic() {
    const bool on = !AppSettings::GetValueBool("Music", true);
    AppSettings::SetValue("Music", on);
    SCENE.Require("Canvas/MenuFolder/ButtonMenu/ButtonMusic/ImageButtonOff")->SetActive(!on);
    // The stored value has to be written first, so that the music is applied with the new setting.
    UpdateBackgroundMusic();
}

void SpaceShooterMain::UpdateBackgroundMusic() { BackgroundMusic::Apply(); }

void SpaceShooterMain::OnClick_LevelScreenShow() {
    // A won or failed level reloads within seconds; a map opened meanwhile would be torn away.
    if (levelFinish) return;
    // Setting the same flag as a win or loss stops either from starting a reload under the open
    // map.
    levelFinish = true;
    if (SpacePlayer* ship = Ship(player)) ship->stopShooting = true;
    if (sounds) sounds->AllChildrenApplyAction(Sounds::STOP);
    MenuButtonSetActive(true);
    if (myAnimator) myAnimator->RemoveAll();
    SCENE.Require("Canvas/MenuFolder/ButtonBack")->SetActive(false);
    SCENE.Require("Canvas/LevelNumber")->SetActive(false);
    SCENE.Require("Canvas/LevelsScreen")->SetActive(true);
}

void SpaceShooterMain::OnClick_LevelsScreenButton() { reporter.GetServerInfo(); }

void SpaceShooterMain::CheckScreenResolutionChange() {
    const float now = engine::Time::time;
    // Checks about once a second rather than each frame.
    if (now - lastCheckScreenSizeTime < 1.0f) return;
    lastCheckScreenSizeTime = now;
    const engine::Vec2 present = engine::Screen::Size();
    // A size of zero means that none was taken yet; the first check then compares the screen with
    // itself and does not restart the level.
    if (screenSize == engine::Vec2(0.0f, 0.0f)) screenSize = present;
    // The board is laid out in world units, which follow the screen's shape only: a window
    // that merely scales the portrait screen leaves the level as it is.
    const bool reshaped = engine::Screen::ShapeDiffersFrom(screenSize);
    // Updated after the comparison, which needs the old size, and before the reload.
    screenSize = present;
    if (reshaped) {
        Utils::Log("Space: the screen changed shape, the level restarts");
        Reload();
    }
}

float SpaceShooterMain::GetCanvasWidth() {
    auto* canvas = SCENE.Require("Canvas")->GetComponent<engine::Canvas>();
    if (!canvas) throw std::logic_error("\"Canvas\" has no Canvas");
    return canvas->Size().x;
}

// ---- Factories ----

std::string SpaceShooterMain::SelectBoosterType() {
    // At most three boosters run at a time. The empty string means "no booster", and CreateBooster
    // then does nothing; bullet types other than the two below get that answer as well.
    if (CollectRunningBoosters().size() >= 3) return "";
    if (playerBulletType == "BulletArc") {
        return Utils::rand("BoosterSpread", "BoosterSpeed", "BoosterParallel");
    }
    if (playerBulletType == "BulletSingle") {
        const std::vector<std::string> kinds{
            playerOffsetTopFactor > 1.0f ? "BoosterParallel" : "BoosterSpread", "BoosterArc",
            "BoosterPlusOne", "BoosterSpeed"};
        return Utils::rand(kinds);
    }
    return "";
}

// Searches the folders under "Runtime" one level deep and recognises boosters by the start of
// their name, so other runtime objects must not begin with "Booster".
std::vector<SceneObject*> SpaceShooterMain::CollectRunningBoosters() {
    std::vector<SceneObject*> boosters;
    SceneObject* runtime = Utils::Find("Runtime");
    if (!runtime) return boosters;
    for (engine::Transform* folder : runtime->GetTransform().Children()) {
        for (engine::Transform* child : folder->Children()) {
            SceneObject& object = child->Object();
            // A booster caught or landed in this frame is already gone for play.
            if (object.IsDestroyRequested()) continue;
            if (object.Name().rfind("Booster", 0) == 0) boosters.push_back(&object);
        }
    }
    return boosters;
}

void SpaceShooterMain::CreateBooster(Vec3 startPosition) {
    const std::string kind = SelectBoosterType();
    if (kind.empty()) return;
    // The board must exist by now, as its edges and cell width are read without a check.
    const SpaceShooterGameBoard::BoardRect& rect = spaceShooterGameBoard->boardRect;
    const float cell = spaceShooterGameBoard->cellWidth;
    float x = startPosition.x;
    const std::vector<SceneObject*> falling = CollectRunningBoosters();
    if (!falling.empty()) {
        float largest = std::numeric_limits<float>::lowest();
        for (SceneObject* b : falling) largest = std::max(largest, b->GetTransform().Position().x);
        // The new booster goes one cell to the right of the rightmost falling one, so that they do
        // not overlap. With cells of 1 and edges at -5 and 5, a booster at 3.5 gives 4.5, while
        // one at 4.5 gives 5.5, which is past the edge and becomes -4.
        x = largest + cell;
        if (x > rect.XMax()) x = rect.XMin() + cell;
    }
    SceneObject* booster = Utils::InstantiateRuntimeObject(kind, "Boosters");
    booster->GetTransform().SetPosition({x, startPosition.y, startPosition.z});
    if (auto* b = booster->GetComponent<SpaceBooster>()) {
        // The end point has the same x as the start, so the booster falls straight down to half a
        // unit below the board.
        b->finalPosition = {x, rect.YMin() - 0.5f, startPosition.z};
    }
}

void SpaceShooterMain::CreateBomb(Vec3 startPosition, Vec3 finalPosition, int limit, float speed) {
    if (SceneObject* folder = Utils::Find("Runtime/FlyerBombAll")) {
        int live = 0;
        for (engine::Transform* child : folder->GetTransform().Children()) {
            // A destroyed object may stay in the folder until the engine removes it, so those
            // already marked do not count. A missing folder means there is nothing to count.
            if (!child->Object().IsDestroyRequested()) ++live;
        }
        if (live > limit) return;
    }
    SceneObject* bomb = Utils::InstantiateRuntimeObject("FlyerBomb");
    bomb->GetTransform().SetPosition(startPosition);
    if (auto* b = bomb->GetComponent<FlyerBomb>()) {
        b->finalPosition = finalPosition;
        b->speed = speed;
    }
}

void SpaceShooterMain::CreateExplosion(const std::string& explosionName, Vec3 position) {
    SceneObject* explosion = Utils::InstantiateRuntimeObject(explosionName, "Explosions");
    explosion->GetTransform().SetPosition(position);
    // The explosion is removed after 5 seconds, so nobody else has to keep track of it.
    engine::Destroy(explosion, 5.0f);
}
