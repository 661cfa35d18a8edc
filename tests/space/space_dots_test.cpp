// Dot lists: the resource's text form, handing lists out in turn across scene loads, scaling
// and mirroring, a broken resource, the shipped lists, and the generator.
#include <cmath>
#include <set>

#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/ui/label.h"
#include "tests/space/space_test_support.h"

namespace {

using engine::Vec3;
using Dots = SpaceBoardMeasures::Dots;

// The level-1 grid in cells, as the generator tool uses it.
SpaceBoardMeasures CellGrid() {
    // The rectangle is centred on the origin and as many units wide and high as the grid has
    // cells, so x runs from -4 to 4 and y from -10 to 10. cellWidth and cellHeight keep their
    // defaults, and the round trip through a resource file below compares equal only if these are
    // 1.
    SpaceBoardMeasures grid;
    grid.totalWidthUnitsCount = 8;
    grid.totalHeightUnitsCount = 20;
    grid.boardRect = {-4, -10, 8, 20};
    return grid;
}

TEST(SpaceDotsText, BothWaysAndTheResourceLines) {
    // The text form has six decimals for x and y and no z, so a dot reads back with z = 0.
    EXPECT_EQ(SpaceBoardMeasures::DotsToString({{3, -2.5f, 0}, {-1, 5, 0}}),
              "3.000000,-2.500000|-1.000000,5.000000");
    const Dots parsed = SpaceBoardMeasures::DotsFromString("-6,2|-1,-2|3,4|-2,5");
    ASSERT_EQ(parsed.size(), 4u);
    EXPECT_EQ(parsed[2], Vec3(3, 4, 0));

    // Cell sizes that differ per axis would show up a swapped factor: -6,2 becomes -6 * 2 = -12
    // and 2 * 0.5 = 1.
    SpaceBoardMeasures grid = CellGrid();
    grid.cellWidth = 2.0f;
    grid.cellHeight = 0.5f;
    // Labels are ignored, text after a second colon too; short lines and CR are skipped.
    const auto lists =
        grid.DotListsFromText("0:-6,2|-1,-2|3,4|-2,5\r\n\n7\n12:1,1|2.5,2:note\n  \n");
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0][0], Vec3(-12, 1, 0));
    EXPECT_EQ(lists[0][3], Vec3(-4, 2.5f, 0));
    ASSERT_EQ(lists[1].size(), 2u);
    EXPECT_EQ(lists[1][1], Vec3(5, 1, 0));

    // Unlike a short line, a longer one without a colon is an error, and so is a dot without its
    // y. Both surface as out_of_range, while text in place of a number gives FormatError.
    EXPECT_THROW(grid.DotListsFromText("no label here"), std::out_of_range);
    EXPECT_THROW(grid.DotListsFromText("0:1,1|2"), std::out_of_range);
    EXPECT_THROW(grid.DotListsFromText("0:1,x|2,2"), Utils::FormatError);
}

TEST(SpaceDotsGeometry, MirrorAndScale) {
    const Dots mirrored = SpaceBoardMeasures::MirrorDots({{3, 2, 0}, {-1, 5, 0}});
    EXPECT_EQ(mirrored, (Dots{{-3, 2, 0}, {1, 5, 0}}));

    SpaceBoardMeasures grid = CellGrid();
    Dots dots{{3, 2, 0}, {-1, 5, 0}};
    // ScaleDots both changes its argument and returns it, which is why the later call can drop the
    // result and read dots. Level 1 has the base size of 8 by 20 units, so here the factors are 1.
    EXPECT_EQ(grid.ScaleDots(dots), (Dots{{3, 2, 0}, {-1, 5, 0}}));
    // Ten columns and six rows (level 30).
    grid.totalWidthUnitsCount = 10;
    grid.totalHeightUnitsCount = 24;
    grid.ScaleDots(dots);
    // Width grows by 10 / 8 = 1.25 and height by 24 / 20 = 1.2, so (3, 2) goes to (3.75, 2.4).
    ExpectNear(dots[0], {3.75f, 2.4f, 0});
    ExpectNear(dots[1], {-1.25f, 6.0f, 0});
}

