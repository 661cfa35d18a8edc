// The bubble controller. The board's rules live in BubbleGrid; this class keeps the scene in
// step with it: one scene object per bubble and placeholder, the highlight markers, the
// timed pops with their effects and points, and the level's flow. Points count when their
// flying label lands; the shown points catch up by at most 120 a frame.
#include "bubbles/bubble_shooter_level.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>

#include "bubbles/bubble_animations.h"
#include "bubbles/bubble_board_motion.h"
#include "bubbles/bubble_kinds.h"
#include "bubbles/bubble_layout.h"
#include "bubbles/bubble_level_generator.h"
#include "bubbles/bubble_shooter_level_bubble.h"
#include "bubbles/shooter_path.h"
#include "bubbles/shot_colors.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/physics/particle_emitter.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_view.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "foundation/app_settings.h"
#include "foundation/background_music.h"
#include "foundation/utils.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr int POINTS_PER_FRAME = 120;
// Counted from 0 within one shot: the pops numbered 0 to 9 fly a label, later ones pay at once in
// CountRemoved.
constexpr int FLYING_LABELS_PER_POP = 10;
// An island of 15 pops bubble by bubble; one of 16 drops as a whole and pays through a single
// label.
constexpr int BIG_ISLAND = 16;
constexpr float POP_GAP_SECONDS = 0.03f;
constexpr float ISLAND_GAP_SECONDS = 0.6f;
constexpr float MEGA_WIN_DELAY = 4.0f;
constexpr float BOARD_SPEED = 10.0f;
const std::string CANVAS = "Canvas/BubbleShooterCanvas/";
const std::string PIVOTS = "BubbleShooterLevel/BubblePivots/";

// An exception ends the call it was thrown in and is logged with `what`; the steps left in that
// start or frame are skipped, and the next frame tries again. Only types derived from
// std::exception are held here.
template <class Work>
void Guarded(const char* what, Work work) {
    try {
        work();
    } catch (const std::exception& e) {
        Utils::Log(std::string("BubbleShooterLevel ") + what + ": " + e.what());
    }
}

// A null object or one without a label changes nothing. Callers that pass Require(...) still get
// its exception for an absent path.
void SetText(SceneObject* object, const std::string& text) {
    if (!object) return;
    if (auto* label = object->GetComponent<engine::Label>()) label->text = text;
}

}  // namespace

BubbleShooterLevel::BubbleShooterLevel() = default;

// Only the base part is copied. The other members are default-initialised, so a copy does not
// share the board, the animator or the sounds of the original; Start2 has to build its own.
BubbleShooterLevel::BubbleShooterLevel(const BubbleShooterLevel& other)
    : AnimatorOwnerOf<BubbleShooterLevel>(other) {
    sounds = nullptr;
    pointsTextObject = nullptr;
}

BubbleShooterLevel::~BubbleShooterLevel() = default;

// Null when the scene has no such object or the object does not carry this component.
BubbleShooterLevel* BubbleShooterLevel::FromScene() {
    SceneObject* object = Utils::Find(OBJECT_NAME);
    return object ? object->GetComponent<BubbleShooterLevel>() : nullptr;
}

// The result is not null, so callers use it without a test. An absent object throws with its path
// in the message, which Guarded writes to the log when the call came from the start or a frame.
SceneObject* BubbleShooterLevel::Require(const std::string& path) const {
    SceneObject* object = Utils::Find(path);
    if (!object) throw std::logic_error("The bubble scene has no object at \"" + path + "\"");
    return object;
}

void BubbleShooterLevel::OnCreate() {
    // Registered by name, these can be started by code that holds just the name and a list of
    // arguments. The lambda also picks the AddPoints that is a sequence over the one that takes an
    // int.
    RegisterRoutine("AddPoints", [this](const engine::RoutineArgs& a) { return AddPoints(a); });
    RegisterRoutine("EnableShooting",
                    [this](const engine::RoutineArgs& a) { return EnableShooting(a); });
}

void BubbleShooterLevel::OnStart() {
    Guarded("start", [this] { Start2(); });
}

void BubbleShooterLevel::OnFrame() {
    Guarded("frame", [this] { Update2(); });
}

// Levels 3 to 9 show their splash for 7 seconds, the others for 4.
float BubbleShooterLevel::SplashSeconds(int level) {
    return level >= 3 && level <= 9 ? 7.0f : 4.0f;
}

// Finds the scene's objects, measures the board and then either generates levels and reloads or
// starts drawLevel. The lookups come first because the measuring and the ball drawing use them.
// The grid is not made here: until drawLevel creates it after the splash, Update2 does little more
// than step the animator.
void BubbleShooterLevel::Start2() {
    reporter.SceneStart();
    myAnimator = std::make_unique<MyAnimator>(this);
    MenuButtonSetActive(false);
    UpdateBackgroundMusic();
    soundPlayer_ = std::make_unique<Sounds>();
    sounds = soundPlayer_.get();

    shooterPath = Require("BubbleShooterLevel/ShooterPath")->GetComponent<ShooterPath>();
    if (!shooterPath) throw std::logic_error("ShooterPath has no ShooterPath");
    shooterPath->FindObjects();
    // FindObjects runs while the shooter is still as the scene left it; from here it stays off
    // until drawLevel ends the splash.
    shooterPath->Object().SetActive(false);
    star1 = Require(CANVAS + "Stars/Star1/StarFull");
    star2 = Require(CANVAS + "Stars/Star2/StarFull");
    star3 = Require(CANVAS + "Stars/Star3/StarFull");
    pointsTextObject = Require(CANVAS + "PointsText/Text");
    pointsText = pointsTextObject->GetComponent<engine::Label>();
    progressLineImage =
        Require(CANVAS + "ProgressBarPoints/ProgressLine")->GetComponent<engine::Image>();
    ballsCollector = Require("BubbleShooterLevel/BallsCollector");
    ballsCollector->SetActive(false);
    allBubbles = Require("BubbleShooterLevel/AllBubbles");
    allPlaceholders = Require("BubbleShooterLevel/AllBubbles/AllPlaceholders");
    ceiling = Require("BubbleShooterLevel/Lines/Ceiling");
    UpdateShootingColorBalls();

    if (SceneObject* camera = Utils::Find("Main Camera")) {
        // CalcMeasures turns canvas corners into world points through the camera, so the camera
        // has to stand in its place before that call.
        camera->GetTransform().SetPosition({0.0f, 0.0f, -BubbleLayout::CAMERA_DISTANCE});
        camera->GetTransform().SetEulerAngles({0.0f, 0.0f, 0.0f});
    }

    currentLevelDef = levelManager.GetLevelDef(Utils::CurrentLevel());
    levelCells = currentLevelDef->cells;
    // The column count comes from the first row of cells, not from the definition's own number; a
    // level without rows gives 0.
    CalcMeasures(currentLevelDef->rows,
                 levelCells.empty() ? 0 : static_cast<int>(levelCells[0].size()));
    shooterPath->UpdateShotsCounter(BubbleLayout::ShotsFor(measures.numCols));

    AdPacing::InitializeAds();
    StartSequence(AdPacing::ShowAdsOnLevelStart(adPacing, AdPacing::BubbleShooter()));

    if (Utils::IsSuperUser() && genMode) {
        // Cleared before the work starts, so one request makes one batch.
        genMode = false;
        BubbleLevelGenerator generator([](int low, int high) { return Utils::rand(low, high); });
        std::string lines;
        // Numbers go on after the last known level: with 40 levels the batch starts at 41.
        const int first = levelManager.LevelCount() + 1;
        for (int i = 0; i < GENERATED_LEVELS_PER_RUN; ++i) {
            generator.GenerateLevel(first + i, 25, 19, "Basic");
            if (generator.HasIslands()) {
                Utils::Log("Island found for Level (Skipping) " + std::to_string(first + i) + ": " +
                           std::to_string(generator.def.rows) + "," +
                           std::to_string(generator.def.cols));
            }
            lines += generator.def.ToString() + "\n";
        }
        levelManager.AddLevels(lines);
        // The count is read again after AddLevels, so the reloaded scene opens at the end of the
        // extended list. The return below keeps drawLevel from starting in a scene that is about
        // to go.
        Utils::SetCurrentLevel(levelManager.LevelCount());
        Reload();
        return;
    }

    shooterPath->Object().SetActive(false);
    StartSequence(drawLevel());

    SceneObject* levelsButton = Require(CANVAS + "LevelsScreenButton");
    levelsButton->SetActive(Utils::IsSuperUser());
    SetText(Require(CANVAS + "LevelsScreenButton/Text"),
            "Level " + std::to_string(Utils::CurrentLevel()));
    // The back button stays hidden during the splash; drawLevel shows it afterwards.
    Require(CANVAS + "MenuFolder/ButtonBack")->SetActive(false);
    reporter.SendLevelStart();
}

