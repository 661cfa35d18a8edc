// The space board's layout and timing. Groups enter 6 s apart, each half along mirror-image
// paths, the flyers of a half 0.2 s apart; during play one group at a time leaves the formation
// for a dive every 10 s (from 25 s on), and every 2 s (from 10 s on) the board looks whether
// the level is won.
#include "space/space_shooter_game_board.h"

#include <algorithm>  // for std::min
#include <memory>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/label.h"
#include "foundation/my_animator.h"
#include "foundation/scene_guard.h"
#include "foundation/utils.h"
#include "space/space_shooter_main.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr SceneGuard SCENE{"SpaceShooterGameBoard", "space"};

// DrawLevel adds this to a running delay after each group, so the third group starts 12 s after
// the first.
constexpr float GROUP_ENTRY_SPACING = 6.0f;
constexpr float FLYER_ENTRY_SPACING = 0.2f;
constexpr float PATH_INITIAL_DELAY = 0.1f;
// A diving flyer reaches the centre in DIVE_OUT_SECONDS + FLYER_ENTRY_SPACING * k.
constexpr float DIVE_OUT_SECONDS = 0.5f;
// Flyers end their path a little above the slot and settle down into it.
constexpr float SETTLE_HEIGHT = 0.25f;
// Upper limit for either side of a cell: 8 columns on a board 20 wide would give 2.5, and the cell
// becomes 2.
constexpr float MAX_CELL = 2.0f;

constexpr float DIVE_PERIOD = 10.0f;
constexpr float FIRST_DIVE = 25.0f;
constexpr float WON_CHECK_PERIOD = 2.0f;
constexpr float FIRST_WON_CHECK = 10.0f;

const std::string ASTEROID = "Asteroid";

}  // namespace

// The order matters: the slots need the cell sizes from CalcMeasures, and the path check needs the
// lists from ReadAllDots and the groups whose flyers it may have to hide.
void SpaceShooterGameBoard::Start() {
    main = SpaceShooterMain::FromScene();
    if (!main) throw std::logic_error("The space board needs the controller on \"Main\"");
    rows = main->levelRows;
    cols = main->levelCols;
    // The unit counts are taken before the mega level replaces rows and cols below, so its cells
    // keep the size of the full grid.
    totalWidthUnitsCount = main->levelCols;
    totalHeightUnitsCount = main->levelRows * 4;
    rotationDirectionChecker = SCENE.Require("RotationDirectionChecker");
    // One row and two columns leave a single slot on the right half, hence one group with one
    // slot.
    if (main->isMegaLevel) {
        rows = 1;
        cols = 2;
    }
    CalcMeasures();
    MakeFlyersGroups();
    ReadAllDots();
    if (HasNoEntryPaths()) {
        ShowMissingEntryPaths();
        return;
    }
    DrawLevel();
}

// Asteroid and mega levels pass without dot lists. MoveFlyerGroup asks again every frame, so no
// dive picks a path from an empty list.
bool SpaceShooterGameBoard::HasNoEntryPaths() const {
    return !main->isMegaLevel && !main->isAsteroidsLevel && (!allDots || allDots->empty());
}

void SpaceShooterGameBoard::ShowMissingEntryPaths() {
    Utils::Log("The space shooter's entry paths (resource \"dots\") are missing or empty");
    // Flyers with no path to fly would stand piled where they were made; none is shown, and
    // the level stays open (not won) behind the message.
    for (const auto& group : flyerGroups->allGroups) {
        for (const auto* half : {&group->group, &group->groupMirrored}) {
            for (const auto& [name, flyer] : *half) {
                if (SceneObject* object = flyer.sceneObject.Get()) object->SetActive(false);
            }
        }
    }
    SCENE.Require("Canvas/MenuFolder/ButtonBack")->SetActive(true);
    main->reporter.SetMsgBoxInfo(std::make_shared<MsgBoxInfo>(MISSING_ENTRY_PATHS_MESSAGE));
}