class SpaceDotsTest : public SpaceTest {};

TEST_F(SpaceDotsTest, ListsAreHandedOutInTurnAndNeverChanged) {
    UseDots("0:-6,2|1,3|2,9\n1:-6,4|-1,-2|3,4\n");
    Start(1);
    Board& board = GetBoard();
    ASSERT_TRUE(board.allDots.has_value());
    ASSERT_EQ(board.allDots->size(), 2u);

    // An index beyond the end wraps: 5 % 2 picks list 1, and the index of the next list, (5 + 1) %
    // 2 = 0, is stored.
    AppSettings::SetValue(Board::CURRENT_DOTS_INDEX, "5");
    const Dots first = board.GetDots();
    EXPECT_EQ(AppSettings::GetValueInt(Board::CURRENT_DOTS_INDEX, -1), 0);
    // List 1, its first dot moved just right of the board; at level 1 nothing is scaled.
    EXPECT_FLOAT_EQ(first[0].x, board.boardRect.XMax() + 3.0f);
    EXPECT_FLOAT_EQ(first[0].y, 4.0f * board.cellHeight);
    EXPECT_FLOAT_EQ(first[1].x, -1.0f * board.cellWidth);

    const Dots second = board.GetDots();
    EXPECT_EQ(AppSettings::GetValueInt(Board::CURRENT_DOTS_INDEX, -1), 1);
    EXPECT_FLOAT_EQ(second[0].y, 2.0f * board.cellHeight);

    // This call takes list 1 and the next one comes round to list 0 again, which must equal the
    // earlier copy, moved first dot included.
    board.GetDots();
    EXPECT_EQ(board.GetDots(), second);
    // The stored lists keep their own first dot.
    EXPECT_FLOAT_EQ((*board.allDots)[1][0].x, -6.0f * board.cellWidth);
    // A stored index gone negative still picks a list.
    AppSettings::SetValue(Board::CURRENT_DOTS_INDEX, "-3");
    // In C++ -3 % 2 is -1, which is no valid index. The height of 4 cells shows that list 1 was
    // picked.
    EXPECT_EQ(board.GetDots()[0].y, 4.0f * board.cellHeight);
}

TEST_F(SpaceDotsTest, TheRotationGoesOnAcrossSceneLoads) {
    // Seven lists whose first dots tell them apart by height.
    std::string text;
    // Height has to be the mark, because the x of a first dot is replaced by the entry point
    // beside the board.
    for (int i = 0; i < 7; ++i) {
        text += std::to_string(i) + ":-6," + std::to_string(i) + "|1,3|-2,8\n";
    }
    UseDots(text);
    int expectedIndex = 0;
    for (int load = 0; load < 3; ++load) {
        SCOPED_TRACE("load " + std::to_string(load));
        Start(1);
        const auto& groups = GetBoard().flyerGroups->allGroups;
        for (const auto& group : groups) {
            // Each group takes one list, in the order of the ids, and both halves share it. If the
            // first load had three groups, they would use lists 0, 1 and 2, and the next load
            // would begin at 3.
            const int list = (expectedIndex + group->id) % 7;
            for (const auto* half : {&group->group, &group->groupMirrored}) {
                for (const auto& [name, flyer] : *half) {
                    // No frame has been stepped since Start, so the flyers still stand at their
                    // entry points. Mirroring leaves y alone and a level-1 cell is one unit high,
                    // so y is the list's number.
                    EXPECT_FLOAT_EQ(flyer.sceneObject->GetTransform().Position().y,
                                    static_cast<float>(list))
                        << name;
                }
            }
        }
        expectedIndex = (expectedIndex + static_cast<int>(groups.size())) % 7;
        EXPECT_EQ(AppSettings::GetValueInt(Board::CURRENT_DOTS_INDEX, -1), expectedIndex);
    }
}