void BubbleShooterLevel::Update2() {
    // This stands before the test for the grid, so a waiting message can appear while the splash
    // is still up.
    if (reporter.HasMsgBoxInfo() && Utils::Find("Canvas/Dialogs/" + DialogMsgBox::DIALOG_NAME)) {
        DialogMsgBox::ShowWhilePending(reporter);
    }
    if (myAnimator) myAnimator->Step();
    // There is no grid until the splash is over. The calls below need it: CheckLevelStatus reads
    // it without a test of its own.
    if (!bubblesInfo) return;
    MoveBubblesOneStep();
    CheckLevelStatus();
    UpdatePointsProgressBar();
    CheckScreenResolutionChange();
}

// Runs as a sequence: it shows the splash, waits, then builds the board, picks the first balls and
// hands control to the shooter. What follows the wait is done in one go.
engine::Sequence BubbleShooterLevel::drawLevel() {
    const int level = Utils::CurrentLevel();
    Require("BubbleShooterLevel/Splash")->SetActive(true);
    SceneObject* levelNumber = Require(CANVAS + "LevelNumber");
    levelNumber->SetActive(true);
    SetText(Require(CANVAS + "LevelNumber/Text"), "LEVEL " + std::to_string(level));
    Require(CANVAS + "ShotsCounter")->SetActive(false);
    const float splash = SplashSeconds(level);
    SceneObject* notes = Require("BubbleShooterLevel/Splash/SplashNotes");
    // The note is chosen by the level's type, with "Basic" as the fallback. If neither exists the
    // splash is shown without a note and lasts just as long.
    engine::Transform* note = notes->GetTransform().Find(currentLevelDef->levelType);
    if (!note) note = notes->GetTransform().Find("Basic");
    if (note) BubbleAnimations::AnimateSplashNote(*myAnimator, &note->Object(), splash);
    co_await engine::Wait{splash};

    Require(CANVAS + "MenuFolder/ButtonBack")->SetActive(true);
    Require("BubbleShooterLevel/Splash")->SetActive(false);
    levelNumber->SetActive(false);
    shooterPath->Object().SetActive(true);
    Require(CANVAS + "ShotsCounter")->SetActive(true);

    // Creating the grid is what lets Update2 begin its board work. No wait follows, so a frame
    // does not meet the grid before its bubbles are in; an empty one would count as won in
    // CheckLevelStatus.
    bubblesInfo = std::make_unique<BubbleGrid>(currentLevelDef->rows, measures.numCols);
    for (int row = 0; row < static_cast<int>(levelCells.size()); ++row) {
        for (int col = 0; col < static_cast<int>(levelCells[row].size()); ++col) {
            const std::string& cell = levelCells[row][col];
            if (cell == "#" || cell == "-") continue;
            // The maximum grows just for bubbles that were really made. A cell with an unknown
            // kind, or one the grid refuses, would otherwise put points into pointsMax that nobody
            // can earn and move the stars out of reach.
            if (CreateBubble(row, col, cell, false)) {
                pointsMax += BubbleKinds::GetPointsPerBallType(cell);
            }
        }
    }
    MoveBubblesUp();
    SetPlaceholders();
    // The colours are taken from the board, so the bubbles must be in the grid before this call,
    // and the balls are redrawn after it.
    ShotColors::FirstBalls(bubblesInfo->GetColorsInScene(), shooterPath->shootingBubbleType,
                           shooterPath->shootingBubbleTypeRight,
                           shooterPath->shootingBubbleTypeLeft,
                           [](int low, int high) { return Utils::rand(low, high); });
    UpdateShootingColorBalls();
    shooterPath->EnableShooting();
    // The first two levels demonstrate aiming and switching; SnoozeUser plays the same hints
    // again.
    if (level == 1) shooterPath->StartSequence(shooterPath->AnimateAiming(2.0f));
    if (level == 2) shooterPath->StartSequence(shooterPath->AnimateSwitching(2.0f));
}

// ---- Grid and kinds ----

void BubbleShooterLevel::CalcMeasures(int numRows2, int numCols2) {
    // The two upper canvas corners, taken to the world at z -0.5, give the visible width. f is 1
    // when they are 10 units apart; at 12 units f is 1.2, and a wall at x 5 moves to 6.
    const Vec3 left = CanvasItemToWorldPosition(Require(CANVAS + "CanvasCorners/LeftTop"), -0.5f);
    const Vec3 right = CanvasItemToWorldPosition(Require(CANVAS + "CanvasCorners/RightTop"), -0.5f);
    if (Utils::IsSuperUser()) {
        Utils::Log("BLeft=" + Utils::Vec2Str(left) + " BRight=" + Utils::Vec2Str(right));
    }
    const float f = (right.x - left.x) / 10.0f;
    for (const char* path : {"BubbleShooterLevel/Board", "BubbleShooterLevel/Splash/SplashNotes"}) {
        engine::Transform& t = Require(path)->GetTransform();
        const Vec3 s = t.LocalScale();
        // The factor is multiplied into the present scale, so a second call in the same scene
        // would stretch the board again. A screen of a new shape is therefore handled by loading
        // the scene anew, not by measuring again.
        t.SetLocalScale({s.x * f, s.y, s.z});
    }
    for (const char* path : {"BubbleShooterLevel/Walls/Left", "BubbleShooterLevel/Walls/Right"}) {
        engine::Transform& t = Require(path)->GetTransform();
        const Vec3 p = t.LocalPosition();
        t.SetLocalPosition({p.x * f, p.y, p.z});
    }
    // The board is 10 units wide at scale 1, so a scale of 1.2 makes 12. It is read after the loop
    // above has adjusted it.
    const float boardWidth =
        10.0f * Require("BubbleShooterLevel/Board")->GetTransform().LocalScale().x;
    const float upper = Require("BubbleShooterLevel/Lines/UpperLine")->GetTransform().Position().y;
    const float lower = Require("BubbleShooterLevel/Lines/LowerLine")->GetTransform().Position().y;
    measures = BubbleBoardMeasures::Fit(numRows2, numCols2, boardWidth, upper, lower);
    // The backdrop shows only beside a board narrower than the screen (a screen wider than
    // 9:16); under a board that covers the screen it would cost a full screen of pixels.
    const float shownWidth = 2.0f * BubbleLayout::CAMERA_HALF_HEIGHT * engine::Screen::Aspect();
    // The 0.01 keeps a rounding difference between two equal widths from switching the backdrop
    // on.
    Require("BubbleShooterLevel/Backdrop")->SetActive(shownWidth > boardWidth + 0.01f);
}

