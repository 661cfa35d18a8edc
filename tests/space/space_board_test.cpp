// The board: the formation of level 1 (slots, names, groups, templates), the staggered entry
// that ends with every flyer in its slot, dives that skip a group still moving, the asteroid
// rain and its won check, the boss level, taking a flyer off the board by name, and wings.
#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <set>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "foundation/my_animator.h"
#include "tests/space/space_test_support.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

// Where the animation engine ends a wait with smooth edges: 3p^2 - 2p^3 within 0.02 of 1 on
// each of three axes.
const float WAIT_ENDS_AT = [] {
    float p = 0.0f;
    while (std::sqrt(3.0f) * (1.0f - (3.0f * p * p - 2.0f * p * p * p)) >= 0.02f) p += 1e-4f;
    return p;
}();

// Entries of a few units: every group of level 1 is in place long before the first dive.
const char* SHORT_DOTS = "0:-6,6|3,6|2,8\n1:-6,4|2,4|1,7\n2:-6,8|3,9|3,7\n";

std::vector<std::string> ChildNames(const std::string& path) {
    SceneObject* folder = Utils::Find(path);
    return folder ? Utils::GetChildrenNames(folder->GetTransform()) : std::vector<std::string>{};
}

class SpaceBoardTest : public SpaceTest {
protected:
    // Steps until no flyer of the group has an animation; false when that takes too long.
    bool WaitUntilStill(Board::FlyerGroup& group, float limitSeconds) {
        const float start = engine::Time::time;
        while (group.DuringAnimation()) {
            if (engine::Time::time - start > limitSeconds) return false;
            harness->StepFrames(1);
        }
        return true;
    }
};

TEST_F(SpaceBoardTest, LevelOneFormationSlotsNamesAndGroups) {
    Start(1);
    Board& board = GetBoard();
    EXPECT_EQ(board.rows, 5);
    EXPECT_EQ(board.cols, 8);
    EXPECT_EQ(board.totalWidthUnitsCount, 8);
    EXPECT_EQ(board.totalHeightUnitsCount, 20);
    // The visible area: the orthographic camera shows 20 units high at the screen's shape.
    EXPECT_NEAR(board.boardRect.height, 2.0f * SPACE_CAMERA_SIZE, 1e-3f);
    EXPECT_NEAR(board.boardRect.width, 2.0f * SPACE_CAMERA_SIZE * 540.0f / 960.0f, 1e-3f);
    EXPECT_NEAR(board.boardRect.x, -board.boardRect.width / 2.0f, 1e-4f);
    EXPECT_NEAR(board.cellWidth, board.boardRect.width / 8.0f, 1e-5f);
    EXPECT_NEAR(board.cellHeight, 1.0f, 1e-5f);
    ExpectNear(Utils::Find("Board")->GetTransform().LocalScale(),
               {board.boardRect.width / 10.0f, 1.0f, board.boardRect.height / 10.0f});

    const auto& groups = board.flyerGroups->allGroups;
    ASSERT_GE(groups.size(), 2u);
    ASSERT_LE(groups.size(), 4u);
    const std::vector<std::string> templates = ChildNames("Pivots/Flyers");
    ASSERT_GE(templates.size(), 3u);

    std::set<std::pair<int, int>> slots;
    std::set<std::string> names;
    int flyers = 0;
    const std::regex pattern("G([0-9]+)-F([0-9]+)-([A-Za-z]+)-(Real|Mirrored)");
    for (std::size_t g = 0; g < groups.size(); ++g) {
        SCOPED_TRACE("group " + std::to_string(g));
        const Board::FlyerGroup& group = *groups[g];
        EXPECT_EQ(group.id, static_cast<int>(g));
        // Groups take 6 to 12 slots; only the last one may get what is left.
        EXPECT_LE(group.group.size(), 12u);
        if (g + 1 < groups.size()) {
            EXPECT_GE(group.group.size(), 6u);
        }
        EXPECT_EQ(group.groupMirrored.size(), group.group.size());
        EXPECT_NE(group.flyerTypeName, group.flyerTypeNameMirrored);
        EXPECT_NE(std::find(templates.begin(), templates.end(), group.flyerTypeName),
                  templates.end());
        EXPECT_NE(std::find(templates.begin(), templates.end(), group.flyerTypeNameMirrored),
                  templates.end());
        for (const bool mirrored : {false, true}) {
            const Board::FlyerMap& half = mirrored ? group.groupMirrored : group.group;
            for (std::size_t n = 0; n < half.size(); ++n) {
                const auto& [name, flyer] = half[n];
                const std::string type =
                    mirrored ? group.flyerTypeNameMirrored : group.flyerTypeName;
                EXPECT_EQ(name, "G" + std::to_string(g) + "-F" + std::to_string(n) + "-" + type +
                                    (mirrored ? "-Mirrored" : "-Real"));
                std::smatch match;
                EXPECT_TRUE(std::regex_match(name, match, pattern)) << name;
                ASSERT_TRUE(flyer.sceneObject);
                EXPECT_EQ(flyer.sceneObject->Name(), name);
                EXPECT_EQ(flyer.sceneObject->Parent()->Object().Name(), type + "All");
                EXPECT_EQ(flyer.isMirrored, mirrored);
                ExpectNear(flyer.sceneObject->GetTransform().LocalScale(), Vec3(1.0f));
                names.insert(name);
                ++flyers;
                // Slots: half a cell off the centre line, rows from 3 to 7 cells up.
                const float column = flyer.pos.x / board.cellWidth - 0.5f;
                const float row = flyer.pos.y / board.cellHeight - 3.0f;
                EXPECT_NEAR(column, std::round(column), 1e-4f);
                EXPECT_NEAR(row, std::round(row), 1e-4f);
                EXPECT_GE(std::lround(column), 0);
                EXPECT_LE(std::lround(column), 3);
                EXPECT_GE(std::lround(row), 0);
                EXPECT_LE(std::lround(row), 4);
                if (!mirrored) slots.insert({std::lround(column), std::lround(row)});
            }
        }
    }
    EXPECT_EQ(flyers, 40);
    EXPECT_EQ(names.size(), 40u);
    EXPECT_EQ(slots.size(), 20u);
    EXPECT_TRUE(GuardErrors().empty()) << GuardErrors()[0];
}