TEST_F(SpaceDotsTest, ABossLevelFliesStraightDownAndTouchesNoSetting) {
    AppSettings::SetValue(Board::CURRENT_DOTS_INDEX, "3");
    Start(5);
    Board& board = GetBoard();
    const float top = board.boardRect.YMax();
    EXPECT_EQ(board.GetDots(), (Dots{{0, top + 2, 0}, {0, top - 4, 0}}));
    const auto path = board.BuildSegmentList(board.GetDots(), false, 0.1f);
    // Two dots make a single leg, and the delay comes before it as a segment of its own.
    ASSERT_EQ(path.segments.size(), 2u);
    EXPECT_EQ(path.segments[0].segmentType, Board::SEGMENT_DELAY);
    EXPECT_EQ(path.segments[1].pointStart, Vec3(0, top + 2, 0));
    EXPECT_EQ(path.segments[1].pointFinish, Vec3(0, top - 4, 0));
    // Building the level and the calls above all asked for dots, yet the index has not moved: the
    // boss path bypasses the rotation.
    EXPECT_EQ(AppSettings::GetValueInt(Board::CURRENT_DOTS_INDEX, -1), 3);
}

TEST_F(SpaceDotsTest, AsteroidLevelsReadNoLists) {
    UseDots("this would not parse\n");
    Start(2);
    // An asteroid level has no flyer groups to ask for a path, so the optional stays unset and the
    // unparsable text does no harm.
    EXPECT_FALSE(GetBoard().allDots.has_value());
    EXPECT_TRUE(GuardErrors().empty());
}