Vec3 BubbleShooterLevel::CanvasItemToWorldPosition(SceneObject* item, float zValue) {
    if (!item) throw std::invalid_argument("CanvasItemToWorldPosition of no item");
    auto* rect = item->GetComponent<engine::UiRect>();
    engine::Camera* camera = engine::Camera::Main();
    if (!rect || !camera) throw std::logic_error("No canvas item or camera to place a point by");
    Vec3 corners[4];
    rect->GetWorldCorners(corners);
    // Corners 0 and 2 lie opposite each other, so half their sum is the middle of the item. It is
    // used as a screen point.
    const Vec3 middle = (corners[0] + corners[2]) * 0.5f;
    // The third value is a distance from the camera, not a world z: with the camera at z -10 and
    // zValue -0.5 it is 9.5, which puts the point on the plane z -0.5 for a camera that looks
    // straight along z.
    return camera->ScreenToWorldPoint(
        {middle.x, middle.y, zValue - camera->GetTransform().Position().z});
}

// 0 until Start2 has found the bubbles' parent.
float BubbleShooterLevel::BoardY() const {
    return allBubbles ? allBubbles->GetTransform().Position().y : 0.0f;
}

// Copies the template of one kind under `parent`. A code without a template path gives null, which
// callers have to expect; a path that the scene does not hold throws from Require.
SceneObject* BubbleShooterLevel::CreateFlatBubble(const std::string& code, SceneObject* parent,
                                                  Vec3 localPos) {
    const std::string path = BubbleKinds::TemplatePath(code);
    if (path.empty()) return nullptr;
    SceneObject* flat = engine::Instantiate(*Require(PIVOTS + path), parent);
    flat->GetTransform().SetLocalPosition(localPos);
    flat->SetActive(true);
    return flat;
}

// Keeps one prepared pivot per kind. The first request joins the bare pivot with the kind's flat
// picture and caches it switched off; CreateBubble then copies the finished pair instead of
// assembling it for each cell.
SceneObject* BubbleShooterLevel::GetBubblePivot(const std::string& code) {
    // The handle is tested as well as the entry, so a pivot whose object is gone is built again.
    if (auto found = bubblePivots_.find(code); found != bubblePivots_.end() && found->second) {
        return found->second.Get();
    }
    SceneObject* pivot = engine::Instantiate(*Require(PIVOTS + "BubblePivot"), allBubbles.Get());
    pivot->SetName("BubblePivot");
    CreateFlatBubble(code, pivot, {0.0f, 0.0f, -0.01f});
    pivot->SetActive(false);
    bubblePivots_[code] = pivot;
    return pivot;
}

// Makes the scene object and the grid's entry together, under the same id, for a bubble or a
// placeholder. Null means nothing was added: the cell has no position, there is no grid yet, the
// kind is unknown or the grid refused the bubble. The result points into bubblesById and ends with
// its entry there.
BubbleShooterLevel::BubbleInfo* BubbleShooterLevel::CreateBubble(int row, int col,
                                                                 const std::string& cellString,
                                                                 bool placeholder) {
    const Vec3 centre = measures.RowColToBubblePosition(row, col);
    if (centre == BubbleBoardMeasures::NO_POSITION || !bubblesInfo) return nullptr;
    const BubbleKinds::CellCode code = BubbleKinds::ParseCell(cellString);
    if (!BubbleKinds::IsKnown(code.kind)) {
        // insert reports true just for a kind it has not held before, so a level full of one
        // unknown code logs a single line.
        if (unknownCodesLogged_.insert(code.kind).second) {
            Utils::Log("Bubble level " + std::to_string(Utils::CurrentLevel()) +
                       ": no bubble kind \"" + code.kind + "\", its cells stay empty");
        }
        return nullptr;
    }
    SceneObject* parent = placeholder ? allPlaceholders.Get() : allBubbles.Get();
    SceneObject* object = engine::Instantiate(*GetBubblePivot(code.kind), parent);
    object->GetTransform().SetLocalPosition(centre);
    float scale = measures.bubbleScale;
    if (code.kind.starts_with("mega")) {
        // The factor applies on top of the board's bubble scale: at 0.5 a mega target gets 1.375,
        // or 2.25 on a dense level.
        scale *= IsDensedLevel() ? 4.5f : 2.75f;
        // Behind its shield of sticky bubbles, which it is big enough to cover.
        object->GetTransform().SetLocalPosition(centre + Vec3(0.0f, 0.0f, 0.05f));
    }
    object->GetTransform().SetLocalScale(object->GetTransform().LocalScale() * scale);
    object->SetActive(true);
    // The scene object's id serves as the bubble's id in the grid too. This is the link between
    // the two: the grid answers with ids and bubblesById turns them into scene objects.
    const int id = object->Id();

    BubbleInfo info;
    info.sceneObject = object;
    info.isRightRow = BubbleGrid::IsRightRow(row);
    info.row = row;
    info.col = col;
    info.bubbleType = code.kind;
    info.bubbleScale = measures.bubbleScale;
    info.needLocker = code.needLocker;
    info.id = id;
    if (code.needLocker) {
        // The lock is a child of the bubble, so it moves, hides and is destroyed with it. Its z of
        // -0.03 puts it in front of the flat picture at -0.01.
        SceneObject* lock = engine::Instantiate(*Require(PIVOTS + "InnerLocker"), object);
        lock->GetTransform().SetLocalPosition({0.0f, 0.0f, -0.03f});
        lock->SetActive(true);
        info.locker = lock;
    }
    if (placeholder) {
        // Placeholders go into a list of their own in the grid, so they do not count as bubbles
        // there.
        object->SetLayer(engine::Layers::NameToLayer("Placeholder"));
        bubblesInfo->AddPlaceholder(id, row, col);
    } else if (!bubblesInfo->AddBubble(id, row, col, code.kind, code.needLocker)) {
        // The object was made before the grid was asked. Without this a refused bubble would stay
        // on the screen with no entry to remove it by.
        engine::Destroy(object);
        return nullptr;
    }
    return &(bubblesById[id] = info);
}

BubbleShooterLevel::BubbleInfo* BubbleShooterLevel::GetBubbleById(int id) {
    const auto found = bubblesById.find(id);
    return found == bubblesById.end() ? nullptr : &found->second;
}

