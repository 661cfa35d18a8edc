// Ad pacing at level starts, driven by the fake platform's tick count: the level-start rule as
// a table of level starts (with the tick count's wrap-around), the first ad's wait, a service
// that is not ready, the games' own interstitial asks, and games pacing independently.
#include "shell/ad_pacing.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/testing/harness.h"
#include "foundation/app_settings.h"
#include "foundation/utils.h"

namespace {

// A game controller's share of ad pacing: at scene start it initialises the service (when its
// game does) and starts the level-start sequence on its state.
class PacedController : public engine::ComponentOf<PacedController> {
public:
    AdPacingState* state = nullptr;
    AdPacing::Def def;
    bool initializes = true;

    void OnStart() override {
        if (initializes) AdPacing::InitializeAds();
        StartSequence(AdPacing::ShowAdsOnLevelStart(*state, def));
    }
};

class AdPacingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Utils::ResetForTests();
        harness.SetAdvanceTicks(false);
        harness.GetEngine().RegisterScene("Empty", [](engine::Scene&) {});
    }
    void TearDown() override { Utils::ResetForTests(); }

    engine::FakeAds& Ads() { return harness.GetPlatform().ads; }

    // A level start: the scene is loaded afresh at `tick`, as every level start reloads it.
    void StartLevel(AdPacingState& state, const AdPacing::Def& def, int level, std::int32_t tick,
                    bool initializes = true) {
        harness.GetPlatform().tickCount = tick;
        Utils::SetCurrentLevel(level);
        harness.GetEngine().RegisterScene("Level", [&state, def, initializes](engine::Scene&) {
            auto* controller = engine::CreateObject("Main")->AddComponent<PacedController>();
            controller->state = &state;
            controller->def = def;
            controller->initializes = initializes;
        });
        ASSERT_TRUE(harness.LoadScene("Level"));
        harness.StepFrames(1);
    }

    int NotReadyLines() const {
        int count = 0;
        for (const std::string& line : harness.LogLines()) {
            if (line == AdPacing::NOT_READY_MESSAGE) ++count;
        }
        return count;
    }

    void MakeSuperUser() {
        std::ofstream(Utils::GetLocalAppFolder() + Utils::SUPER_USER_MARKER) << "on";
    }

    engine::Harness harness;
};

struct LevelStart {
    std::int32_t tick;
    int level;
    bool ad;
    // lastAdTick once the start has been handled.
    std::int32_t stampAfter;
};

struct PacingCase {
    std::string name;
    // "AdsShowFrequency"; empty leaves it unset (300).
    std::string frequency;
    std::vector<LevelStart> starts;
};

const std::int32_t NEAR_WRAP = INT_MAX - 999;  // 1000 ms before the counter wraps

std::vector<PacingCase> PacingCases() {
    return {
        {"LevelsOneToThreeNeverShowButTheFirstStartStamps",
         "",
         {{1000, 1, false, 1000}, {500000, 3, false, 1000}, {900000, 2, false, 1000}}},
        {"StartingAtLevelFourShowsTheFirstAdWhateverTheFrequency", "", {{7000, 4, true, 7000}}},
        {"ReachingLevelFourAfterTenMinutesTakesTheFirstAdPath",
         "",
         {{1000, 1, false, 1000}, {601000, 4, true, 1000}}},
        // The first ad does not restamp: the next one is due strictly after the interval from
        // the first scene start's stamp, and each paced ad stamps again.
        {"AfterTheFirstAdTheNextComesStrictlyAfterTheInterval",
         "",
         {{1000, 4, true, 1000},
          {301000, 5, false, 1000},
          {301001, 6, true, 301001},
          {601001, 7, false, 301001},
          {601002, 7, true, 601002}}},
        {"TheServersFrequencyApplies",
         "120",
         {{1000, 4, true, 1000}, {121000, 5, false, 1000}, {121001, 5, true, 121001}}},
        {"FrequencyZeroShowsOnceAMillisecondHasPassed",
         "0",
         {{1000, 4, true, 1000},
          {1000, 5, false, 1000},
          {1001, 5, true, 1001},
          {1002, 6, true, 1002}}},
        {"NegativeFrequencyShowsAtEveryPacedStart",
         "-60",
         {{1000, 4, true, 1000}, {1000, 5, true, 1000}, {1000, 6, true, 1000}}},
        {"AnUnparsableFrequencyMeans300Seconds",
         "often",
         {{1000, 4, true, 1000}, {301000, 5, false, 1000}, {301001, 5, true, 301001}}},
        // 1000 ms to the wrap, then k ms past it: 1000 + k ms in all.
        {"TheTickCountWrapsAround",
         "",
         {{NEAR_WRAP, 4, true, NEAR_WRAP},
          {INT_MIN + 299000, 5, false, NEAR_WRAP},
          {INT_MIN + 299001, 5, true, INT_MIN + 299001},
          {INT_MIN + 599001, 6, false, INT_MIN + 299001},
          {INT_MIN + 599002, 6, true, INT_MIN + 599002}}},
        {"ANegativeStampBeforeTheWrapPacesNormally",
         "",
         {{-5000, 4, true, -5000}, {294999, 5, false, -5000}, {295001, 5, true, 295001}}},
        // 0 stands for "not stamped", so a start that reads 0 is stamped again later.
        {"AStampReadingZeroCountsAsNone",
         "",
         {{0, 1, false, 0}, {5000, 1, false, 5000}, {305001, 4, true, 5000}}},
    };
}