TEST_F(SpaceDotsTest, AMissingEmptyOrBrokenResourceTellsThePlayerInsteadOfPilingFlyers) {
    const struct {
        const char* text;  // nullptr: no resource at all
        const char* logged;
    } cases[] = {{nullptr, "missing or empty"},
                 {"", "missing or empty"},
                 {"0:-6,2|1,3\nno colon on this line\n", "without a label"},
                 {"0:-6,2|1,three\n", "Not a number"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(none)");
        UseDots(c.text ? c.text : "");
        // Deleting the file after UseDots makes the resource missing, as opposed to the next case,
        // where it is there but empty.
        if (!c.text) std::filesystem::remove(harness->GetPlatform().assetsFolder + "dots.txt");
        // The first two cases expect the same message, so a line left from the first would let the
        // second pass.
        harness->ClearLog();
        Start(1);
        EXPECT_TRUE(GuardErrors().empty()) << GuardErrors()[0];
        EXPECT_TRUE(harness->LogContains(c.logged));
        harness->StepFrames(1);
        const std::string dialog = "Canvas/Dialogs/DialogMsgBox";
        ASSERT_TRUE(harness->Find(dialog)->ActiveSelf());
        EXPECT_EQ(harness->Find(dialog + "/PanelMsg/TextPanel/TextMessage")
                      ->GetComponent<engine::Label>()
                      ->text,
                  Board::MISSING_ENTRY_PATHS_MESSAGE);
        // Long enough to pass the first won check, which comes at about 10 s. Hidden flyers still
        // belong to their groups, so the level must not count as won.
        harness->StepSeconds(12.0f);
        for (const Board::Flyer& flyer : AllFlyers()) {
            EXPECT_FALSE(flyer.sceneObject->ActiveInHierarchy());
        }
        EXPECT_TRUE(GuardErrors().empty());
        EXPECT_FALSE(SpaceShooterMain::FromScene()->levelFinish);
    }
}

TEST_F(SpaceDotsTest, TheShippedListsAreEnoughAndEachMakesAPathOnTheBoard) {
    Start(1);
    Board& board = GetBoard();
    ASSERT_TRUE(GuardErrors().empty()) << GuardErrors()[0];
    ASSERT_GE(board.allDots->size(), 40u);
    const float halfWidth = board.boardRect.width / 2.0f;
    const float halfHeight = board.boardRect.height / 2.0f;
    std::set<std::string> distinct;
    // One call per list visits every list once, wherever Start left the index, because the
    // rotation wraps.
    for (std::size_t i = 0; i < board.allDots->size(); ++i) {
        SCOPED_TRACE("list " + std::to_string(i));
        const Dots dots = board.GetDots();
        ASSERT_GE(dots.size(), 5u);
        ASSERT_LE(dots.size(), 15u);
        // The first dots all share the entry x by now, so lists that differ only there would count
        // as the same.
        distinct.insert(SpaceBoardMeasures::DotsToString(dots));
        // After the entry point every dot lies inside the board.
        for (std::size_t d = 1; d < dots.size(); ++d) {
            EXPECT_LT(std::fabs(dots[d].x), halfWidth);
            EXPECT_LT(std::fabs(dots[d].y), halfHeight);
        }
        const auto path = board.BuildSegmentList(dots, false, 0.1f);
        for (const auto& segment : path.segments) {
            // A division by zero while working out an arc would show here as an infinity or NaN.
            EXPECT_TRUE(std::isfinite(segment.pointFinish.x) &&
                        std::isfinite(segment.circleFinish.x));
        }
    }
    EXPECT_EQ(distinct.size(), board.allDots->size());
}

TEST(SpaceDotsGenerator, DesignsStayOnTheGridAndTheSeedRepeatsThem) {
    const SpaceBoardMeasures grid = CellGrid();
    // GenDots draws from the engine's shared random generator, so the seed has to be set before
    // the first design and again before the repeat below.
    engine::Random::Seed(99);
    std::vector<Dots> made;
    for (int i = 0; i < 200; ++i) made.push_back(grid.GenDots());
    for (const Dots& dots : made) {
        ASSERT_GE(dots.size(), 5u);
        ASSERT_LE(dots.size(), 15u);
        // The first dot lies two cells beyond the left edge at -4, which is why the limits on x
        // start with the second dot.
        EXPECT_EQ(dots[0].x, -6.0f);
        for (std::size_t d = 0; d < dots.size(); ++d) {
            EXPECT_EQ(dots[d].y, std::round(dots[d].y));
            EXPECT_GE(dots[d].y, -4.0f);
            EXPECT_LE(dots[d].y, 9.0f);
            if (d > 0) {
                EXPECT_GE(dots[d].x, -3.0f);
                EXPECT_LE(dots[d].x, 3.0f);
                // Every leg moves on both axes.
                EXPECT_NE(dots[d].x, dots[d - 1].x);
                EXPECT_NE(dots[d].y, dots[d - 1].y);
            }
        }
    }
    engine::Random::Seed(99);
    EXPECT_EQ(grid.GenDots(), made[0]);
}

TEST(SpaceDotsGenerator, WritesAResourceThatReadsBack) {
    const SpaceBoardMeasures grid = CellGrid();
    const std::string path = testing::TempDir() + "space_dots_generator_test.txt";
    engine::Random::Seed(4);
    ASSERT_TRUE(grid.GenMultipleDots(12, path));
    const std::optional<std::string> text =
        engine::Resources::LoadTextFrom(testing::TempDir(), "space_dots_generator_test");
    ASSERT_TRUE(text.has_value());
    // A search from position 0 that must also match at 0 is a test for how the text starts: label
    // 0, then the first x with six decimals.
    EXPECT_EQ(text->rfind("0:-6.000000,", 0), 0u);
    EXPECT_NE(text->find("\n11:"), std::string::npos);
    const auto lists = grid.DotListsFromText(*text);
    ASSERT_EQ(lists.size(), 12u);
    engine::Random::Seed(4);
    // Exact equality holds because the dots are whole numbers, which six decimals carry without
    // loss. The designs must be drawn in the same order as they were written.
    for (const Dots& dots : lists) EXPECT_EQ(dots, grid.GenDots());
    // A file that cannot be opened is reported by the return value, not by an exception.
    EXPECT_FALSE(grid.GenMultipleDots(1, testing::TempDir() + "no/such/folder/dots.txt"));
}

}  // namespace