// An id that is gone gets an infinite position, farther from a point than a real bubble can be, so
// a caller comparing distances passes it over.
Vec3 BubbleShooterLevel::GetBubblePosById(int id) {
    const BubbleInfo* info = GetBubbleById(id);
    if (!info || !info->sceneObject) {
        const float inf = std::numeric_limits<float>::infinity();
        return {inf, inf, inf};
    }
    return info->sceneObject->GetTransform().Position();
}

// The grid knows the cell and bubblesById the scene side; the answer is null if either has no
// entry.
BubbleShooterLevel::BubbleInfo* BubbleShooterLevel::GetBubbleByRowCol(int row, int col) {
    if (!bubblesInfo) return nullptr;
    const BubbleGrid::Bubble* bubble = bubblesInfo->GetBubbleByRowCol(row, col);
    return bubble ? GetBubbleById(bubble->id) : nullptr;
}

// Brings the landing cells in line with the present grid. Known placeholders are hidden first,
// then those for free landing cells are shown, so a cell that was filled or lost its neighbours
// drops out. Call it after a change of the grid, as a shot is aimed at these cells.
void BubbleShooterLevel::SetPlaceholders() {
    if (!bubblesInfo) return;
    for (auto& [id, info] : bubblesById) {
        if (info.bubbleType == BubbleKinds::PLACEHOLDER && info.sceneObject) {
            info.sceneObject->SetActive(false);
        }
    }
    visiblePlaceholders_.clear();
    for (const BubbleGrid::Cell& cell : bubblesInfo->FreeLandingCells()) {
        const BubbleGrid::Bubble* placeholder =
            bubblesInfo->GetPlaceholderByRowCol(cell.row, cell.col);
        // A placeholder is created the first time its cell is needed and stays in the grid after
        // that; later calls just switch it on and off.
        if (!placeholder) {
            CreateBubble(cell.row, cell.col, BubbleKinds::PLACEHOLDER, true);
            placeholder = bubblesInfo->GetPlaceholderByRowCol(cell.row, cell.col);
        }
        // CreateBubble can fail, for instance for a cell without a position; such a cell is not
        // offered.
        if (!placeholder) continue;
        if (BubbleInfo* info = GetBubbleById(placeholder->id); info && info->sceneObject) {
            info->sceneObject->SetActive(true);
        }
        visiblePlaceholders_.push_back(placeholder);
    }
}

// ---- Matching and removal ----

namespace {

// The marker is a child of the bubble's own object, so it needs no bookkeeping here. Null when the
// object is gone or has no such child.
SceneObject* Highlighter(const BubbleShooterLevel::BubbleInfo& info) {
    if (!info.sceneObject) return nullptr;
    engine::Transform* marker = info.sceneObject->GetTransform().Find("Highlighter");
    return marker ? &marker->Object() : nullptr;
}

}  // namespace

// Switches the markers off and forgets the group. Resetting lastHighlightBubbleId matters:
// otherwise HighlightNeighbors would return early for the same id and leave the list empty.
void BubbleShooterLevel::ClearHighlightedBubbles() {
    for (int id : highlightList) {
        // The previewed landing cell uses the same marker to show the ball. ShowPlaceholderBubble
        // and HidePlaceholderBubble look after that one.
        if (id == previewId_) continue;
        if (BubbleInfo* info = GetBubbleById(id)) {
            if (SceneObject* marker = Highlighter(*info)) marker->SetActive(false);
        }
    }
    highlightList.clear();
    lastHighlightBubbleId = BubbleGrid::NO_ID;
}

// Works out which bubbles a shot landing at `id` would take and lights them up. The result is
// remembered by id alone, so repeated calls with the same aim cost nothing; after a change of the
// shooting ball the highlights must be cleared before the same id is asked again.
void BubbleShooterLevel::HighlightNeighbors(int id) {
    if (id == lastHighlightBubbleId) return;
    ClearHighlightedBubbles();
    // Set after the clearing, which resets it. An unknown id is remembered too and leaves the list
    // empty.
    lastHighlightBubbleId = id;
    if (!bubblesInfo || !GetBubbleById(id)) return;
    ++highlightComputations;
    highlightList = bubblesInfo->HighlightGroup(id, shooterPath->shootingBubbleType);
    // Entry 0 is the landing cell itself, so the markers start at 1. DeleteHighlightedBubbles
    // reads the list by the same rule.
    for (std::size_t i = 1; i < highlightList.size(); ++i) {
        if (BubbleInfo* info = GetBubbleById(highlightList[i])) {
            if (SceneObject* marker = Highlighter(*info)) marker->SetActive(true);
        }
    }
}

// Carries out a landed shot from the list HighlightNeighbors left. An empty list means no landing,
// and the shooter is simply enabled again. One entry means the ball sticks in that cell. With
// more, say 7, 3, 4, the ball lands at 7 and is not added, while 3 and 4 are removed.
void BubbleShooterLevel::DeleteHighlightedBubbles() {
    const std::string shot = shooterPath->shootingBubbleType;
    if (highlightList.empty()) {
        shooterPath->EnableShooting();
        return;
    }
    if (highlightList.size() == 1) {
        const BubbleInfo* landing = GetBubbleById(highlightList.front());
        // The ball joins the grid before the next one is drawn, so its colour counts among those
        // on the board.
        if (landing) CreateBubble(landing->row, landing->col, shot, false);
        SetPlaceholders();
        MoveBubblesUp();
        GenerateRandomShootColor();
        ClearHighlightedBubbles();
        return;
    }
    // The ids are copied before ClearHighlightedBubbles empties the list they come from.
    std::vector<int> ids(highlightList.begin() + 1, highlightList.end());
    const BubbleInfo* landing = GetBubbleById(highlightList.front());
    const Vec3 landingAt = GetBubblePosById(highlightList.front());
    ClearHighlightedBubbles();
    BubbleAnimations::AnimateShiningStars(*myAnimator);
    // A special ball that hits never becomes a bubble, so DeleteOne cannot play its effect; it is
    // played here, at the landing cell.
    if (landing && BubbleKinds::IsExtendibleBubbleType(shot)) AnimateBubbleEOL(shot, landingAt);
    StartSequence(DeleteBubbleListIds(std::move(ids)));
}

// Pops the bubbles one after another, then drops the islands and prepares the next shot. The ids
// are taken by value because the sequence lives on after its caller has returned; a reference
// would point at a vector that is gone.
engine::Sequence BubbleShooterLevel::DeleteBubbleListIds(std::vector<int> bubbleIds) {
    BubbleGrid::RemoveDuplicates(bubbleIds);
    const std::vector<int> order = bubblesInfo->GroupByExtendibles(bubbleIds);
    int deleteCount = 0;
    for (int id : order) {
        // The level can end during one of the waits, and then the remaining bubbles are left
        // alone.
        if (levelFinish) break;
        BubbleInfo* bubble = GetBubbleById(id);
        // Each id is looked up afresh, because a wait lies between the pops and the bubble may
        // have gone meanwhile.
        if (!bubble || !bubblesInfo->GetBubbleById(id)) continue;
        if (sounds) sounds->PlayAsNew("Popping", 0.1f);
        // A lock that was just opened or a mega-related bubble stays on the board. It takes its
        // turn in the rhythm but does not raise deleteCount.
        if (!PreDeleteOne(*bubble)) {
            co_await engine::Wait{POP_GAP_SECONDS};
            continue;
        }
        if (DeleteOne(id, true, false, deleteCount)) {
            ++deleteCount;
            co_await engine::Wait{POP_GAP_SECONDS};
        }
    }
    // Islands can be known only when the pops are through, and the board's height, the landing
    // cells and the next colour depend on what the islands leave. So this is awaited before those
    // steps.
    co_await DeleteIslands();
    if (levelFinish) co_return;
    MoveBubblesDown();
    SetPlaceholders();
    GenerateRandomShootColor();
}