void SpaceShooterGameBoard::Update() {
    // A board that never started has nothing to time.
    if (!main) return;
    // Both timers are made on the first frame and then kept, so they exist before the two calls
    // below dereference them.
    if (!timeCycleMoveFlyers) timeCycleMoveFlyers.emplace(DIVE_PERIOD, FIRST_DIVE);
    if (!timeCycleCheckNoMoreFlyers) {
        timeCycleCheckNoMoreFlyers.emplace(WON_CHECK_PERIOD, FIRST_WON_CHECK);
    }
    MoveFlyerGroup();
    CheckLevelWon();
}

void SpaceShooterGameBoard::CalcMeasures() {
    const float w = main->GetScreenWidth();
    const float h = main->GetScreenHeight();
    // The rectangle is centred on the origin: 16 by 20 gives a left edge of -8 and a bottom edge
    // of -10.
    boardRect = {-w / 2.0f, -h / 2.0f, w, h};
    engine::Transform& board = SCENE.Require("Board")->GetTransform();
    // The board's height goes into the z scale, and the y scale stays as it was.
    board.SetLocalScale({w / 10.0f, board.LocalScale().y, h / 10.0f});
    // With 5 level rows there are 20 height units, so a board 20 high gets cells 1 high.
    cellHeight = std::min(h / static_cast<float>(totalHeightUnitsCount), MAX_CELL);
    cellWidth = std::min(w / static_cast<float>(totalWidthUnitsCount), MAX_CELL);
}

// Lays out slots for the right half only; the mirrored flyers take the same slots at -x. On
// asteroid levels flyerGroups stays null, which the other methods test for.
void SpaceShooterGameBoard::MakeFlyersGroups() {
    if (main->isAsteroidsLevel) return;
    flyerGroups = std::make_unique<FlyerGroups>();
    flyerGroups->main = main;
    std::vector<Vec3> slots;
    for (int r = 0; r < rows; ++r) {
        for (int i = 0; i < cols / 2; ++i) {
            // With 5 rows and 20 height units the rows lie 3 to 7 cells above the centre, and the
            // first column is half a cell from the middle line.
            slots.emplace_back(
                cellWidth * static_cast<float>(i) + cellWidth * 0.5f,
                cellHeight * static_cast<float>(totalHeightUnitsCount / 2 - rows - 2 + r), 0.0f);
        }
    }
    // Slots are drawn at random until none is left, so the last group may fall short: 20 slots
    // with counts 11 and 10 give groups of 11 and 9.
    while (!slots.empty()) {
        const int count = Utils::rand(6, 12);
        FlyerGroup& group = flyerGroups->AddNewGroup(main->isMegaLevel);
        for (int n = 0; n < count && !slots.empty(); ++n) {
            const int pick = Utils::rand(0, static_cast<int>(slots.size()) - 1);
            group.AddFlyer(slots[static_cast<std::size_t>(pick)]);
            // Erasing the drawn slot keeps two flyers from sharing it.
            slots.erase(slots.begin() + pick);
        }
    }
}

void SpaceShooterGameBoard::DrawLevel() {
    SCENE.Require("Canvas/MenuFolder/ButtonBack")->SetActive(true);
    SceneObject* levelNumber = SCENE.Require("Canvas/LevelNumber");
    SceneObject* text = Utils::Find(*levelNumber, "Text");
    engine::Label* label = text ? text->GetComponent<engine::Label>() : nullptr;
    if (!label) throw std::logic_error("\"Canvas/LevelNumber\" has no \"Text\" label");
    label->text = "LEVEL " + std::to_string(Utils::CurrentLevel());
    levelNumber->SetActive(true);

    if (main->isAsteroidsLevel) {
        main->StartSequence(CreateAsteroids());
    } else {
        float totalDelay = 0.0f;
        for (const auto& group : flyerGroups->allGroups) {
            // Fetched once per group, because another GetDots call could give the mirrored half a
            // different design.
            const Dots dots = GetDots();
            BuildFlyerEntry(group->group, dots, totalDelay);
            if (main->testSingleFlyer) break;
            BuildFlyerEntry(group->groupMirrored, MirrorDots(dots), totalDelay);
            totalDelay += GROUP_ENTRY_SPACING;
        }
    }
    SCENE.Require("SpacePlayer")
        ->GetTransform()
        .SetPosition({0.0f, boardRect.YMin() + cellHeight, 0.0f});
}

