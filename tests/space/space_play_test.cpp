// Play on the real space scene: the booster table and its limits, bullets and their targets,
// flyers taking hits and dropping things, the ship being hit, points and stars, and the level
// end writing the level counters.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/render/sprite_view.h"
#include "engine/render/text_view.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "foundation/utils.h"
#include "shell/banner.h"
#include "space/space_pieces.h"
#include "tests/space/space_test_support.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

class SpacePlayTest : public SpacePlayingTest {
protected:
    int LiveBoosters() {
        return static_cast<int>(SpaceShooterMain::FromScene()->CollectRunningBoosters().size());
    }

    // Fires one volley now, with the ship's own clock out of the way.
    std::vector<SceneObject*> FireVolley(const std::string& bulletType) {
        SpacePlayer& ship = Ship();
        const std::size_t before = Live(bulletType + "All").size();
        ship.shootingTimeCycle.reset();
        ship.ConstantShoot();
        std::vector<SceneObject*> all = Live(bulletType + "All");
        return {all.begin() + static_cast<long>(before), all.end()};
    }

    // Leaves a mark in the running scene; gone once the scene has been loaded again.
    void MarkScene() { engine::CreateObject("TestMark"); }
    bool Reloaded() const { return harness->Find("TestMark") == nullptr; }

    static int LogCount(const engine::Harness& h, const std::string& text) {
        int n = 0;
        for (const std::string& line : h.LogLines()) n += line.find(text) != std::string::npos;
        return n;
    }

    // A plain object named like a falling booster, for the ship to take.
    static SceneObject* BoosterNamed(const std::string& kind) {
        return engine::CreateObject(kind + "(Clone)");
    }

    SpaceFlyer& HullOf(const Board::Flyer& flyer) {
        return *Utils::Find(*flyer.sceneObject, "Hull")->GetComponent<SpaceFlyer>();
    }
};