// The islands are found once, before the first wait, and then removed with a pause ahead of each.
// A finished level stops the rest.
engine::Sequence BubbleShooterLevel::DeleteIslands() {
    for (const std::vector<int>& island : bubblesInfo->FindIslands()) {
        if (levelFinish) co_return;
        co_await engine::Wait{ISLAND_GAP_SECONDS};
        DeleteIsland(island);
    }
}

// Below 16 bubbles each one explodes and pays by its own label, as deleteCount is passed as 0.
// From 16 on they fall, and one label in the middle pays 100 a bubble, so 16 give 1600.
// PreDeleteOne is not asked here, so locked and mega-related bubbles go with their island.
void BubbleShooterLevel::DeleteIsland(const std::vector<int>& island) {
    if (sounds) sounds->PlayAsNew("IslandRemoval", 0.5f);
    const int n = static_cast<int>(island.size());
    for (int id : island) DeleteOne(id, n < BIG_ISLAND, n >= BIG_ISLAND, 0);
    if (n >= BIG_ISLAND && myAnimator) {
        myAnimator->AnimatePointsTextLabel({0.0f, -3.0f, -4.0f}, n * 100, -1);
    }
}

// Decides whether a hit removes the bubble. The first hit on a locked bubble just breaks the lock
// and returns false; a later hit can take the bubble. Mega-related bubbles are refused here and
// leave with an island instead.
bool BubbleShooterLevel::PreDeleteOne(BubbleInfo& bubble) {
    if (bubble.locker) {
        const Vec3 at =
            bubble.sceneObject ? bubble.sceneObject->GetTransform().Position() : Vec3(0);
        engine::Destroy(bubble.locker.Get());
        bubble.locker.Reset();
        bubble.needLocker = false;
        // The lock is recorded both in the scene's entry and in the grid, and the two must change
        // together.
        bubblesInfo->SetLocked(bubble.id, false);
        CreateExplosion(at, BubbleKinds::GetColor("gray"));
        return false;
    }
    return !BubbleKinds::IsMegaRelated(bubble.bubbleType);
}

// A label brings its points when it lands, so nothing is added here in that case. Past the first
// ten pops, or without an animator, the points are added directly; doing both would pay twice.
void BubbleShooterLevel::CountRemoved(int deleteCount, Vec3 position) {
    const int points = BubbleKinds::GetPointsPerBallType("");
    if (deleteCount < FLYING_LABELS_PER_POP && myAnimator) {
        myAnimator->AnimatePointsTextLabel(position, points, -1);
    } else {
        AddPoints(points);
    }
}

// Takes one bubble out of the grid, the map and the scene. False means there was nothing to
// remove, so callers do not count it. `explosion` wins over `gravity`; with neither the object
// just disappears, without points.
bool BubbleShooterLevel::DeleteOne(int id, bool explosion, bool gravity, int deleteCount) {
    const auto found = bubblesById.find(id);
    if (found == bubblesById.end() || !bubblesInfo->RemoveBubble(id)) return false;
    // Copied because the erase below ends the entry that `found` points to.
    BubbleInfo bubble = found->second;
    bubblesById.erase(found);
    // The highlighted group may contain this id and was worked out on the board as it stood
    // before.
    ClearHighlightedBubbles();
    SceneObject* object = bubble.sceneObject.Get();
    const Vec3 at = object ? object->GetTransform().Position() : Vec3(0.0f);
    // Losing a mega target wins the level: the points are raised to the maximum and the win screen
    // waits so that the effect can be seen. The other bubbles are hidden, but they stay in the
    // grid.
    if (bubble.bubbleType.starts_with("mega")) {
        pointsCurrent = pointsMax;
        HideAllBubbles();
        StartSequence(LevelWonWithDelay(MEGA_WIN_DELAY));
    }
    // Mega-related bubbles explode even within a big island, where the others fall.
    if (explosion || BubbleKinds::IsMegaRelated(bubble.bubbleType)) {
        AnimateBubbleEOL(bubble.bubbleType, at);
        CreateExplosion(at, BubbleKinds::GetColor(bubble.bubbleType));
        CountRemoved(deleteCount, at);
        if (object) engine::Destroy(object);
    } else if (gravity && object) {
        auto* fall = object->AddComponent<BubbleShooterLevelBubble>();
        // The whole number from the random call spreads the falling bubbles sideways, to the left
        // or right; the start speed downwards is the same for them.
        fall->velocity = {static_cast<float>(Utils::rand(-5, 5)), -1.0f, 0.0f};
        fall->floorY = BubbleLayout::FLOOR_Y;
        // Taken off the board with its world position kept, the bubble no longer follows the
        // board's movement. The delayed destroy below ends it whatever its fall does.
        object->GetTransform().SetParent(nullptr, true);
        engine::Destroy(object, BubbleShooterLevelBubble::LIFETIME_SECONDS);
    } else if (object) {
        engine::Destroy(object);
    }
    return true;
}

// Plays the farewell of a special kind: the line clearers, the bomb and mega1. Other kinds return
// before a sound or a copy is made.
void BubbleShooterLevel::AnimateBubbleEOL(const std::string& kind, Vec3 position) {
    std::string effect;
    std::string sound;
    float angle = 0.0f;
    float lifetime = 0.5f;
    if (kind == "h" || kind == "dr" || kind == "dl") {
        effect = "AnimateLine";
        sound = "LineRemoval";
        // The three line kinds share one effect, turned by 59.5 degrees one way or the other for
        // the diagonals.
        angle = kind == "dr" ? 59.5f : kind == "dl" ? -59.5f : 0.0f;
    } else if (kind == "bomb") {
        effect = "AnimateBomb";
        sound = "Bomb";
        lifetime = 1.0f;
    } else if (kind == "mega1") {
        effect = "AnimateMega1";
        sound = "Applause";
        lifetime = 6.0f;
        position = {0.0f, -2.0f, -2.0f};
    } else {
        return;
    }
    if (sounds) sounds->PlayAsNew(sound, 5.0f);
    SceneObject* copy = engine::Instantiate(*Require(PIVOTS + "Effects/" + effect));
    // The z of the given position is dropped; effects are drawn at -1.
    copy->GetTransform().SetPosition({position.x, position.y, -1.0f});
    copy->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, angle});
    copy->SetActive(true);
    if (kind == "bomb" && myAnimator) {
        // The blast grows from 0.5 to its full size in 0.35 seconds. With radius 3 and a bubble
        // scale of 0.5 that is 3 * 2.2 * 0.5 = 3.3, so it follows both the bomb's reach and the
        // size of the bubbles.
        const float radius = static_cast<float>(bubblesInfo ? bubblesInfo->BombRadius() : 3);
        copy->GetTransform().SetLocalScale(Vec3(0.5f));
        myAnimator->AddAnim(copy, MyAnimator::ANIM_SCALE,
                            Vec3(radius * 2.2f * measures.bubbleScale), 0.35f);
    }
    engine::Destroy(copy, lifetime);
}