TEST_F(SpaceBoardTest, HalvesEnterTogetherAsChainsSixSecondsApartAndEndInTheirSlots) {
    Start(1);
    Board& board = GetBoard();
    struct Track {
        Board::Flyer flyer;
        int group = 0;
        int k = 0;
        Vec3 start{0.0f};
        float leftAt = -1.0f;
        float stillAt = -1.0f;
        Vec3 stillPosition{0.0f};
        float stillFacing = 0.0f;
    };
    std::vector<Track> tracks;
    for (const auto& group : board.flyerGroups->allGroups) {
        for (const auto* half : {&group->group, &group->groupMirrored}) {
            int k = 0;
            for (const auto& [name, flyer] : *half) {
                tracks.push_back(
                    {flyer, group->id, k++, flyer.sceneObject->GetTransform().Position()});
            }
        }
    }
    // Entries start just outside the board: right for the real half, left for the mirror.
    for (const Track& t : tracks) {
        EXPECT_NEAR(std::fabs(t.start.x), board.boardRect.XMax() + 3.0f, 1e-4f);
        EXPECT_EQ(t.start.x < 0.0f, t.flyer.isMirrored);
    }

    const float t0 = engine::Time::time;
    MyAnimator& animator = Animator();
    // A group dives only once all its flyers are still, so each flyer's first still moment
    // is the end of its entry.
    while (engine::Time::time - t0 < 60.0f) {
        harness->StepFrames(1);
        const float now = engine::Time::time - t0;
        for (Track& t : tracks) {
            SceneObject* object = t.flyer.sceneObject.Get();
            if (t.leftAt < 0.0f &&
                glm::distance(object->GetTransform().Position(), t.start) > 1e-4f) {
                t.leftAt = now;
            }
            if (t.stillAt < 0.0f && !animator.HasAnimation(object)) {
                t.stillAt = now;
                t.stillPosition = object->GetTransform().Position();
                t.stillFacing = object->GetTransform().EulerAngles().z;
            }
        }
    }
    for (const Track& t : tracks) {
        SCOPED_TRACE("group " + std::to_string(t.group) + " flyer " + std::to_string(t.k));
        // Flyer k of group g waits 0.2 k + 6 g seconds, timed as the animation engine times a
        // wait: it eases in and out and counts as over within 0.02 of its end, about 94 % of
        // the way (then the frames of the chain's hand-over).
        const float delay = 0.2f * static_cast<float>(t.k) + 6.0f * static_cast<float>(t.group);
        EXPECT_GE(t.leftAt, WAIT_ENDS_AT * delay - 0.02f);
        EXPECT_LE(t.leftAt, WAIT_ENDS_AT * delay + 0.1f);
        ASSERT_GT(t.stillAt, 0.0f) << "still flying after 60 s";
        // Settled into the slot from above, facing down.
        ExpectNear(t.stillPosition, t.flyer.Slot());
        EXPECT_NEAR(t.stillFacing, 270.0f, 1e-3f);
    }
}