TEST_F(SpacePlayTest, BoosterTableAndItsLimits) {
    SpaceShooterMain& main = Start(1);
    SpacePlayer& ship = Ship();
    ship.SetEnabled(false);
    ship.GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
    const Vec3 at = ship.GetTransform().Position();
    const float top = GetBoard().boardRect.height + 1.0f;

    // Two parallel guns: bullets from +0.25 and -0.25, straight up.
    std::vector<SceneObject*> volley = FireVolley("BulletSingle");
    ASSERT_EQ(volley.size(), 2u);
    EXPECT_NEAR(volley[0]->GetTransform().Position().x - at.x, 0.25f, 1e-4f);
    EXPECT_NEAR(volley[1]->GetTransform().Position().x - at.x, -0.25f, 1e-4f);
    ExpectNear(volley[0]->GetComponent<SpaceBullet>()->finalPosition, {at.x + 0.25f, top, at.z});

    // Spread: the targets fan out to 5 units either side at the top, and the bullets point there.
    ship.ConsumeBooster(BoosterNamed("BoosterSpread"));
    EXPECT_EQ(main.playerOffsetTopFactor, 20.0f);
    volley = FireVolley("BulletSingle");
    ASSERT_EQ(volley.size(), 2u);
    ExpectNear(volley[0]->GetComponent<SpaceBullet>()->finalPosition, {at.x + 5.0f, top, at.z});
    ExpectNear(volley[1]->GetComponent<SpaceBullet>()->finalPosition, {at.x - 5.0f, top, at.z});
    EXPECT_LT(volley[0]->GetTransform().EulerAngles().z, 360.0f);
    EXPECT_GT(std::fabs(volley[0]->GetTransform().EulerAngles().z - 360.0f), 1.0f);

    // Seven plus-ones leave seven guns.
    for (int i = 0; i < 7; ++i) ship.ConsumeBooster(BoosterNamed("BoosterPlusOne"));
    EXPECT_EQ(main.playerParallelGuns, 7);
    EXPECT_EQ(FireVolley("BulletSingle").size(), 7u);

    // Speed: 0.8 of the period down to 0.1, 1.2 of the bullet speed up to 50.
    const float periods[] = {0.128f, 0.1024f, 0.1f, 0.1f};
    for (float expected : periods) {
        ship.ConsumeBooster(BoosterNamed("BoosterSpeed"));
        EXPECT_NEAR(main.playerShootingRate, expected, 1e-5f);
    }
    EXPECT_NEAR(main.playerBulletMoveSpeed, 10.0f * 1.2f * 1.2f * 1.2f * 1.2f, 1e-3f);
    for (int i = 4; i < 8; ++i) ship.ConsumeBooster(BoosterNamed("BoosterSpeed"));
    EXPECT_LT(main.playerBulletMoveSpeed, 50.0f);
    ship.ConsumeBooster(BoosterNamed("BoosterSpeed"));
    EXPECT_EQ(main.playerBulletMoveSpeed, 50.0f);

    // The arc gun fires one widening bullet whatever the guns; parallel brings the guns back.
    ship.ConsumeBooster(BoosterNamed("BoosterArc"));
    EXPECT_EQ(main.playerBulletType, "BulletArc");
    volley = FireVolley("BulletArc");

    ASSERT_EQ(volley.size(), 1u);
    EXPECT_EQ(main.playerParallelGuns, 7);
    auto* arc = volley[0]->GetComponent<SpaceBullet>();
    EXPECT_EQ(arc->scaleSpeed, 0.8f);
    EXPECT_NEAR(arc->finalScale.x, GetBoard().boardRect.width * 0.25f, 1e-4f);
    ship.ConsumeBooster(BoosterNamed("BoosterParallel"));
    EXPECT_EQ(main.playerBulletType, "BulletSingle");
    EXPECT_EQ(main.playerOffsetTopFactor, 1.0f);
    EXPECT_EQ(FireVolley("BulletSingle").size(), 7u);

    // Catching a booster flashes the ring once.
    harness->StepFrames(1);
    EXPECT_TRUE(harness->Find("SpacePlayer/ConsumingBooster")->ActiveSelf());
    EXPECT_TRUE(GuardErrors().empty());
}

TEST_F(SpacePlayTest, BoosterPicksOfferWhatTheShipHasNot) {
    SpaceShooterMain& main = Start(1);
    Ship().SetEnabled(false);
    for (int i = 0; i < 200; ++i) {
        const std::string kind = main.SelectBoosterType();
        EXPECT_NE(kind, "BoosterParallel") << "parallel is offered only to a fanned-out ship";
    }
    main.playerBulletType = "BulletArc";
    for (int i = 0; i < 200; ++i) {
        const std::string kind = main.SelectBoosterType();
        EXPECT_TRUE(kind == "BoosterSpread" || kind == "BoosterSpeed" || kind == "BoosterParallel")
            << kind;
    }
}

TEST_F(SpacePlayTest, ThreeFallingBoostersStopNewOnesAndNoneFallsOnAnother) {
    SpaceShooterMain& main = Start(1);
    Ship().SetEnabled(false);
    const Vec3 from{0.0f, 5.0f, 0.0f};
    main.CreateBooster(from);
    main.CreateBooster(from);
    main.CreateBooster(from);
    const std::vector<SceneObject*> falling = main.CollectRunningBoosters();
    ASSERT_EQ(falling.size(), 3u);
    EXPECT_NEAR(falling[1]->GetTransform().Position().x - falling[0]->GetTransform().Position().x,
                GetBoard().cellWidth, 1e-4f);
    EXPECT_EQ(main.SelectBoosterType(), "");
    main.CreateBooster(from);
    EXPECT_EQ(LiveBoosters(), 3);

    // Dying flyers drop none either.
    for (const Board::Flyer& flyer : AllFlyers()) {
        SpaceFlyer& hull = HullOf(flyer);
        for (int hit = 0; hit < 5; ++hit) hull.HittingYou();
    }
    EXPECT_EQ(LiveBoosters(), 3);
}