void BubbleShooterLevel::CreateExplosion(Vec3 pos, engine::Color c) {
    // A dense level gets the smaller variant of the effect.
    const std::string name = IsDensedLevel() ? "BubbleExplosionMin" : "BubbleExplosion";
    SceneObject* explosion =
        engine::Instantiate(*Require("BubbleShooterLevel/BubbleExplosions/" + name));
    explosion->GetTransform().SetPosition({pos.x, pos.y, -0.6f});
    if (engine::Transform* parts = explosion->GetTransform().Find("Parts")) {
        for (engine::Transform* part : parts->Children()) {
            if (auto* emitter = part->Object().GetComponent<engine::ParticleEmitter>()) {
                // Particles start opaque and fade to nothing in the same colour. This is set
                // before the explosion is switched on, so the first particles already have it.
                emitter->startColor = {c.r, c.g, c.b, 1.0f};
                emitter->endColor = {c.r, c.g, c.b, 0.0f};
            }
        }
    }
    explosion->SetActive(true);
    engine::Destroy(explosion, 5.0f);
}

// ---- Shooter balls ----

void BubbleShooterLevel::UpdateShootingColorBalls() {
    UpdateShootingColorBall("Center", shooterPath->shootingBubbleType);
    UpdateShootingColorBall("Right", shooterPath->shootingBubbleTypeRight);
    UpdateShootingColorBall("Left", shooterPath->shootingBubbleTypeLeft);
}

void BubbleShooterLevel::UpdateShootingColorBall(const std::string& ballPosition,
                                                 const std::string& color) {
    SceneObject* ball = Require("BubbleShooterLevel/ShooterPath/Ball" + ballPosition + "/Bubble");
    for (engine::Transform* child : ball->GetTransform().Children()) {
        // A destroyed child can still be in the list, marked for removal. Passing over it makes a
        // second change in the same frame find the newer picture instead of the old one again.
        if (child->Object().Name().starts_with("Flat") && !child->Object().IsDestroyRequested()) {
            engine::Destroy(&child->Object());
            break;
        }
    }
    CreateFlatBubble(color, ball, {0.0f, 0.0f, 0.0f});
}

// Shows the ball to be shot, a little smaller, inside the landing cell's marker. An earlier
// preview is ended first, so one cell at a time carries it. Without a marker there is no preview
// and previewId_ stays unset.
void BubbleShooterLevel::ShowPlaceholderBubble(int id) {
    HidePlaceholderBubble();
    BubbleInfo* info = GetBubbleById(id);
    if (!info || !info->sceneObject) return;
    info->sceneObject->SetActive(true);
    SceneObject* marker = Highlighter(*info);
    if (!marker) return;
    if (engine::Transform* old = marker->GetTransform().Find("InnerRing")) {
        engine::Destroy(&old->Object());
        // The old ring is only marked for removal and may still be found by name. Renaming it
        // keeps the next Find from returning it in place of the new one.
        old->Object().SetName("InnerRingGone");
    }
    if (SceneObject* preview =
            CreateFlatBubble(shooterPath->shootingBubbleType, marker, {0.0f, 0.0f, 0.01f})) {
        preview->SetName("InnerRing");
        preview->GetTransform().SetLocalScale(Vec3(0.8f));
    }
    marker->SetActive(true);
    // From now on ClearHighlightedBubbles leaves this marker on.
    previewId_ = id;
}

void BubbleShooterLevel::HidePlaceholderBubble() {
    if (previewId_ == BubbleGrid::NO_ID) return;
    if (BubbleInfo* info = GetBubbleById(previewId_)) {
        if (SceneObject* marker = Highlighter(*info)) marker->SetActive(false);
    }
    previewId_ = BubbleGrid::NO_ID;
}

// Draws an idle player's attention with a shooting star and, on levels 1 and 2, the hint played at
// their start. Does nothing after the level has ended.
void BubbleShooterLevel::SnoozeUser() {
    if (!enableSnoozingUser || levelFinish) return;
    if (SceneObject* star = Utils::Find("BubbleShooterLevel/ShootingStar")) {
        engine::Transform& t = star->GetTransform();
        const Vec3 p = t.LocalPosition();
        t.SetLocalPosition({-p.x, p.y, p.z});
        const float z = t.LocalEulerAngles().z;
        // Each call mirrors the star to the other side and turns it round: 0 becomes 180 and 180
        // becomes 0. Anything within one degree counts as 0, since an angle read back need not be
        // exact.
        t.SetLocalEulerAngles({0.0f, 0.0f, std::abs(z) < 1.0f ? 180.0f : 0.0f});
        // Off and on again, so that the star is activated anew even if it was still showing.
        star->SetActive(false);
        star->SetActive(true);
    }
    const int level = Utils::CurrentLevel();
    if (level == 1) shooterPath->StartSequence(shooterPath->AnimateAiming(2.0f));
    if (level == 2) shooterPath->StartSequence(shooterPath->AnimateSwitching(2.0f));
}

// Moves the row of balls up by one and draws a new last one. The side balls are put back in their
// places and the centre ball is shown, so that the exchange animation begins from a known state.
void BubbleShooterLevel::GenerateRandomShootColor() {
    for (const char* side : {"BallLeft", "BallRight"}) {
        Require(std::string("BubbleShooterLevel/ShooterPath/") + side + "/Bubble")
            ->GetTransform()
            .SetLocalPosition(Vec3(0.0f));
    }
    Require("BubbleShooterLevel/ShooterPath/BallCenter/Bubble")->SetActive(true);
    ShooterPath& s = *shooterPath;
    // The order matters, as each slot is overwritten by the next: red, blue, green for centre,
    // right and left become blue, green and a new ball. NextLeftBall is given the two balls
    // already moved.
    s.shootingBubbleType = s.shootingBubbleTypeRight;
    s.shootingBubbleTypeRight = s.shootingBubbleTypeLeft;
    s.shootingBubbleTypeLeft = ShotColors::NextLeftBall(
        bubblesInfo->GetColorsInScene(), s.shootingBubbleType, s.shootingBubbleTypeRight,
        Utils::CurrentLevel(), [](int low, int high) { return Utils::rand(low, high); });
    UpdateShootingColorBalls();
    BubbleAnimations::AnimateBallColorExchange(*myAnimator);
}

// ---- Board motion ----

void BubbleShooterLevel::MoveBubblesUp() {
    // This and MoveBubblesDown only set the height the board should reach, worked out from the
    // last target; MoveBubblesOneStep brings it there.
    bubblesYPos = BubbleBoardMotion::MoveBubblesUp(*bubblesInfo, measures, bubblesYPos);
}

void BubbleShooterLevel::MoveBubblesDown() {
    bubblesYPos = BubbleBoardMotion::MoveBubblesDown(*bubblesInfo, measures, bubblesYPos);
}

