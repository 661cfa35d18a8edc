// The board: pillars built from their definitions, cube hits and whole-pillar hits,
// explosions and their cap, side walls, the push toward the warning line, and the level's end
// won or failed.
#include <gtest/gtest.h>

#include "engine/ui/label.h"
#include "pillars/dialog_level_completed.h"
#include "pillars/pillar_layout.h"
#include "tests/pillars/pillar_fixture.h"

namespace {

using engine::SceneObject;

TEST_F(PillarTest, TheLevelsPillarsStandInTheirCellsWithTheirCounts) {
    const PillarLayout layout = PillarLayout::ForLevel(1);
    ASSERT_EQ(main->pillarsCounter, static_cast<int>(layout.cells.size()));
    EXPECT_EQ(main->pillarCount, main->pillarsCounter);
    EXPECT_TRUE(main->pillarsReady);
    EXPECT_EQ(StandingCubes(), layout.TotalCubes());
    for (const PillarLayout::Cell& cell : layout.cells) {
        // The layout numbers rows and columns from 1, while pillarMatrix is indexed from 0.
        Pillar* pillar = main->pillarMatrix[cell.row - 1][cell.col - 1].Get();
        ASSERT_NE(pillar, nullptr);
        EXPECT_EQ(pillar->counter, static_cast<int>(cell.pillar.pillarElementDefs.size()));
        const engine::Vec3 at = pillar->GetTransform().Position();
        // A row number sets the place across the board, x, and a column number the place along it,
        // z.
        EXPECT_NEAR(at.x, main->sizes->PillarX(cell.row), 1e-5f);
        EXPECT_NEAR(at.z, main->sizes->PillarZ(cell.col), 1e-5f);
        EXPECT_EQ(Text("Runtime/Pillars/" + pillar->Object().Name() + "/Counter"),
                  std::to_string(pillar->counter));
        // Cubes stand on one another from the floor up.
        float below = 0.0f;
        // StandingCubes must list the cubes from the bottom up; the hit tests rely on this when
        // they take front() as the lowest cube.
        for (SceneObject* cube : pillar->StandingCubes()) {
            EXPECT_GT(cube->GetTransform().Position().y, below);
            below = cube->GetTransform().Position().y;
        }
    }
}

TEST(BoardMeasures, CellsAreAtMostHalfAUnitAndAFewColumnsAreCentred) {
    MainSizes wide;
    // A cell is the width shared among the rows, 5.5 / 11 = 0.5, and a pillar fills nine tenths of
    // it, 0.45. The first pillar's centre is half a cell in from the edge: -2.75 + 0.25 = -2.5 in
    // x and 9.5 - 0.25 = 9.25 in z.
    wide.Init(11, 5.5f, 9.5f);
    EXPECT_FLOAT_EQ(wide.cellSize, 0.5f);
    EXPECT_FLOAT_EQ(wide.pillarSize, 0.45f);
    EXPECT_FLOAT_EQ(wide.PillarX(1), -2.5f);
    EXPECT_FLOAT_EQ(wide.PillarZ(1), 9.25f);
    MainSizes narrow;
    // An even share would be 5.5 / 5 = 1.1, so the limit of 0.5 applies and the five cells no
    // longer fill the width. They are centred, which puts the third at x = 0.
    narrow.Init(5, 5.5f, 9.5f);
    EXPECT_FLOAT_EQ(narrow.cellSize, 0.5f);
    EXPECT_FLOAT_EQ(narrow.PillarX(3), 0.0f);  // the middle column on the middle line
    MainSizes dense;
    // Here the share, 5.5 / 22 = 0.25, is below the limit and is used as it is.
    dense.Init(22, 5.5f, 9.5f);
    EXPECT_FLOAT_EQ(dense.cellSize, 0.25f);
}

TEST_F(PillarTest, ACubeHitTakesOneCubeTheRestSettleAndTheLastOneTakesThePillar) {
    Pillar* pillar = main->StandingPillars().front();
    // The cell is noted before any hit, because it is checked after the pillar has gone.
    const int row = pillar->row;
    const int col = pillar->col;
    const int cubes = pillar->counter;
    const int before = main->pillarsCounter;
    SceneObject* bottom = pillar->StandingCubes().front();
    const float bottomY = bottom->GetTransform().LocalPosition().y;
    pillar->GotHit(bottom->Id());
    EXPECT_EQ(pillar->counter, cubes - 1);
    EXPECT_FALSE(bottom->ActiveSelf());
    harness->StepSeconds(0.5f);
    // The cube that was second from the floor is now the lowest and must have come down to exactly
    // where the hit one stood.
    EXPECT_NEAR(pillar->StandingCubes().front()->GetTransform().LocalPosition().y, bottomY, 1e-4f);
    EXPECT_EQ(Text("Runtime/Pillars/" + pillar->Object().Name() + "/Counter"),
              std::to_string(cubes - 1));
    // A second hit on the same (hidden) cube counts nothing.
    pillar->GotHit(bottom->Id());
    EXPECT_EQ(pillar->counter, cubes - 1);
    while (!pillar->StandingCubes().empty()) pillar->GotHit(pillar->StandingCubes().front()->Id());
    // Losing the last cube takes the pillar off the board's count and empties its matrix cell,
    // with no separate call.
    EXPECT_EQ(main->pillarsCounter, before - 1);
    EXPECT_FALSE(main->pillarMatrix[row - 1][col - 1]);
}

TEST_F(PillarTest, MoreThanTwentyFiveExplosionsSoundAtMostEverySeventyMsAndShowNothingMore) {
    // With the clock held, ticks move only where the test sets them, so the gaps between sounds
    // are exact.
    harness->SetAdvanceTicks(false);
    auto shown = [this] { return Find("Runtime/Explosions")->GetTransform().Children().size(); };
    auto sounds = [this] {
        int n = 0;
        for (engine::Transform* child : Find("Runtime/AllSounds")->GetTransform().Children()) {
            if (child->Object().Name().rfind("Explosion", 0) == 0) ++n;
        }
        return n;
    };
    const int soundsBefore = sounds();
    harness->GetPlatform().tickCount = 100000;
    // All thirty calls fall on one tick, so they give a single sound. The display stops at 26: the
    // call that finds 25 showing still adds one, and the last four add nothing.
    for (int i = 0; i < 30; ++i) Pillar::Explode({0, 0, 5}, {1, 0, 0, 1}, 1.0f, 1.0f);
    EXPECT_EQ(shown(), 26u);
    EXPECT_EQ(Pillar::explosionCounter, 26);
    EXPECT_EQ(sounds(), soundsBefore + 1);
    // 50 ms after the last sound is too soon for another.
    harness->GetPlatform().tickCount += 50;
    Pillar::Explode({0, 0, 5}, {1, 0, 0, 1}, 1.0f, 1.0f);
    EXPECT_EQ(sounds(), soundsBefore + 1);
    // Now 80 ms have passed since the last sound that played, though only 30 since the last call.
    // The silent call in between must not restart the wait.
    harness->GetPlatform().tickCount += 30;
    Pillar::Explode({0, 0, 5}, {1, 0, 0, 1}, 1.0f, 1.0f);
    EXPECT_EQ(sounds(), soundsBefore + 2);
    // The call that sounded showed nothing: the cap on effects and the spacing of sounds work
    // independently.
    EXPECT_EQ(shown(), 26u);
    // Two seconds later they are gone and counted off.
    harness->StepSeconds(2.1f);
    EXPECT_EQ(shown(), 0u);
    // The counter has to fall as effects expire; if it stayed at 26, later explosions would remain
    // hidden.
    EXPECT_EQ(Pillar::explosionCounter, 0);
}

TEST_F(PillarTest, SideWallsShowWhereANeighbourCellIsEmpty) {
    // Two pillars next to each other in an otherwise empty grid.
    for (Pillar* pillar : main->StandingPillars()) {
        // Only the grid cells are emptied. The pillars themselves still stand, so two of them can
        // be fetched below and placed at will.
        main->pillarMatrix[pillar->row - 1][pillar->col - 1] = nullptr;
    }
    Pillar* a = main->StandingPillars()[0];
    Pillar* b = main->StandingPillars()[1];
    // Index [1][1] is cell (2, 2) and [2][1] is cell (3, 2), as RefreshSideWalls takes numbers
    // counted from 1.
    main->pillarMatrix[1][1] = a;
    main->pillarMatrix[2][1] = b;
    main->RefreshSideWalls(2, 2);
    auto active = [](Pillar* p, const char* wall) {
        return Utils::Find(p->Object(), std::string("Walls/") + wall)->ActiveSelf();
    };
    EXPECT_TRUE(active(a, "Back"));
    EXPECT_FALSE(active(a, "Front"));  // (3, 2) holds b
    EXPECT_TRUE(active(a, "Left"));
    EXPECT_TRUE(active(a, "Right"));
    // The cell is cleared by hand, so the refresh is asked for again before the wall is checked.
    main->pillarMatrix[2][1] = nullptr;
    main->RefreshSideWalls(2, 2);
    EXPECT_TRUE(active(a, "Front"));
}

TEST_F(PillarTest, ThePushStepIsAFifthOfTheFirstGapAndStaysWhenTheNearestRowGoes) {
    const float top = main->GetWarningLineTop();
    // The gap runs from the top of the warning line to the near face of the closest pillars, not
    // to their centres.
    const float gap = main->GetMinimumPillarZ() - top;
    SceneObject* board = Find("Runtime/Pillars");
    const float z0 = board->GetTransform().Position().z;
    ASSERT_TRUE(main->PushPillarsDownNow());
    EXPECT_NEAR(main->pushDownBy, gap / 5, 1e-5f);
    EXPECT_NEAR(board->GetTransform().Position().z, z0 - gap / 5, 1e-5f);
    // Clear the nearest row: the next push keeps the step.
    const float nearest = main->GetMinimumPillarZ() + main->sizes->pillarSize / 2;
    for (Pillar* pillar : main->StandingPillars()) {
        // Adding half a pillar to the minimum gave the nearest row's centre, and the small
        // tolerance absorbs rounding. The size check keeps one pillar standing, since removing the
        // last would win the level and leave nothing to push.
        if (pillar->GetTransform().Position().z < nearest + 1e-3f &&
            main->StandingPillars().size() > 1) {
            pillar->GotHitBySkyShooter();
        }
    }
    ASSERT_TRUE(main->PushPillarsDownNow());
    // Clearing a row widens the gap, so a step worked out afresh would be longer. Two equal steps
    // of the first gap show that it was kept.
    EXPECT_NEAR(board->GetTransform().Position().z, z0 - 2 * gap / 5, 1e-5f);
}

TEST_F(PillarTest, TheWarningLineShowsOnePushBeforeThePillarsCrossIt) {
    SceneObject* line = Find("Board/WarningLine");
    int pushes = 0;
    int shownAt = -1;
    // PushPillarsDownNow returns false on the push that fails the level, so that push is not
    // counted.
    while (main->PushPillarsDownNow()) {
        ++pushes;
        if (line->ActiveSelf() && shownAt < 0) shownAt = pushes;
        // The bound stops the test if the pillars never reach the line.
        ASSERT_LT(pushes, 20);
    }
    // The push after the one that showed the line crossed it and failed the level.
    EXPECT_TRUE(main->levelFailed);
    // The line first showed on the last push that succeeded, one before the failing push. The next
    // check rules out a line that was visible from the start.
    EXPECT_EQ(shownAt, pushes);
    EXPECT_GT(shownAt, 1);
    // The dialog does not open at once; a little over a second is enough for it to appear.
    harness->StepSeconds(1.1f);
    SceneObject* dialog = Find("Canvas/Dialogs/DialogLevelCompleted");
    ASSERT_TRUE(dialog->ActiveSelf());
    EXPECT_FALSE(dialog->GetComponent<DialogLevelCompleted>()->success);
    EXPECT_NE(Text("Canvas/Dialogs/DialogLevelCompleted/PanelMsg/TextPanel/TextMessage")
                  .find("Oops, LEVEL failed this time"),
              std::string::npos);
    EXPECT_FALSE(
        Find("Canvas/Dialogs/DialogLevelCompleted/PanelButtons/ButtonNextLevel")->ActiveSelf());
}

TEST_F(PillarTest, TheLevelIsWonWhenTheLastPillarGoes) {
    RemoveAllPillars();
    EXPECT_EQ(main->pillarsCounter, 0);
    EXPECT_TRUE(main->levelWon);
    harness->StepSeconds(1.1f);
    SceneObject* dialog = Find("Canvas/Dialogs/DialogLevelCompleted");
    ASSERT_TRUE(dialog->ActiveSelf());
    auto* completed = dialog->GetComponent<DialogLevelCompleted>();
    EXPECT_TRUE(completed->success);
    // No ball was fired: all the spare balls are left, three diamonds.
    EXPECT_EQ(completed->diamondNumber, 3);
    EXPECT_EQ(AppSettings::GetBestDiamonds(1), 3);
    // The three diamonds are added to a purse of 100, and the panel must show the same total.
    EXPECT_EQ(Utils::GetDiamondsCount(), 103);
    EXPECT_EQ(Text("Canvas/PanelUserDiamonds/Text"), "103");
    EXPECT_FALSE(main->levelFailed);
}

TEST_F(PillarTest, ADryMagazineWithPillarsStandingFailsTheLevelOnce) {
    // Both counts must be zero for the magazine to be dry. They are set directly, without a shot,
    // and the next frame notices.
    main->balls->ballsPending = 0;
    main->balls->ballsCurrentlyLoaded = 0;
    harness->StepFrames(1);
    EXPECT_TRUE(main->levelFailed);
    harness->StepSeconds(1.1f);
    EXPECT_TRUE(Find("Canvas/Dialogs/DialogLevelCompleted")->ActiveSelf());
    // Removing the pillars afterwards does not turn it into a win.
    RemoveAllPillars();
    // The first outcome stands: once the level has failed, an empty board no longer counts as a
    // win.
    EXPECT_FALSE(main->levelWon);
}

TEST(DiamondsForBallsLeft, ThreeFromTwoThirdsTwoFromOneThirdElseOne) {
    EXPECT_EQ(Main::DiamondsFor(1.0f), 3);
    EXPECT_EQ(Main::DiamondsFor(0.66f), 3);
    EXPECT_EQ(Main::DiamondsFor(0.65f), 2);
    EXPECT_EQ(Main::DiamondsFor(0.33f), 2);
    EXPECT_EQ(Main::DiamondsFor(0.32f), 1);
    EXPECT_EQ(Main::DiamondsFor(0.0f), 1);
}

TEST_F(PillarTest, NextLevelStoresProgressAndReloadsTheScene) {
    EXPECT_EQ(AppSettings::GetValueInt("RunCounter", 0), 1);
    main->NextLevel();
    // The new scene comes up during these frames. Refresh must follow before main is used again,
    // because the reload replaces the old scene's objects.
    harness->StepFrames(2);
    Refresh();
    EXPECT_EQ(Utils::CurrentLevel(), 2);
    // Moving on records level 1 as won while level 2 becomes the current one, so the two values
    // differ by one.
    EXPECT_EQ(Utils::HighiestLevelWon(), 1);
    EXPECT_EQ(Text("Canvas/PanelLevel/Text"), "LEVEL 2");
    // The reload counts as another run, from 1 to 2.
    EXPECT_EQ(AppSettings::GetValueInt("RunCounter", 0), 2);
    EXPECT_EQ(main->pillarsCounter, static_cast<int>(PillarLayout::ForLevel(2).cells.size()));
}

}  // namespace