TEST_F(SpaceBoardTest, DivesGoOneGroupAtATimeAndSkipAGroupStillMoving) {
    UseDots(SHORT_DOTS);
    Start(1);
    Board& board = GetBoard();
    auto& groups = board.flyerGroups->allGroups;
    ASSERT_GE(groups.size(), 2u);
    harness->StepSeconds(24.5f);
    for (const auto& group : groups) ASSERT_FALSE(group->DuringAnimation()) << group->id;

    // Group 0 is kept busy when its turn comes at 25 s.
    SceneObject* busy = groups[0]->group[0].second.sceneObject.Get();
    Animator().AddAnim(busy, MyAnimator::ANIM_DELAY, Vec3(0.0f), 100.0f);
    const int index = AppSettings::GetValueInt(Board::CURRENT_DOTS_INDEX, -1);
    harness->StepSeconds(1.0f);  // past 25 s
    EXPECT_EQ(board.currentFlyerGroupToMove, 1);
    EXPECT_EQ(AppSettings::GetValueInt(Board::CURRENT_DOTS_INDEX, -1), index);
    for (const auto& group : groups) {
        for (const auto& [name, flyer] : group->group) {
            EXPECT_EQ(Animator().HasAnimation(flyer.sceneObject.Get()),
                      flyer.sceneObject.Get() == busy)
                << name;
        }
    }

    // Group 1 goes at 35 s: each flyer heads for one cell beside the centre, the k-th of a
    // half in 0.5 + 0.2 k seconds.
    while (!groups[1]->DuringAnimation() && engine::Time::time < 36.0f) harness->StepFrames(1);
    ASSERT_TRUE(groups[1]->DuringAnimation());
    EXPECT_NEAR(engine::Time::time, 35.02f, 0.03f);
    EXPECT_EQ(board.currentFlyerGroupToMove, 2);
    EXPECT_EQ(AppSettings::GetValueInt(Board::CURRENT_DOTS_INDEX, -1), (index + 1) % 3);
    for (const auto* half : {&groups[1]->group, &groups[1]->groupMirrored}) {
        for (std::size_t k = 0; k < half->size(); ++k) {
            SceneObject* object = (*half)[k].second.sceneObject.Get();
            const auto& ids = Animator().AnimsByObjectId().at(object->Id());
            int moves = 0;
            for (int id : ids) {
                const MyAnimator::MyAnim* anim = Animator().GetAnimById(id);
                if (anim->animType != MyAnimator::ANIM_POSITION ||
                    !Animator().RunningAnims().contains(id)) {
                    continue;
                }
                ++moves;
                EXPECT_NEAR(anim->seconds, 0.5f + 0.2f * static_cast<float>(k), 1e-4f);
                const float side = (*half)[k].second.isMirrored ? -1.0f : 1.0f;
                ExpectNear(anim->finalVector, {side * board.cellWidth, 0.0f, 0.0f});
            }
            EXPECT_EQ(moves, 1);
        }
    }
    // After its dive every flyer of the group is back in its slot.
    ASSERT_TRUE(WaitUntilStill(*groups[1], 9.0f));
    for (const auto* half : {&groups[1]->group, &groups[1]->groupMirrored}) {
        for (const auto& [name, flyer] : *half) {
            ExpectNear(flyer.sceneObject->GetTransform().Position(), flyer.Slot());
        }
    }
    EXPECT_TRUE(GuardErrors().empty()) << GuardErrors()[0];
}