engine::Sequence SpaceShooterGameBoard::CreateAsteroids() {
    // Drawn once, so all asteroids of a level are the same time apart.
    const float delay = Utils::rand(0.2f, 0.4f);
    for (int i = 0; i < main->numOfAsteroids; ++i) {
        co_await engine::Wait{delay};
        Utils::InstantiateRuntimeObject(ASTEROID);
        ++asteroidsLaunched;
    }
}

// Builds the common path once, then gives each living flyer a copy with its own first segment. The
// dot list must not be empty, since its first dot decides between entry and dive.
void SpaceShooterGameBoard::BuildFlyerEntry(FlyerMap& flyerGroup, const Dots& dots,
                                            float totalDelay) {
    const SegmentList path = BuildSegmentList(dots, main->shouldDraw, PATH_INITIAL_DELAY);
    // A first dot exactly at the origin marks a dive; MoveFlyerGroup sets it so.
    const bool dive = dots[0] == Vec3(0.0f);
    int k = 0;
    for (auto& [name, flyer] : flyerGroup) {
        SceneObject* object = flyer.sceneObject.Get();
        // Skipped before k is raised, so destroyed flyers leave no gap in the timing of the
        // others.
        if (!object) continue;
        EnableFlyerWings(object);
        SegmentList copy = path.Copy();
        copy.sceneObject = flyer.sceneObject;
        const float order = static_cast<float>(k);
        const Vec3 slot = flyer.Slot();
        if (dive) {
            const Vec3 target(flyer.isMirrored ? -cellWidth : cellWidth, 0.0f, 0.0f);
            const float seconds = FLYER_ENTRY_SPACING * order + DIVE_OUT_SECONDS;
            // The speed is worked out from the time, so distance does not change the order of
            // arrival: the fourth flyer (k = 3) takes 1.1 s, and over 5.5 units flies at speed 5.
            // This segment replaces the initial delay.
            copy.segments[0] = Segment::Line(glm::distance(slot, target) / seconds, slot, target);
        } else {
            // Replaces the path's initial delay: the third flyer of the second group waits 0.4 + 6
            // = 6.4 s, standing at the first dot.
            copy.segments[0].delaySeconds = FLYER_ENTRY_SPACING * order + totalDelay;
            object->GetTransform().SetPosition(dots[0]);
        }
        if (!main->isMegaLevel) {
            const Vec3 above = slot + Vec3(0.0f, SETTLE_HEIGHT, 0.0f);
            // LastPosition is read before the new segment is added, so this line starts where the
            // path ended.
            copy.segments.push_back(
                Segment::Line(main->flyerMovingSpeed, copy.LastPosition(), above));
            copy.segments.push_back(Segment::Line(main->flyerMovingSpeed, above, slot));
        }
        // Comes last because it chains only the segments present at the call.
        copy.CreateAnimation(*main->myAnimator);
        if (main->testSingleFlyer) break;
        ++k;
    }
}