TEST_F(SpacePlayTest, AFlyerDiesOnItsFifthHitAndDropsAtMostOneBoosterAndOneBomb) {
    SpaceShooterMain& main = Start(1);
    Ship().SetEnabled(false);
    int boostersDropped = 0;
    int bombsDropped = 0;
    const std::vector<Board::Flyer> flyers = AllFlyers();
    ASSERT_EQ(flyers.size(), 40u);
    for (const Board::Flyer& flyer : flyers) {
        SCOPED_TRACE(flyer.sceneObject->Name());
        // Clear the board of falling things so that no limit hides a second drop.
        for (SceneObject* b : main.CollectRunningBoosters()) engine::Destroy(b);
        for (SceneObject* b : Live("FlyerBombAll")) engine::Destroy(b);
        SpaceFlyer& hull = HullOf(flyer);
        auto* bar = Utils::Find(hull.Object(), "LifeProgress")->GetComponent<engine::SpriteView>();
        const float fullHeight = bar->size.y;
        for (int hit = 1; hit <= 4; ++hit) {
            hull.HittingYou();
            EXPECT_FALSE(flyer.sceneObject->IsDestroyRequested());
            EXPECT_NEAR(bar->size.y, fullHeight * (5 - hit) / 5.0f, 1e-5f);
        }
        EXPECT_EQ(LiveBoosters(), 0);
        hull.HittingYou();
        EXPECT_TRUE(flyer.sceneObject->IsDestroyRequested());
        // Hits in the frame of its death change nothing.
        hull.HittingYou();
        const int boosters = LiveBoosters();
        const int bombs = static_cast<int>(Live("FlyerBombAll").size());
        EXPECT_LE(boosters, 1);
        EXPECT_LE(bombs, 1);
        boostersDropped += boosters;
        bombsDropped += bombs;
    }
    // One in five drops each; with 40 flyers some do.
    EXPECT_GT(boostersDropped, 0);
    EXPECT_GT(bombsDropped, 0);
    EXPECT_FALSE(GetBoard().flyerGroups->HasFlyers());
    EXPECT_TRUE(GuardErrors().empty());
}

TEST_F(SpacePlayTest, BulletsHitAFlyerThroughThePhysics) {
    Start(1);
    // The formation has settled by 20 s; park the ship under a flyer of the last group.
    harness->StepSeconds(20.0f);
    const Board::Flyer target = AllFlyers().back();
    ASSERT_TRUE(target.sceneObject);
    SpaceFlyer& hull = HullOf(target);
    const float lifeBefore = hull.lifeCurrent;
    const Vec3 at = target.sceneObject->GetTransform().Position();
    SpacePlayer& ship = Ship();
    ship.GetTransform().SetPosition({at.x, GetBoard().boardRect.YMin() + 2.0f, 0.0f});
    harness->StepSeconds(2.5f);
    EXPECT_TRUE(!target.sceneObject || hull.lifeCurrent < lifeBefore);
}

TEST_F(SpacePlayTest, ABombAndAFlyerHittingTheShipInOneFrameFailTheLevelOnce) {
    SpaceShooterMain& main = Start(1);
    harness->StepSeconds(1.0f);
    SpacePlayer& ship = Ship();
    const Vec3 at = ship.GetTransform().Position();
    const Board::Flyer flyer = AllFlyers().front();
    main.myAnimator->DeleteObjectAnims(flyer.sceneObject.Get());
    flyer.sceneObject->GetTransform().SetPosition(at);
    main.CreateBomb(at, at - Vec3(0.0f, 10.0f, 0.0f), 100, 1.0f);
    harness->ClearLog();
    MarkScene();
    harness->StepFrames(2);

    EXPECT_TRUE(ship.stopShooting);
    EXPECT_TRUE(main.levelFinish);
    EXPECT_EQ(LogCount(*harness, "Space level 1 failed"), 1);
    EXPECT_EQ(Live("ExplosionBigAll").size(), 1u);
    // The explosion, then "Ship lost"; the level restarts 2 s after the hit with the same
    // number, and says it is a second try.
    harness->StepSeconds(0.7f);
    EXPECT_EQ(Banner::Current(), nullptr);
    harness->StepSeconds(0.2f);
    ASSERT_NE(Banner::Current(), nullptr);
    EXPECT_EQ(Banner::Current()->Text(), "Ship lost");
    harness->StepSeconds(1.2f);
    EXPECT_TRUE(Reloaded());
    EXPECT_EQ(Utils::CurrentLevel(), 1);
    ASSERT_NE(Banner::Current(), nullptr);
    EXPECT_EQ(Banner::Current()->Text(), "Level 1\nTry again");
    EXPECT_EQ(harness->Find("Canvas/Replay/Text")->GetComponent<engine::Label>()->text, "Retry 1");
    EXPECT_TRUE(GuardErrors().empty());
}