TEST_F(SpaceBoardTest, AsteroidLevelRainsAsteroidsAndIsWonAtTheCheckAfterTheLastIsGone) {
    SpaceShooterMain& main = Start(2);
    EXPECT_EQ(GetBoard().flyerGroups, nullptr);
    EXPECT_EQ(Utils::Find("Runtime/AsteroidAll"), nullptr);
    // One asteroid every 0.2 to 0.4 s.
    harness->StepSeconds(5.0f);
    const std::size_t early = ChildNames("Runtime/AsteroidAll").size();
    EXPECT_GE(early, 11u);
    EXPECT_LE(early, 25u);
    // Each falls for about 6 s, so all 30 have been launched by 12 s and some are still falling;
    // the level is not won while any is.
    harness->StepSeconds(7.5f);
    const std::size_t late = ChildNames("Runtime/AsteroidAll").size();
    EXPECT_GE(late, 1u);
    EXPECT_LT(late, 30u);
    EXPECT_FALSE(main.levelFinish);

    for (engine::Transform* asteroid :
         Utils::Find("Runtime/AsteroidAll")->GetTransform().Children()) {
        engine::Destroy(&asteroid->Object());
    }
    const float goneAt = engine::Time::time;
    while (!main.levelFinish && engine::Time::time < goneAt + 3.0f) harness->StepFrames(1);
    ASSERT_TRUE(main.levelFinish);
    EXPECT_EQ(main.levelWonDelay, 0.0f);
    // Checks run every 2 s from 10 s on; the win comes at the first one after the rain.
    const float wonAt = engine::Time::time;
    EXPECT_GE(wonAt, 10.0f);
    EXPECT_LE(wonAt - goneAt, 2.05f);
    const float sinceFirstCheck = wonAt - 10.02f;
    EXPECT_NEAR(sinceFirstCheck - 2.0f * std::round(sinceFirstCheck / 2.0f), 0.0f, 0.05f);
}

TEST_F(SpaceBoardTest, AnOrdinaryLevelIsWonOnceItsLastFlyerIsTakenOff) {
    UseDots(SHORT_DOTS);
    SpaceShooterMain& main = Start(1);
    harness->StepSeconds(11.0f);
    EXPECT_FALSE(main.levelFinish);
    for (const Board::Flyer& flyer : AllFlyers()) {
        main.DeleteFlyer(flyer.sceneObject.Get());
        engine::Destroy(flyer.sceneObject.Get());
    }
    EXPECT_FALSE(GetBoard().flyerGroups->HasFlyers());
    EXPECT_GT(GetBoard().flyerGroups->allGroups.size(), 1u);  // empty groups stay
    harness->StepSeconds(2.1f);
    EXPECT_TRUE(main.levelFinish);
    EXPECT_EQ(main.levelWonDelay, 1.0f);
    main.LevelWon(0.0f);
    EXPECT_EQ(main.levelWonDelay, 1.0f);
}

TEST_F(SpaceBoardTest, TakingFlyersOffByNameFindsTheirGroup) {
    SpaceShooterMain& main = Start(1);
    auto& groups = GetBoard().flyerGroups->allGroups;
    Board::FlyerGroup& first = *groups.front();
    const std::size_t before = first.group.size();
    SceneObject* real = first.group[1].second.sceneObject.Get();
    SceneObject* mirrored = first.groupMirrored[0].second.sceneObject.Get();
    ASSERT_TRUE(Animator().HasAnimation(real));
    main.DeleteFlyer(real);
    main.DeleteFlyer(mirrored);
    EXPECT_EQ(first.group.size(), before - 1);
    EXPECT_EQ(first.groupMirrored.size(), before - 1);
    EXPECT_FALSE(Animator().HasAnimation(real));
    EXPECT_FALSE(Animator().HasAnimation(Utils::Find(*real, "FlyerBody/Wings")));
    // The rest keep their order.
    EXPECT_EQ(first.group[1].first.substr(0, 6), "G" + std::to_string(first.id) + "-F2-");

    // A name that carries no group number is logged and changes nothing.
    int total = static_cast<int>(AllFlyers().size());
    for (const char* name : {"Stranger", "Gx-F0-T-Real", "G99-F0-T-Real"}) {
        SceneObject* stranger = engine::CreateObject(name);
        harness->ClearLog();
        GetBoard().DeleteFlyer(stranger);
        EXPECT_TRUE(harness->LogContains("Cannot take flyer")) << name;
        EXPECT_EQ(static_cast<int>(AllFlyers().size()), total);
    }
}