void SpaceShooterGameBoard::MoveFlyerGroup() {
    if (main->isMegaLevel || main->isAsteroidsLevel || !flyerGroups || HasNoEntryPaths()) return;
    if (flyerGroups->allGroups.empty()) return;
    if (!timeCycleMoveFlyers->DidCycleEnd()) return;
    const int groupCount = static_cast<int>(flyerGroups->allGroups.size());
    // Wraps the turn around: with 3 groups, turn 3 becomes group 0. The empty check above keeps
    // the divisor from being zero.
    currentFlyerGroupToMove %= groupCount;
    FlyerGroup& group = *flyerGroups->allGroups[static_cast<std::size_t>(currentFlyerGroupToMove)];
    // A group still in motion loses its turn, as the index moves on either way; a second set of
    // animations would compete with the running one.
    if (!group.DuringAnimation()) {
        Dots dots = GetDots();
        // Must precede MirrorDots below, so that both halves are built from the dive's list.
        dots[0] = Vec3(0.0f);
        BuildFlyerEntry(group.group, dots, 0.0f);
        BuildFlyerEntry(group.groupMirrored, MirrorDots(dots), 0.0f);
    }
    ++currentFlyerGroupToMove;
}

void SpaceShooterGameBoard::CheckLevelWon() {
    if (!timeCycleCheckNoMoreFlyers->DidCycleEnd()) return;
    if (main->isAsteroidsLevel) {
        // The sky may be clear for a moment between two asteroids: the rain must be over.
        if (asteroidsLaunched < main->numOfAsteroids) return;
        SceneObject* asteroids = Utils::Find("Runtime/" + ASTEROID + "All");
        // A missing folder counts as not won, as does one that still holds an asteroid.
        if (!asteroids || asteroids->GetTransform().ChildCount() > 0) return;
        main->LevelWon(0.0f);
        return;
    }
    if (!flyerGroups || flyerGroups->HasFlyers()) return;
    main->LevelWon(1.0f);
}

void SpaceShooterGameBoard::ScaleFlyer(SceneObject* flyerObject) const {
    engine::Transform& t = flyerObject->GetTransform();
    // Multiplies the present scale, so a second call would scale again. The smaller cell side
    // keeps the proportions: cells of 0.8 by 1.5 give a factor of 0.8.
    t.SetLocalScale(t.LocalScale() * std::min(cellHeight, cellWidth));
}

void SpaceShooterGameBoard::DeleteFlyer(SceneObject* flyer) {
    if (!flyer || !flyerGroups) return;
    const std::string& name = flyer->Name();
    const std::size_t dash = name.find('-');
    try {
        if (name.empty() || name[0] != 'G' || dash == std::string::npos) {
            throw Utils::FormatError("no group number");
        }
        // The digits between "G" and the first dash are the group's index: "G3-F4-T-Real" gives 3.
        // A malformed name or an index out of range is logged and no group changes.
        const int groupId = Utils::Str2Int(name.substr(1, dash - 1));
        if (groupId < 0 || groupId >= static_cast<int>(flyerGroups->allGroups.size())) {
            throw Utils::FormatError("no group " + std::to_string(groupId));
        }
        flyerGroups->allGroups[static_cast<std::size_t>(groupId)]->Remove(name);
    } catch (const Utils::FormatError& e) {
        Utils::Log("Cannot take flyer \"" + name + "\" off the board: " + e.what());
    }
}

void SpaceShooterGameBoard::EnableFlyerWings(SceneObject* flyer) {
    SceneObject* wings = Utils::Find(*flyer, "FlyerBody/Wings");
    if (!wings) return;
    MyAnimator& animator = *main->myAnimator;
    // Each step waits for the id of the one before: hide, pause, show. A draw of 250 gives a pause
    // of 0.25 s, so the flyers' wings do not all reappear together.
    const int hide = animator.AddAnim(wings, MyAnimator::ANIM_DISABLE, Vec3(0.0f), 0.0f);
    const float pause = static_cast<float>(Utils::rand(1, 1000)) / 1000.0f;
    const int wait =
        animator.AddWaitingAnim(wings, MyAnimator::ANIM_DELAY, Vec3(0.0f), pause, hide);
    animator.AddWaitingAnim(wings, MyAnimator::ANIM_ENABLE, Vec3(0.0f), 0.0f, wait);
}
