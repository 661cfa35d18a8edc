// Space play driven through the physics and the clocks alone, as in a real run: the asteroid
// rain, the boss's volleys and booster clock, the limit on falling flyer bombs, the level's own
// reports reaching a loopback server, and the interstitial asked at a level-4 start.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "server/server_ops.h"
#include "tests/server/test_game_server.h"
#include "tests/space/space_test_support.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

class SpacePhysicsPlayTest : public SpacePlayingTest {
protected:
    // True the first time `object` is met; a new object may take the memory of one destroyed
    // before, so objects are told apart by handle, not by address.
    static bool FirstSighting(std::vector<engine::ObjectRef>& seen, SceneObject* object) {
        for (const engine::ObjectRef& ref : seen) {
            if (ref.Get() == object) return false;
        }
        seen.emplace_back(object);
        return true;
    }

    // Nothing can touch the ship; it still fires from where it stands.
    void MakeShipUntouchable() {
        harness->GetEngine().Destroy(
            harness->Find("SpacePlayer")->GetComponent<engine::Collider>());
    }
};

TEST_F(SpacePhysicsPlayTest, AsteroidsRainAtTheShipAndItsShotsStopAtTheCentreLine) {
    SpaceShooterMain& main = Start(2);
    ASSERT_TRUE(main.isAsteroidsLevel);
    const Board::BoardRect rect = GetBoard().boardRect;
    Ship().GetTransform().SetPosition({-1.5f, rect.YMin() + 2.0f, 0.0f});
    std::vector<engine::ObjectRef> seen;
    auto isNew = [&seen](SceneObject* object) { return FirstSighting(seen, object); };
    // Asteroids made but not started yet (they take their place at their first frame).
    std::vector<engine::ObjectRef> starting;
    float highestShot = -1e9f;
    for (int frame = 0;
         frame < 50 * 25 && (seen.size() < 30 || !starting.empty()) && !main.levelFinish; ++frame) {
        const float shipX = Ship().GetTransform().Position().x;
        harness->StepFrames(1);
        for (const engine::ObjectRef& ref : starting) {
            SceneObject* asteroid = ref.Get();
            if (!asteroid) continue;
            // It starts above the board and falls toward where the ship was.
            const Vec3 p = asteroid->GetTransform().Position();
            EXPECT_NEAR(p.y, rect.YMax() + 2.0f, 0.3f);
            EXPECT_GE(p.x, rect.XMin() - 0.3f);
            EXPECT_LE(p.x, rect.XMax() + 0.3f);
            const auto* a = asteroid->GetComponent<SpaceAsteroid>();
            EXPECT_FLOAT_EQ(a->finalPosition.x, shipX);
            EXPECT_FLOAT_EQ(a->finalPosition.y, rect.YMin() - 2.0f);
        }
        starting.clear();
        for (SceneObject* asteroid : Live("AsteroidAll")) {
            if (isNew(asteroid)) starting.emplace_back(asteroid);
        }
        for (SceneObject* shot : Live("BulletSingleAll")) {
            EXPECT_FLOAT_EQ(shot->GetComponent<SpaceBullet>()->finalPosition.y, 0.0f);
            highestShot = std::max(highestShot, shot->GetTransform().Position().y);
        }
        // The ship steps aside now and then, so that the rain follows it.
        if (frame % 100 == 99) {
            const float x = frame % 200 == 99 ? 1.5f : -1.5f;
            Ship().GetTransform().SetPosition({x, rect.YMin() + 2.0f, 0.0f});
        }
    }
    EXPECT_EQ(seen.size(), 30u);
    EXPECT_LE(highestShot, 0.01f);
    // Shots met asteroids through the physics: each destroyed one counts 120 on arrival.
    harness->StepSeconds(1.5f);
    EXPECT_GT(main.pointsCurrent, 0);
    EXPECT_EQ(main.pointsCurrent % 120, 0);
    EXPECT_TRUE(GuardErrors().empty());
}