// Moves the board towards bubblesYPos at a speed that does not depend on the frame rate: 10 units
// a second is 0.16 in a frame of 0.016 seconds. The last step is cut to the target, so the board
// does not swing past it.
void BubbleShooterLevel::MoveBubblesOneStep() {
    engine::Transform& board = allBubbles->GetTransform();
    Vec3 p = board.Position();
    const float distance = bubblesYPos - p.y;
    // Within 0.02 the board counts as settled and is left where it is.
    if (std::abs(distance) <= 0.02f) {
        // A board that never had to move has settled too.
        if (!levelFinish && !ballsCollector->ActiveSelf()) ballsCollector->SetActive(true);
        return;
    }
    const float step = BOARD_SPEED * engine::Time::deltaTime;
    if (std::abs(distance) > step) {
        p.y += distance > 0.0f ? step : -step;
    } else {
        p.y = bubblesYPos;
        if (!levelFinish) ballsCollector->SetActive(true);
    }
    board.SetPosition(p);
    // The ceiling keeps its distance to the bubbles: with the board at 1.5 it lies 1.52 above the
    // upper line. It has to be moved in the same step as the board.
    ceiling->GetTransform().SetPosition(
        {0.0f, measures.upperLine + p.y + 0.02f, ceiling->GetTransform().Position().z});
}

// Tested each frame, so a win is seen however the bubbles went. levelFinish keeps it quiet during
// the delay after a mega target and once the level has ended.
void BubbleShooterLevel::CheckLevelStatus() {
    if (levelFinish) return;
    if (bubblesInfo->Empty() || bubblesInfo->HasBubblesOnlyAtFirstRows()) {
        LevelWon();
    }
}

// ---- Points ----

void BubbleShooterLevel::AddPoints(int points) { pointsCurrent += points; }

// The sequence form, for calls by name. The points are the first argument and must be an int
// exactly: another type makes the cast return null, and nothing is added.
engine::Sequence BubbleShooterLevel::AddPoints(const engine::RoutineArgs& routineParams) {
    if (!routineParams.empty()) {
        if (const int* p = std::any_cast<int>(&routineParams[0])) AddPoints(*p);
    }
    co_await engine::NextFrame{};
}

// The wait at the end makes this a sequence; the shooter is enabled before it.
engine::Sequence BubbleShooterLevel::EnableShooting(const engine::RoutineArgs&) {
    if (shooterPath) shooterPath->EnableShooting();
    co_await engine::NextFrame{};
}

// Lets the shown points run after the real ones. From 0 to 1000 takes nine frames, eight of 120
// and one of 40, and with pointsMax 2000 the bar ends at half. Nothing is redrawn while the two
// agree.
void BubbleShooterLevel::UpdatePointsProgressBar() {
    if (pointsRuntime >= pointsCurrent) return;
    pointsRuntime = std::min(pointsCurrent, pointsRuntime + POINTS_PER_FRAME);
    const float progress =
        pointsMax > 0
            ? std::min(static_cast<float>(pointsRuntime) / static_cast<float>(pointsMax), 1.0f)
            : 1.0f;
    if (progressLineImage) progressLineImage->fillAmount = progress;
    // The three tests are separate, not alternatives, so a jump past two bars sends two stars in
    // one frame. currentStarNum only rises here, which keeps a star from flying twice.
    if (progress >= star1bar && currentStarNum <= 0) {
        currentStarNum = 1;
        myAnimator->AnimateFlyingStar(1, star1.Get());
    }
    if (progress >= star2bar && currentStarNum <= 1) {
        currentStarNum = 2;
        myAnimator->AnimateFlyingStar(2, star2.Get());
    }
    if (progress >= star3bar && currentStarNum <= 2) {
        currentStarNum = 3;
        myAnimator->AnimateFlyingStar(3, star3.Get());
    }
    if (pointsText) pointsText->text = std::to_string(pointsRuntime);
}

// Looks at the screen at most once a second and reloads the level when its shape has changed. The
// first look just stores the size to compare with.
void BubbleShooterLevel::CheckScreenResolutionChange() {
    const float now = engine::Time::time;
    if (lastCheckScreenSizeTime > 0.0f && now - lastCheckScreenSizeTime < 1.0f) return;
    // 0 stands for "not looked yet", so a look at time 0 is stored as a tiny positive number.
    lastCheckScreenSizeTime = std::max(now, 1e-6f);
    const engine::Vec2 present = engine::Screen::Size();
    if (screenSize == engine::Vec2(0.0f, 0.0f)) screenSize = present;
    // The camera and the canvas both follow the screen's height, so a window that only scales
    // the portrait screen leaves the board as it is; a new shape moves its walls.
    const bool reshaped = engine::Screen::ShapeDiffersFrom(screenSize);
    // Stored after the comparison, so the next look compares with this one.
    screenSize = present;
    if (reshaped) {
        Utils::Log("Bubbles: the screen changed shape, the level restarts");
        Reload();
    }
}

// ---- Level end ----

namespace {

void HidePlayControls() {
    for (const char* name : {"PanelAiming", "SwitchBallLeft", "SwitchBallRight", "ShotsCounter"}) {
        // Find rather than Require: a control the scene does not have must not break off the end
        // of the level.
        if (SceneObject* object = Utils::Find(CANVAS + name)) object->SetActive(false);
    }
}

}  // namespace

void BubbleShooterLevel::LevelWon() {
    // levelWon is tested, not levelFinish, because LevelWonWithDelay has already set the latter
    // when it gets here. The flag makes a second call harmless to the report and the animation.
    if (levelWon) return;
    levelWon = true;
    levelFinish = true;
    Utils::Log("Bubble level " + std::to_string(Utils::CurrentLevel()) + " won");
    reporter.ServerSend("LevelCompleted");
    if (sounds) {
        // The stop comes first, or it would cut off the sound started next.
        sounds->AllChildrenApplyAction(Sounds::STOP);
        sounds->Play("LevelCompleted");
    }
    // The stars are worked out from the final points, not from the shown ones, which may still be
    // catching up.
    BubbleAnimations::AnimateLevelWon(*myAnimator, StarsFor(FinalPoints()));
    enableSnoozingUser = false;
    shooterPath->Object().SetActive(false);
    ballsCollector->SetActive(false);
    ceiling->SetActive(false);
    HideAllBubbles();
    HidePlayControls();
}

// levelFinish is set before the wait: it ends the running pops and keeps CheckLevelStatus from
// declaring the win ahead of time.
engine::Sequence BubbleShooterLevel::LevelWonWithDelay(float delay) {
    levelFinish = true;
    HideAllBubbles();
    co_await engine::Wait{delay};
    LevelWon();
}

void BubbleShooterLevel::LevelFailed() {
    // A level that is already won cannot be lost afterwards.
    if (levelWon) return;
    Utils::Log("Bubble level " + std::to_string(Utils::CurrentLevel()) + " failed");
    reporter.ServerSend("LevelFailed");
    levelFinish = true;
    if (sounds) {
        sounds->AllChildrenApplyAction(Sounds::STOP);
        sounds->Play("LevelFailed");
    }
    enableSnoozingUser = false;
    shooterPath->Object().SetActive(false);
    ballsCollector->SetActive(false);
    ceiling->SetActive(false);
    HideAllBubbles();
    HidePlayControls();
    Require("BubbleShooterLevel/LevelFinisheModels/LevelFail")->SetActive(true);
    Require("BubbleShooterLevel/RainOfStars")->SetActive(true);
    Require(CANVAS + "LevelFailedPanel")->SetActive(true);
}