enum class Mode { ADS, SHOW_ADS_OFF, SUPER_USER };

void PrintTo(const PacingCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(Mode mode, std::ostream* os) { *os << static_cast<int>(mode); }

class PacingTableTest : public AdPacingTest,
                        public ::testing::WithParamInterface<std::tuple<PacingCase, Mode>> {};

// Without ads (build flag off or super-user mode) nothing is asked of the service, yet the
// pacing fields advance exactly as with ads.
TEST_P(PacingTableTest, LevelStartsShowAdsAsPaced) {
    const auto& [c, mode] = GetParam();
    if (!c.frequency.empty()) AppSettings::SetValue(AdPacing::FREQUENCY_KEY, c.frequency);
    AdPacing::Def def = AdPacing::BubbleShooter();
    if (mode == Mode::SHOW_ADS_OFF) def.showAds = false;
    if (mode == Mode::SUPER_USER) MakeSuperUser();

    AdPacingState state;
    std::size_t expectedAds = 0;
    bool firstAdHandled = false;
    for (std::size_t i = 0; i < c.starts.size(); ++i) {
        const LevelStart& start = c.starts[i];
        SCOPED_TRACE("level start " + std::to_string(i) + " at tick " + std::to_string(start.tick));
        StartLevel(state, def, start.level, start.tick);
        harness.StepSeconds(1.5f);
        if (mode == Mode::ADS && start.ad) ++expectedAds;
        EXPECT_EQ(Ads().shown.size(), expectedAds);
        EXPECT_EQ(state.lastAdTick, start.stampAfter);
        firstAdHandled = firstAdHandled || start.level >= AdPacing::LOWEST_AD_LEVEL;
        EXPECT_EQ(state.adsOnGameStartShown, firstAdHandled);
    }
    if (mode != Mode::ADS) {
        EXPECT_TRUE(Ads().readyQueries.empty());
    }
    for (const std::string& placement : Ads().shown) EXPECT_EQ(placement, "MyInterstitialAd");
}

INSTANTIATE_TEST_SUITE_P(Rule, PacingTableTest,
                         ::testing::Combine(::testing::ValuesIn(PacingCases()),
                                            ::testing::Values(Mode::ADS, Mode::SHOW_ADS_OFF,
                                                              Mode::SUPER_USER)),
                         [](const auto& info) {
                             const Mode mode = std::get<1>(info.param);
                             const char* suffix = mode == Mode::ADS            ? "Ads"
                                                  : mode == Mode::SHOW_ADS_OFF ? "ShowAdsOff"
                                                                               : "SuperUser";
                             return std::get<0>(info.param).name + "_" + suffix;
                         });

TEST_F(AdPacingTest, TheFirstAdIsAskedForOneSecondAfterTheLevelStart) {
    AdPacingState state;
    StartLevel(state, AdPacing::BubbleShooter(), 4, 1000);
    EXPECT_TRUE(state.adsOnGameStartShown);
    harness.StepSeconds(0.9f);
    EXPECT_TRUE(Ads().readyQueries.empty());
    harness.StepSeconds(0.2f);
    EXPECT_EQ(Ads().readyQueries, std::vector<std::string>{""});
    EXPECT_EQ(Ads().shown, std::vector<std::string>{"MyInterstitialAd"});
    // Done: nothing more is asked for the rest of the level.
    harness.StepSeconds(5.0f);
    EXPECT_EQ(Ads().readyQueries.size(), 1u);
}

TEST_F(AdPacingTest, APacedAdIsAskedForAtOnce) {
    AdPacingState state{true, 1000};
    StartLevel(state, AdPacing::BubbleShooter(), 6, 400000);
    EXPECT_EQ(Ads().shown.size(), 1u);
}

// Not ready: one log line a second for as long as the level lasts; the stamp was renewed
// before the first ask, so the next level start again needs the full interval.
TEST_F(AdPacingTest, AServiceThatIsNotReadyIsAskedEverySecond) {
    AdPacingState state{true, 1000};
    Ads().ready = false;
    StartLevel(state, AdPacing::BubbleShooter(), 5, 400000);
    EXPECT_EQ(state.lastAdTick, 400000);
    EXPECT_EQ(NotReadyLines(), 1);
    harness.StepSeconds(3.5f);
    EXPECT_EQ(NotReadyLines(), 4);
    EXPECT_TRUE(Ads().shown.empty());

    Ads().ready = true;
    harness.StepSeconds(1.0f);
    EXPECT_EQ(Ads().shown.size(), 1u);
    EXPECT_EQ(NotReadyLines(), 4);

    StartLevel(state, AdPacing::BubbleShooter(), 6, 700000);
    harness.StepSeconds(1.5f);
    EXPECT_EQ(Ads().shown.size(), 1u);
    StartLevel(state, AdPacing::BubbleShooter(), 6, 700001);
    EXPECT_EQ(Ads().shown.size(), 2u);
}

TEST_F(AdPacingTest, AskingStopsWithTheScene) {
    AdPacingState state;
    Ads().ready = false;
    StartLevel(state, AdPacing::BubbleShooter(), 4, 1000);
    harness.StepSeconds(2.5f);
    const int asked = NotReadyLines();
    EXPECT_EQ(asked, 2);
    ASSERT_TRUE(harness.LoadScene("Empty"));
    harness.StepSeconds(3.0f);
    EXPECT_EQ(NotReadyLines(), asked);
}

TEST_F(AdPacingTest, EachGamePacesByItsOwnFields) {
    AdPacingState space;
    AdPacingState bubbles;
    StartLevel(bubbles, AdPacing::BubbleShooter(), 4, 1000);
    harness.StepSeconds(1.5f);
    StartLevel(space, AdPacing::SpaceShooter(), 4, 60000);
    harness.StepSeconds(1.5f);
    EXPECT_EQ(Ads().shown, (std::vector<std::string>{"MyInterstitialAd", "Interstitial_Android"}));
    EXPECT_EQ(bubbles.lastAdTick, 1000);
    EXPECT_EQ(space.lastAdTick, 60000);

    // 301 s after the bubble shooter's stamp, but only 242 s after the space shooter's.
    StartLevel(space, AdPacing::SpaceShooter(), 5, 302000);
    StartLevel(bubbles, AdPacing::BubbleShooter(), 5, 302000);
    EXPECT_EQ(Ads().shown, (std::vector<std::string>{"MyInterstitialAd", "Interstitial_Android",
                                                     "MyInterstitialAd"}));
    EXPECT_EQ(space.lastAdTick, 60000);
    EXPECT_EQ(bubbles.lastAdTick, 302000);
}

// The pillar game never initialises the service and shows no interstitials: its sequence
// still paces, and every ask is done at once.
TEST_F(AdPacingTest, ThePillarGameShowsNoInterstitials) {
    AdPacingState pillars;
    StartLevel(pillars, AdPacing::PillarGame(), 4, 1000, false);
    harness.StepSeconds(1.5f);
    StartLevel(pillars, AdPacing::PillarGame(), 5, 400000, false);
    harness.StepSeconds(3.0f);
    EXPECT_EQ(Ads().initializeCalls, 0);
    EXPECT_TRUE(Ads().readyQueries.empty());
    EXPECT_TRUE(Ads().shown.empty());
    EXPECT_EQ(NotReadyLines(), 0);
    EXPECT_TRUE(pillars.adsOnGameStartShown);
    EXPECT_EQ(pillars.lastAdTick, 400000);
}

TEST_F(AdPacingTest, InitialisingUsesTheGameIdOutOfTestMode) {
    AdPacing::InitializeAds();
    AdPacing::InitializeAds();  // again at the next scene start: harmless
    EXPECT_TRUE(Ads().initialized);
    EXPECT_EQ(Ads().gameId, Utils::GameId());
    EXPECT_EQ(Ads().gameId.size(), 7u);
    EXPECT_EQ(Ads().testMode, !Utils::adsReleaseMode);
    EXPECT_EQ(Ads().initializeCalls, 2);
}

namespace {

class BrokenAds : public engine::AdsService {
public:
    void Initialize(const std::string&, bool) override {}
    bool IsInitialized() const override { return true; }
    bool IsReady(const std::string&) const override {
        throw std::runtime_error("the ad service broke");
    }
    void Show(const std::string&) override {}
    bool IsShowing() const override { return false; }
};

}  // namespace

TEST_F(AdPacingTest, InterstitialAsksOfEachGame) {
    struct Case {
        std::string name;
        AdPacing::Def def;
        bool ready;
        bool done;
        std::vector<std::string> queries;
        std::vector<std::string> shown;
    };
    AdPacing::Def noAds = AdPacing::SpaceShooter();
    noAds.showAds = false;
    const std::vector<Case> cases = {
        {"bubble shooter, ready",
         AdPacing::BubbleShooter(),
         true,
         true,
         {""},
         {"MyInterstitialAd"}},
        {"bubble shooter, not ready", AdPacing::BubbleShooter(), false, false, {""}, {}},
        {"space shooter, ready",
         AdPacing::SpaceShooter(),
         true,
         true,
         {""},
         {"Interstitial_Android"}},
        {"space shooter, not ready", AdPacing::SpaceShooter(), false, false, {""}, {}},
        {"pillar game", AdPacing::PillarGame(), true, true, {}, {}},
        {"ads switched off", noAds, true, true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::FakeAds ads;
        ads.Initialize("1234567", false);
        ads.ready = c.ready;
        harness.ClearLog();
        EXPECT_EQ(AdPacing::ShowInterstitialAd(c.def, ads), c.done);
        EXPECT_EQ(ads.readyQueries, c.queries);
        EXPECT_EQ(ads.shown, c.shown);
        EXPECT_EQ(NotReadyLines(), c.done ? 0 : 1);
    }

    MakeSuperUser();
    engine::FakeAds ads;
    ads.Initialize("1234567", false);
    EXPECT_TRUE(AdPacing::ShowInterstitialAd(AdPacing::BubbleShooter(), ads));
    EXPECT_TRUE(ads.readyQueries.empty());
}

// The space shooter logs an error of the service and is done; the bubble shooter does not
// catch it.
TEST_F(AdPacingTest, ServiceErrorsEndTheSpaceShooterAskOnly) {
    BrokenAds broken;
    EXPECT_TRUE(AdPacing::ShowInterstitialAd(AdPacing::SpaceShooter(), broken));
    EXPECT_TRUE(harness.LogContains("the ad service broke"));
    EXPECT_THROW(AdPacing::ShowInterstitialAd(AdPacing::BubbleShooter(), broken),
                 std::runtime_error);
}

TEST(AdPacingTicks, DifferencesWrapAroundInSignedThirtyTwoBits) {
    struct Case {
        std::int32_t then;
        std::int32_t now;
        std::int32_t difference;
    };
    const std::vector<Case> cases = {
        {1000, 301000, 300000}, {301000, 1000, -300000},
        {INT_MAX, INT_MIN, 1},  {INT_MAX - 999, INT_MIN + 299000, 300000},
        {-5000, 5000, 10000},   {INT_MIN, INT_MAX, -1},
        {0, INT_MIN, INT_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AdPacing::TicksBetween(c.then, c.now), c.difference) << c.then << " -> " << c.now;
    }
    EXPECT_EQ(AdPacing::SecondsToTicks(300), 300000);
    EXPECT_EQ(AdPacing::SecondsToTicks(-60), -60000);
    // Past 2^31 ms the product wraps as 32-bit arithmetic does.
    EXPECT_EQ(AdPacing::SecondsToTicks(2147484), -2147483296);
}

}  // namespace