TEST_F(SpacePhysicsPlayTest, TheBossFiresVolleysOfFiveAndDropsBoostersOnItsClock) {
    SpaceShooterMain& main = Start(5);
    Ship().stopShooting = true;  // the boss lives through it all
    MakeShipUntouchable();
    SceneObject* boss = AllFlyers().front().sceneObject.Get();
    ASSERT_NE(boss, nullptr);
    std::vector<engine::ObjectRef> seen;
    auto isNew = [&seen](SceneObject* object) { return FirstSighting(seen, object); };
    std::map<int, int> bombsPerFrame;
    std::vector<float> boosterTimes;
    const float start = engine::Time::time;
    int frame = 0;
    for (; frame < 50 * 30; ++frame) {
        harness->StepFrames(1);
        for (SceneObject* bomb : Live("FlyerBombAll")) {
            if (!isNew(bomb)) continue;
            ++bombsPerFrame[frame];
            const float dx = bomb->GetComponent<FlyerBomb>()->finalPosition.x -
                             boss->GetTransform().Position().x;
            EXPECT_NEAR(std::fmod(std::fabs(dx) + 0.01f, 3.0f), 0.01f, 0.02f) << dx;
            EXPECT_LE(std::fabs(dx), 6.01f);
            EXPECT_FLOAT_EQ(bomb->GetComponent<FlyerBomb>()->speed, main.bombMovingSpeedForMega);
        }
        for (SceneObject* booster : main.CollectRunningBoosters()) {
            if (isNew(booster)) boosterTimes.push_back(engine::Time::time - start);
        }
    }
    // Volleys of five at once, without a limit on the bombs falling.
    ASSERT_FALSE(bombsPerFrame.empty());
    for (const auto& [f, count] : bombsPerFrame) EXPECT_EQ(count, 5) << "frame " << f;
    EXPECT_GE(bombsPerFrame.size(), 8u);  // at least one whole series of eight
    // Boosters: none before 6 s, then only on the 3-second beats (most of them, 70 %).
    ASSERT_FALSE(boosterTimes.empty());
    for (float t : boosterTimes) {
        EXPECT_GE(t, 6.0f - 0.03f);
        const float beat = std::fmod(t - 6.0f + 0.05f, 3.0f);
        EXPECT_LT(beat, 0.1f) << t;
    }
    EXPECT_TRUE(GuardErrors().empty());
}

TEST_F(SpacePhysicsPlayTest, FlyersShotDownDropNoMoreThanThreeBombsAtATime) {
    SpaceShooterMain& main = Start(1);
    MakeShipUntouchable();
    main.playerShootingRate = 0.1f;
    main.playerParallelGuns = 7;
    main.playerOffsetTopFactor = 20.0f;  // a fan that reaches the whole formation
    int mostBombs = 0;
    int killed = 0;
    const int flyersAtStart = static_cast<int>(AllFlyers().size());
    for (int frame = 0; frame < 50 * 60 && !main.levelFinish; ++frame) {
        harness->StepFrames(1);
        mostBombs = std::max(mostBombs, static_cast<int>(Live("FlyerBombAll").size()));
    }
    killed = flyersAtStart - static_cast<int>(AllFlyers().size());
    EXPECT_GT(killed, 20);
    EXPECT_GE(mostBombs, 1);
    EXPECT_LE(mostBombs, 3);
}

class SpaceServerTest : public SpaceTest {
protected:
    void SetUp() override {
        SpaceTest::SetUp();
        ServerOps::Connection::clearIp();
        ServerOps::ConnectionDef def = ServerOps::DefaultConnectionDef();
        def.port = server.Port();
        def.receiveTimeoutMs = 3000;
        def.sendTimeoutMs = 3000;
        def.downloadTimeoutMs = 500;
        ServerOps::SetConnectionDef(def);
        AppSettings::SetValue(ServerOps::ADDRESS_LINK_KEY, "http://127.0.0.1:1/address");
        AppSettings::SetValue(ServerOps::SERVER_IP_KEY, "127.0.0.1");
        SpaceShooterMain::adPacing = {};
    }
    void TearDown() override {
        ServerOps::SetConnectionDef(ServerOps::DefaultConnectionDef());
        ServerOps::Connection::clearIp();
        SpaceShooterMain::adPacing = {};
        SpaceTest::TearDown();
    }

    TestGameServer server;
};

TEST_F(SpaceServerTest, TheLevelsOwnStartAndCompletionReportsReachTheServer) {
    SpaceShooterMain& main = Start(3);
    ASSERT_TRUE(server.WaitForConversations(1, std::chrono::seconds(5)));
    main.LevelWon(0.0f);
    ASSERT_TRUE(server.WaitForConversations(2, std::chrono::seconds(5)));
    const auto conversations = server.Conversations();
    ASSERT_GE(conversations[0].size(), 3u);
    ASSERT_GE(conversations[1].size(), 3u);
    EXPECT_EQ(conversations[0][2], "LevelStart");
    EXPECT_EQ(conversations[1][2], "LevelCompleted");
    // Both carry the space game's code and the level they are about.
    for (const auto& c : conversations) {
        std::string all;
        for (const std::string& line : c) all += line + "\n";
        EXPECT_NE(all.find("G4"), std::string::npos) << all;
    }
}

TEST_F(SpaceServerTest, ALevelFourStartAsksForTheInterstitialOneSecondLater) {
    Start(4);
    auto& ads = harness->GetPlatform().ads;
    harness->StepSeconds(0.9f);
    EXPECT_TRUE(ads.shown.empty());
    harness->StepSeconds(0.2f);
    ASSERT_EQ(ads.shown.size(), 1u);
    EXPECT_EQ(ads.shown[0], "Interstitial_Android");
    EXPECT_TRUE(GuardErrors().empty());
}

}  // namespace