TEST_F(SpacePlayTest, PointsArriveOneSecondAfterAKill) {
    SpaceShooterMain& main = Start(1);
    Ship().SetEnabled(false);
    SpaceFlyer& hull = HullOf(AllFlyers().front());
    for (int hit = 0; hit < 5; ++hit) hull.HittingYou();
    auto* text = harness->Find("Canvas/PointsText/Text")->GetComponent<engine::Label>();
    harness->StepSeconds(0.9f);
    EXPECT_EQ(main.pointsCurrent, 0);
    EXPECT_EQ(text->text, "0");
    harness->StepSeconds(0.2f);
    EXPECT_EQ(main.pointsCurrent, 120);
    harness->StepFrames(1);
    EXPECT_EQ(main.pointsRuntime, 120);
    EXPECT_EQ(text->text, "120");
}

TEST_F(SpacePlayTest, LevelOneStarsFlyInAtHalfThreeQuartersAndNineTenths) {
    SpaceShooterMain& main = Start(1);
    Ship().SetEnabled(false);
    ASSERT_EQ(main.pointsMax, 4800);
    auto* line =
        harness->Find("Canvas/ProgressBarPoints/ProgressLine")->GetComponent<engine::Image>();
    const std::pair<int, int> steps[] = {{2280, 0}, {2400, 1}, {3480, 1},
                                         {3600, 2}, {4200, 2}, {4320, 3}};
    for (const auto& [points, stars] : steps) {
        SCOPED_TRACE(points);
        main.pointsCurrent = points;
        harness->StepFrames(25);
        EXPECT_EQ(main.pointsRuntime, points);
        EXPECT_EQ(main.currentStarNum, stars);
        EXPECT_NEAR(line->fillAmount, points / 4800.0f, 1e-5f);
    }
    harness->StepSeconds(1.5f);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(
            harness->Find("Canvas/Stars/Star" + std::to_string(i) + "/StarFull")->ActiveSelf());
    }
    EXPECT_TRUE(GuardErrors().empty());
}

struct WinCase {
    int level;
    int highestBefore;
    int currentAfter;
    int highestAfter;
};

class SpaceWinTest : public SpacePlayTest, public ::testing::WithParamInterface<WinCase> {};