TEST_F(SpaceBoardTest, BossLevelHasOneBossThatFliesDownAtOnceAndStays) {
    SpaceShooterMain& main = Start(5);
    Board& board = GetBoard();
    EXPECT_EQ(board.rows, 1);
    EXPECT_EQ(board.cols, 2);
    EXPECT_EQ(board.totalWidthUnitsCount, 8);  // the grid keeps the level's measures
    ASSERT_EQ(board.flyerGroups->allGroups.size(), 1u);
    const Board::FlyerGroup& group = *board.flyerGroups->allGroups[0];
    ASSERT_EQ(group.group.size(), 1u);
    EXPECT_TRUE(group.groupMirrored.empty());
    EXPECT_TRUE(group.flyerTypeNameMirrored.empty());
    EXPECT_EQ(group.group[0].first, "G0-F0-" + group.flyerTypeName + "-Real");
    SceneObject* boss = group.group[0].second.sceneObject.Get();
    EXPECT_EQ(boss->Parent()->Object().Name(), group.flyerTypeName + "All");
    EXPECT_EQ(boss->Tag(), "MegaFlyer");
    ExpectNear(boss->GetTransform().LocalScale(), Vec3(1.0f));
    const float top = board.boardRect.YMax();
    ExpectNear(boss->GetTransform().Position(), {0, top + 2, 0});

    harness->StepSeconds(1.0f);
    EXPECT_LT(boss->GetTransform().Position().y, top + 2.0f - 4.0f);
    harness->StepSeconds(40.0f);
    ExpectNear(boss->GetTransform().Position(), {0, top - 4, 0});
    EXPECT_FALSE(Animator().HasAnimation(boss));  // no dives
    EXPECT_FALSE(main.levelFinish);
}

TEST_F(SpaceBoardTest, WingsRestartAtStaggeredMoments) {
    Start(1);
    std::vector<SceneObject*> wings;
    for (const Board::Flyer& flyer : AllFlyers()) {
        SceneObject* w = Utils::Find(*flyer.sceneObject, "FlyerBody/Wings");
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->ActiveSelf());
        wings.push_back(w);
    }
    std::set<std::int64_t> shownAt;
    for (int frame = 0; frame < 55; ++frame) {
        harness->StepFrames(1);
        for (SceneObject*& w : wings) {
            if (w && w->ActiveSelf()) {
                shownAt.insert(engine::Time::frameCount);
                w = nullptr;
            }
        }
    }
    for (SceneObject* w : wings) EXPECT_EQ(w, nullptr) << "wings still hidden after 1.1 s";
    EXPECT_GT(shownAt.size(), 5u);
}

TEST_F(SpaceBoardTest, ASingleTestFlyerFliesAlone) {
    Utils::SetCurrentLevel(1);
    ASSERT_TRUE(harness->LoadScene(SPACE_SHOOTER_SCENE));
    SpaceShooterMain::FromScene()->testSingleFlyer = true;
    harness->StepFrames(1);
    int moving = 0;
    for (const Board::Flyer& flyer : AllFlyers())
        moving += Animator().HasAnimation(flyer.sceneObject.Get());
    EXPECT_EQ(moving, 1);
}

TEST_F(SpaceBoardTest, TheFormationGrowsWithTheLevel) {
    Start(101);
    EXPECT_EQ(AllFlyers().size(), 160u);
    Board& board = GetBoard();
    EXPECT_NEAR(board.cellWidth, board.boardRect.width / 16.0f, 1e-5f);
    EXPECT_NEAR(board.cellHeight, board.boardRect.height / 40.0f, 1e-5f);
    const float scale = std::min(board.cellWidth, board.cellHeight);
    ExpectNear(AllFlyers()[0].sceneObject->GetTransform().LocalScale(), Vec3(scale));
    EXPECT_TRUE(GuardErrors().empty()) << GuardErrors()[0];
}

}  // namespace
