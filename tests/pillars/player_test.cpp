// The built-in player wins each of the first ten levels within five tries, and the level's
// end shows which way it went.
#include <gtest/gtest.h>

#include "pillars/dialog_level_completed.h"
#include "tests/pillars/pillar_fixture.h"
#include "tests/pillars/pillar_player.h"

namespace {

class FirstLevels : public PillarTest, public ::testing::WithParamInterface<int> {
public:
    void SetUp() override {}
    void BeforeLoad() override { Utils::SetCurrentLevel(GetParam()); }
};

TEST_P(FirstLevels, TheBuiltInPlayerWinsWithinFiveTries) {
    bool won = false;
    for (std::uint32_t attempt = 1; attempt <= 5 && !won; ++attempt) {
        Start(0.04f, 1000u * static_cast<std::uint32_t>(GetParam()) + attempt);
        const PillarOutcome outcome = PlayPillarLevel(*harness, 600.0f);
        ASSERT_NE(outcome, PillarOutcome::UNFINISHED) << "attempt " << attempt;
        won = outcome == PillarOutcome::WON;
        harness->StepSeconds(1.2f);
        auto* dialog = Find("Canvas/Dialogs/DialogLevelCompleted");
        ASSERT_TRUE(dialog->ActiveSelf());
        EXPECT_EQ(dialog->GetComponent<DialogLevelCompleted>()->success, won);
    }
    EXPECT_TRUE(won) << "level " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Levels, FirstLevels, ::testing::Range(1, 11));

}  // namespace