TEST_P(SpaceWinTest, WinningStoresTheNextLevelAndTheHighestWon) {
    const WinCase c = GetParam();
    if (c.highestBefore > 0) Utils::SetHighiestLevelWon(c.highestBefore);
    SpaceShooterMain& main = Start(c.level);
    MarkScene();
    main.LevelWon(1.0f);
    main.LevelWon(0.0f);
    EXPECT_TRUE(Ship().stopShooting);
    // The map stays shut while the next level is on its way.
    main.OnClick_LevelScreenShow();
    EXPECT_FALSE(harness->Find("Canvas/LevelsScreen")->ActiveSelf());
    harness->StepSeconds(1.6f);
    EXPECT_TRUE(harness->Find("Canvas/Screens/ScreenLevelWon")->ActiveSelf());
    EXPECT_EQ(Utils::CurrentLevel(), c.level);
    harness->StepSeconds(2.1f);
    EXPECT_TRUE(Reloaded());
    EXPECT_EQ(Utils::CurrentLevel(), c.currentAfter);
    EXPECT_EQ(Utils::HighiestLevelWon(), c.highestAfter);
    EXPECT_EQ(LogCount(*harness, "won"), 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, SpaceWinTest,
                         ::testing::Values(WinCase{10000, 0, 10000, 10000}, WinCase{7, 12, 8, 12},
                                           WinCase{1, 0, 2, 1}));

TEST_F(SpacePlayTest, TheBossScoresEveryHitAndWinsAfterItsLastOne) {
    SpaceShooterMain& main = Start(5);
    // Out of the bombs' way: no shots of its own (the first volley is taken back), no hits.
    Ship().stopShooting = true;
    for (SceneObject* bullet : Live("BulletSingleAll")) engine::Destroy(bullet);
    harness->StepFrames(2);
    SceneObject* bossObject = AllFlyers().front().sceneObject.Get();
    ASSERT_NE(bossObject, nullptr);
    MegaFlyer* boss = bossObject->GetComponent<MegaFlyer>();
    ASSERT_NE(boss, nullptr);
    ASSERT_EQ(boss->totalLife, main.megaFlyerLife);
    const int hits = static_cast<int>(main.megaFlyerLife);
    // A hit every other frame, as a stream of bullets brings them (the animation engine lands
    // at most one label a frame); three land after its death.
    for (int i = 0; i < hits + 3; ++i) {
        boss->HittingYou(bossObject->GetTransform().Position());
        harness->StepFrames(2);
    }
    harness->StepSeconds(1.05f);
    EXPECT_EQ(main.pointsCurrent, (hits + 3) * 120);
    EXPECT_FALSE(main.levelFinish);
    harness->StepSeconds(0.4f);
    EXPECT_TRUE(main.levelFinish);
    EXPECT_EQ(main.levelWonDelay, 0.1f);
}

// A stream of hits on the boss: every hit still counts 120 points when its label arrives, but
// the labels show as a few groups, each with its total, and none is left showing near the
// score it flies to. The head-up bar follows the boss's life.
TEST_F(SpacePlayTest, UnderFireTheBossesLabelsStayFewReadableAndOffTheScore) {
    SpaceShooterMain& main = Start(5);
    Ship().stopShooting = true;
    for (SceneObject* bullet : Live("BulletSingleAll")) engine::Destroy(bullet);
    harness->StepSeconds(3.0f);  // the boss has flown down to its place
    SceneObject* bossObject = AllFlyers().front().sceneObject.Get();
    MegaFlyer* boss = bossObject->GetComponent<MegaFlyer>();
    auto* bar = harness->Find("Canvas/BossLife/Fill")->GetComponent<engine::Image>();
    EXPECT_TRUE(harness->Find("Canvas/BossLife")->ActiveInHierarchy());
    EXPECT_FLOAT_EQ(bar->fillAmount, 1.0f);
    const Vec3 score = main.CanvasItemToWorldPosition(main.pointsTextObject, -2.0f);
    const Vec3 start = bossObject->GetTransform().Position();
    const float way = glm::distance(Vec3(start.x, start.y, -2.0f), score);
    int hits = 0;
    int mostShown = 0;
    float nearest = 1e9f;
    for (int frame = 0; frame < 200; ++frame) {
        if (frame < 75) {
            boss->HittingYou(bossObject->GetTransform().Position());
            ++hits;
        }
        harness->StepFrames(1);
        int shown = 0;
        for (SceneObject* label : Live("FlyingLabelAll")) {
            auto* text = label->FindComponentInChildren<engine::TextView>(true);
            if (!label->ActiveInHierarchy() || text->text.empty()) continue;
            ++shown;
            nearest = std::min(nearest, glm::distance(label->GetTransform().Position(), score));
        }
        mostShown = std::max(mostShown, shown);
    }
    EXPECT_EQ(main.pointsCurrent, hits * 120);
    EXPECT_LE(mostShown, 5);
    EXPECT_GT(nearest, way * 0.15f);
    EXPECT_NEAR(bar->fillAmount, (main.megaFlyerLife - hits) / main.megaFlyerLife, 1e-5f);
}

TEST_F(SpacePlayTest, BombsFallingOnTheShipWhileTheBeatenBossExplodesDoNotFailTheLevel) {
    SpaceShooterMain& main = Start(5);
    harness->StepFrames(2);
    SceneObject* bossObject = AllFlyers().front().sceneObject.Get();
    ASSERT_NE(bossObject, nullptr);
    MegaFlyer* boss = bossObject->GetComponent<MegaFlyer>();
    for (int i = 0; i < static_cast<int>(main.megaFlyerLife); ++i) {
        boss->HittingYou(bossObject->GetTransform().Position());
    }
    // A bomb of its last volley lands on the ship through the physics during the explosion.
    const Vec3 at = Ship().GetTransform().Position();
    main.CreateBomb(at + Vec3(0.0f, 0.5f, 0.0f), at - Vec3(0.0f, 10.0f, 0.0f), 100, 3.0f);
    harness->StepSeconds(0.5f);
    EXPECT_TRUE(Live("FlyerBombAll").empty());
    EXPECT_FALSE(harness->LogContains("Space level 5 failed"));
    EXPECT_FALSE(Ship().stopShooting);
    harness->StepSeconds(1.2f);
    EXPECT_TRUE(main.levelFinish);
    EXPECT_EQ(main.levelWonDelay, 0.1f);
    EXPECT_TRUE(GuardErrors().empty());
}

TEST_F(SpacePlayTest, LeavingForTheLevelMapFreezesTheBoard) {
    SpaceShooterMain& main = Start(3);
    harness->StepSeconds(3.0f);
    main.OnClick_LevelScreenShow();
    EXPECT_TRUE(main.levelFinish);
    EXPECT_TRUE(Ship().stopShooting);
    EXPECT_TRUE(main.myAnimator->AllAnims().empty());
    EXPECT_TRUE(harness->Find("Canvas/LevelsScreen")->ActiveSelf());
    EXPECT_TRUE(harness->Find("Canvas/MenuFolder/ButtonMenu")->ActiveSelf());
    EXPECT_FALSE(harness->Find("Canvas/MenuFolder/ButtonMenu/ButtonSounds")->ActiveSelf());
    // The menu button stands on the map's top bar, which the pages scroll beneath.
    harness->StepFrames(1);
    SceneObject* header = harness->Find("Canvas/LevelsScreen/Header");
    ASSERT_TRUE(header->ActiveInHierarchy());
    EXPECT_EQ(header->GetTransform().GetSiblingIndex(),
              harness->Find("Canvas/LevelsScreen")->GetTransform().ChildCount() - 1);
    const engine::Rect2D bar = header->GetComponent<engine::UiRect>()->WorldBounds();
    const engine::Rect2D menu = harness->Find("Canvas/MenuFolder/ButtonMenu")
                                    ->GetComponent<engine::UiRect>()
                                    ->WorldBounds();
    EXPECT_LE(bar.min.y, menu.min.y);
    EXPECT_GE(bar.max.y, menu.max.y - 0.5f);
    main.OnClick_MenuButton();
    EXPECT_TRUE(harness->Find("Canvas/MenuFolder/ButtonMenu/ButtonSounds")->ActiveSelf());
    main.OnClick_ButtonMusic();
    EXPECT_FALSE(AppSettings::GetValueBool("Music", true));
    EXPECT_TRUE(
        harness->Find("Canvas/MenuFolder/ButtonMenu/ButtonMusic/ImageButtonOff")->ActiveSelf());
    MarkScene();
    main.LevelFailed();
    harness->StepSeconds(2.5f);
    EXPECT_FALSE(Reloaded());
    EXPECT_TRUE(GuardErrors().empty());
}

TEST_F(SpacePlayTest, OnlyAReshapedScreenRestartsTheLevelNotAResizedWindow) {
    Start(3);
    harness->StepSeconds(1.5f);
    MarkScene();
    // Landscape and full-screen windows only scale the portrait screen.
    for (const auto& [w, h] : {std::pair{900, 600}, std::pair{1920, 1080}, std::pair{541, 977}}) {
        engine::Screen::FitInto(w, h);
        harness->StepSeconds(1.1f);
    }
    EXPECT_FALSE(Reloaded());
    engine::Screen::SetExactly(960, 540);
    harness->StepSeconds(1.1f);
    EXPECT_TRUE(Reloaded());
    EXPECT_EQ(Utils::CurrentLevel(), 3);
}

}  // namespace