// The bubbles are hidden but stay in bubblesById and the grid, where FinalPoints still counts
// those left. Placeholders are in the same map and vanish too.
void BubbleShooterLevel::HideAllBubbles() {
    for (auto& [id, info] : bubblesById) {
        if (info.sceneObject) info.sceneObject->SetActive(false);
    }
}

int BubbleShooterLevel::FinalPoints() const {
    if (pointsCurrent >= pointsMax || !bubblesInfo) return pointsCurrent;
    // Every bubble gone is paid, some by labels still in flight; those left are not.
    const int left = static_cast<int>(bubblesInfo->Bubbles().size());
    // If a bubble paid 10, three left of a maximum of 2000 would give at least 1970. The larger
    // value is taken, so bonus points already counted are not lost.
    return std::max(pointsCurrent, pointsMax - left * BubbleKinds::GetPointsPerBallType(""));
}

// Uses the same three bars as the progress bar, so the saved stars follow the same limits. A level
// worth no points gives three stars and avoids a division by zero.
int BubbleShooterLevel::StarsFor(int points) const {
    if (pointsMax <= 0) return 3;
    const float progress = static_cast<float>(points) / static_cast<float>(pointsMax);
    return (progress >= star1bar ? 1 : 0) + (progress >= star2bar ? 1 : 0) +
           (progress >= star3bar ? 1 : 0);
}

// 0 for a level that has no stars saved yet.
int BubbleShooterLevel::GetBestStars(int level) {
    return AppSettings::GetValueInt(STARS_SECTION, "Level-" + std::to_string(level), 0);
}

// Stores the result of the level just won and moves on. Everything saved here belongs to the
// current level, so the switch to the next one comes last.
void BubbleShooterLevel::SetNextLevel() {
    const int level = Utils::CurrentLevel();
    SetHighiestLevelWon();
    const int stars = StarsFor(FinalPoints());
    // A replay with fewer stars leaves the better result in place.
    if (stars > GetBestStars(level)) {
        AppSettings::SetValue(STARS_SECTION, "Level-" + std::to_string(level),
                              std::to_string(stars));
    }
    // The last level leads to itself: at 40 of 40 the result is 40.
    Utils::SetCurrentLevel(std::min(level + 1, Utils::LevelCount()));
}

void BubbleShooterLevel::SetHighiestLevelWon() {
    const int level = Utils::CurrentLevel();
    // Only a higher number is written, so replaying an early level takes no progress away.
    if (Utils::HighiestLevelWon() < level) Utils::SetHighiestLevelWon(level);
}

// Loads the whole scene again, and Start2 builds the level from Utils::CurrentLevel(); a caller
// that wants another level must set it before.
void BubbleShooterLevel::Reload() { engine::LoadScene(SCENE_NAME); }

// ---- Buttons and menu ----

void BubbleShooterLevel::OnClick_NextLevel() {
    // Before the win a click is ignored, so a level cannot be skipped this way.
    if (!levelWon) return;
    SetNextLevel();
    Reload();
}

void BubbleShooterLevel::OnClick_RetryLevel() {
    reporter.ServerSend("UserClickedRetryLevel");
    Reload();
}

// The option buttons are closed whichever way the menu button goes, so the menu starts folded.
void BubbleShooterLevel::MenuButtonSetActive(bool isActive) {
    Require(CANVAS + "MenuFolder/ButtonMenu")->SetActive(isActive);
    for (const char* child : {"ButtonSounds", "ButtonMusic", "ButtonSymbols"}) {
        Require(CANVAS + "MenuFolder/ButtonMenu/" + child)->SetActive(false);
    }
}

// Switches by the object's own flag, whatever its parents' state; an absent path is ignored.
void BubbleShooterLevel::NegateSelfActive(const std::string& path) {
    SceneObject* object = Utils::Find(path);
    if (object) object->SetActive(!object->ActiveSelf());
}

// Folds the options out or in and brings their "off" marks up to date with the settings. A setting
// that was not saved yet counts as on. The names must match those that MenuButtonSetActive closes.
void BubbleShooterLevel::OnClick_MenuButton() {
    const std::string menu = CANVAS + "MenuFolder/ButtonMenu/";
    const std::pair<const char*, bool> options[] = {
        {"ButtonSounds", AppSettings::GetValueBool("Sounds", true)},
        {"ButtonMusic", AppSettings::GetValueBool("Music", true)},
        {"ButtonSymbols", AppSettings::GetValueBool(SYMBOLS_SETTING, true)}};
    for (const auto& [name, on] : options) {
        NegateSelfActive(menu + name);
        Require(menu + name + "/ImageButtonOff")->SetActive(!on);
    }
}

void BubbleShooterLevel::OnClick_ButtonSounds() {
    // Reads with the same default as the menu, so the first click on fresh settings turns the
    // sounds off.
    const bool on = !AppSettings::GetValueBool("Sounds", true);
    AppSettings::SetValue("Sounds", on);
    Require(CANVAS + "MenuFolder/ButtonMenu/ButtonSounds/ImageButtonOff")->SetActive(!on);
}

void BubbleShooterLevel::OnClick_ButtonMusic() {
    const bool on = !AppSettings::GetValueBool("Music", true);
    AppSettings::SetValue("Music", on);
    Require(CANVAS + "MenuFolder/ButtonMenu/ButtonMusic/ImageButtonOff")->SetActive(!on);
    // The call takes no arguments, so the new setting has to be stored before it.
    UpdateBackgroundMusic();
}

void BubbleShooterLevel::OnClick_ButtonSymbols() {
    const bool on = !AppSettings::GetValueBool(SYMBOLS_SETTING, true);
    AppSettings::SetValue(SYMBOLS_SETTING, on);
    Require(CANVAS + "MenuFolder/ButtonMenu/ButtonSymbols/ImageButtonOff")->SetActive(!on);
    // ApplySymbolsSetting reads the stored value, so the order here matters as well.
    ApplySymbolsSetting();
}

void BubbleShooterLevel::UpdateBackgroundMusic() { BackgroundMusic::Apply(); }

namespace {

// Goes through the whole tree below `t`, `t` included, and switches every object named "Symbol",
// however deep it lies.
void ShowSymbols(engine::Transform& t, bool on) {
    if (t.Object().Name() == "Symbol") t.Object().SetActive(on);
    for (engine::Transform* child : t.Children()) ShowSymbols(*child, on);
}

}  // namespace

void BubbleShooterLevel::ApplySymbolsSetting() {
    if (SceneObject* root = Utils::Find(OBJECT_NAME)) {
        ShowSymbols(root->GetTransform(), AppSettings::GetValueBool(SYMBOLS_SETTING, true));
    }
}

// Leaves the level for the level screen. levelFinish stops pops, hints and the win test, while
// levelWon stays as it was, so leaving does not count as a win.
void BubbleShooterLevel::OnClick_LevelScreenShow() {
    levelFinish = true;
    if (sounds) sounds->AllChildrenApplyAction(Sounds::STOP);
    MenuButtonSetActive(true);
    // Animations still under way are dropped, so they do not run on behind the level screen.
    if (myAnimator) myAnimator->RemoveAll();
    Require(CANVAS + "MenuFolder/ButtonBack")->SetActive(false);
    Require(CANVAS + "LevelsScreen")->SetActive(true);
}

void BubbleShooterLevel::OnClick_LevelsScreenButton() { reporter.GetServerInfo(); }