namespace {

TEST_F(SpacePlayTest, APendingServerNoticeOpensTheMessageBox) {
    SpaceShooterMain& main = Start(1);
    const std::string dialog = "Canvas/Dialogs/DialogMsgBox";
    EXPECT_FALSE(harness->Find(dialog)->ActiveSelf());
    main.reporter.SetMsgBoxInfo(std::make_shared<MsgBoxInfo>("Welcome back, pilot"));
    harness->StepFrames(1);
    EXPECT_TRUE(harness->Find(dialog)->ActiveSelf());
    EXPECT_FALSE(main.reporter.HasMsgBoxInfo());
    auto* text =
        harness->Find(dialog + "/PanelMsg/TextPanel/TextMessage")->GetComponent<engine::Label>();
    EXPECT_EQ(text->text, "Welcome back, pilot");
}

}  // namespace

namespace {

// The loss as the player sees it, at several display rates: the explosion alone, then "Ship
// lost", then the same level again saying it is a second try.
class SpaceShipLostTest : public SpaceTest, public ::testing::WithParamInterface<float> {
protected:
    void SetUp() override {
        SpaceTest::SetUp();
        harness.reset();  // one engine at a time: the fixture's goes for one at this rate
        engine::HarnessDef def;
        def.frameSeconds = GetParam();
        harness = std::make_unique<engine::Harness>(def);
        harness->GetEngine().RegisterScene(SPACE_SHOOTER_SCENE, BuildSpaceShooterScene);
        shipPlays = true;
    }
};

TEST_P(SpaceShipLostTest, TheExplosionThenShipLostThenTheRetrySaysSo) {
    Start(7);
    harness->StepSeconds(0.5f);
    SpacePlayer* ship = harness->Find("SpacePlayer")->GetComponent<SpacePlayer>();
    ship->GotHit(nullptr);
    engine::SceneObject* firstLoad = harness->Find("Main");
    const engine::ObjectRef mark(firstLoad);
    harness->StepSeconds(SpaceShooterMain::SHIP_LOST_BANNER_DELAY - 0.05f);
    EXPECT_EQ(Banner::Current(), nullptr);
    harness->StepSeconds(0.1f);
    ASSERT_NE(Banner::Current(), nullptr);
    EXPECT_EQ(Banner::Current()->Text(), SpaceShooterMain::SHIP_LOST_TEXT);
    EXPECT_TRUE(mark);
    harness->StepSeconds(2.0f - SpaceShooterMain::SHIP_LOST_BANNER_DELAY);
    EXPECT_FALSE(mark);  // reloaded 2 s after the hit
    ASSERT_NE(Banner::Current(), nullptr);
    EXPECT_EQ(Banner::Current()->Text(), "Level 7\nTry again");
    harness->StepSeconds(SpaceShooterMain::RETRY_BANNER_SECONDS + 0.1f);
    EXPECT_EQ(Banner::Current(), nullptr);
    EXPECT_EQ(Utils::CurrentLevel(), 7);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, SpaceShipLostTest,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f));

}  // namespace
