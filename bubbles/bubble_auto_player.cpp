// The player resolves a shot at once: pops in the game's popping order (a lock breaks instead
// of its bubble going, mega-related bubbles stay), then drops every island; removing the mega
// target wins. The board moves up or down exactly as in play, since that changes the aim.
#include "bubbles/bubble_auto_player.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>

#include "bubbles/bubble_board_motion.h"
#include "bubbles/bubble_grid.h"
#include "bubbles/bubble_kinds.h"
#include "bubbles/bubble_layout.h"
#include "bubbles/shot_colors.h"
#include "bubbles/shot_tracer.h"

namespace {

// The sweep is symmetric about 90, straight up, and leaves out the flattest 8 degrees on each
// side. Whole degrees are exact in a float, so 172 is included and a shot tries 165 directions.
constexpr float MIN_AIM_DEGREES = 8.0f;
constexpr float MAX_AIM_DEGREES = 172.0f;
constexpr float AIM_STEP_DEGREES = 1.0f;

// Holds the whole state of one game. The landing_ pointers refer to cells owned by grid_, so each
// change to the grid has to be followed by RefreshPlaceholders before the next aim.
class Simulation {
public:
    Simulation(const LevelManager::LevelDef& def, int level, std::uint32_t seed)
        : grid_(def.rows, def.cols),
          measures_(BubbleBoardMeasures::Fit(def.rows, def.cols, BubbleLayout::MAX_BOARD_WIDTH,
                                             BubbleLayout::UPPER_LINE, BubbleLayout::LOWER_LINE)),
          level_(level),
          random_(seed) {
        for (int row = 0; row < def.rows; ++row) {
            // The second bound allows a row with fewer cells than def.cols; its missing cells stay
            // empty.
            for (int col = 0; col < def.cols && col < static_cast<int>(def.cells[row].size());
                 ++col) {
                const std::string& cell = def.cells[row][col];
                if (cell == "#" || cell == "-") continue;
                const BubbleKinds::CellCode code = BubbleKinds::ParseCell(cell);
                if (!BubbleKinds::IsKnown(code.kind)) continue;
                grid_.AddBubble(nextId_++, row, col, code.kind, code.needLocker);
            }
        }
        // The order matters from here: the board height and the landing cells depend on the
        // bubbles just added, and the first balls are drawn from the colours present.
        boardY_ = BubbleBoardMotion::MoveBubblesUp(grid_, measures_, 0.0f);
        RefreshPlaceholders();
        ShotColors::FirstBalls(grid_.GetColorsInScene(), centre_, right_, left_,
                               [this](int low, int high) { return Rand(low, high); });
    }

    BubbleAutoPlayer::Result Play() {
        BubbleAutoPlayer::Result result;
        result.shotsGiven = BubbleLayout::ShotsFor(grid_.NumCols());
        // A shot counts even when no aim finds a landing cell, so the loop ends after shotsGiven
        // rounds at the latest. won_ may also be set inside Resolve, when a mega bubble falls.
        for (int shot = 0; shot < result.shotsGiven && !won_; ++shot) {
            ++result.shotsUsed;
            Shoot();
            if (grid_.Empty() || grid_.HasBubblesOnlyAtFirstRows()) won_ = true;
        }
        result.won = won_;
        return result;
    }

private:
    int Rand(int low, int high) {
        // Both ends are included. The distribution requires low <= high, so a smaller high is
        // raised to low and low is returned.
        return std::uniform_int_distribution<int>(low, std::max(low, high))(random_);
    }

    void RefreshPlaceholders() {
        landing_.clear();
        for (const BubbleGrid::Cell& cell : grid_.FreeLandingCells()) {
            // An existing placeholder is reused; a new one takes its id from the same counter as
            // the bubbles, so no id is handed out twice.
            if (!grid_.GetPlaceholderByRowCol(cell.row, cell.col)) {
                grid_.AddPlaceholder(nextId_++, cell.row, cell.col);
            }
            landing_.push_back(grid_.GetPlaceholderByRowCol(cell.row, cell.col));
        }
    }

    struct Aim {
        int landingId = BubbleGrid::NO_ID;
        int removed = -1;
        // Index into Shoot's balls array: 0 is the centre, 1 the right and 2 the left ball.
        int ball = 0;
    };

    void Shoot() {
        const ShotTracer tracer(grid_, measures_, boardY_, landing_,
                                {50.0f, -measures_.boardWidth / 2.0f, measures_.boardWidth / 2.0f});
        std::string* balls[3] = {&centre_, &right_, &left_};
        // Many aims meet the same landing cell; its groups are computed once.
        std::map<int, std::array<int, 3>> removedAt;
        std::vector<Aim> best;
        for (float degrees = MIN_AIM_DEGREES; degrees <= MAX_AIM_DEGREES;
             degrees += AIM_STEP_DEGREES) {
            const float radians = glm::radians(degrees);
            const ShotTracer::Trace trace =
                tracer.TracePath({BubbleLayout::SHOOTER_X, BubbleLayout::SHOOTER_Y},
                                 {std::cos(radians), std::sin(radians)});
            if (!trace.HasLanding()) continue;
            auto [entry, fresh] = removedAt.try_emplace(trace.landingId);
            // Only the first direction to reach a cell is scored, so a cell hit from many angles
            // gets no greater chance in the draw among equals.
            if (!fresh) continue;
            for (int ball = 0; ball < 3; ++ball) {
                // The group begins with the landing cell itself, hence the minus one: 0 means the
                // ball would only attach. Islands that would fall afterwards are not part of this
                // score.
                entry->second[ball] =
                    static_cast<int>(grid_.HighlightGroup(trace.landingId, *balls[ball]).size()) -
                    1;
            }
            for (int ball = 0; ball < 3; ++ball) {
                const int removed = entry->second[ball];
                // With a best of 2, a result of 3 empties the list and becomes its first entry,
                // another 3 joins it, and a later 2 is ignored.
                if (best.empty() || removed > best.front().removed) best.clear();
                if (best.empty() || removed == best.front().removed) {
                    best.push_back({trace.landingId, removed, ball});
                }
            }
        }
        if (best.empty()) return NextBall();
        const Aim aim = best[static_cast<std::size_t>(Rand(0, static_cast<int>(best.size()) - 1))];
        // The chosen ball moves to the centre and the old centre ball takes its place in the
        // queue, so it is kept for a later shot.
        if (aim.ball != 0) std::swap(centre_, *balls[aim.ball]);
        Resolve(aim.landingId);
        NextBall();
    }

    void Resolve(int landingId) {
        const std::vector<int> group = grid_.HighlightGroup(landingId, centre_);
        // With no partner the ball takes the placeholder's row and column, and the board may have
        // to rise; the other branch pops and may lower it.
        if (group.size() <= 1) {
            const BubbleGrid::Bubble* cell = grid_.GetAnyById(landingId);
            grid_.AddBubble(nextId_++, cell->row, cell->col, centre_, false);
            boardY_ = BubbleBoardMotion::MoveBubblesUp(grid_, measures_, boardY_);
        } else {
            // Skips the landing cell, which holds no bubble: the shot ball is never added to the
            // grid when it pops.
            const std::vector<int> popped(group.begin() + 1, group.end());
            for (int id : grid_.GroupByExtendibles(popped)) {
                const BubbleGrid::Bubble* bubble = grid_.GetBubbleById(id);
                if (!bubble) continue;
                if (bubble->locked) {
                    // A locked bubble loses its lock and stays, so it takes another hit to remove
                    // it.
                    grid_.SetLocked(id, false);
                } else if (!BubbleKinds::IsMegaRelated(bubble->bubbleType)) {
                    grid_.RemoveBubble(id);
                }
            }
            // Islands are looked for only after the pops, since these are what cut bubbles off.
            // Everything in them goes, locked or mega-related.
            for (const std::vector<int>& island : grid_.FindIslands()) {
                for (int id : island) {
                    const BubbleGrid::Bubble* bubble = grid_.GetBubbleById(id);
                    // Checked before RemoveBubble, as the pointer refers to the grid's own bubble.
                    if (bubble && bubble->bubbleType.starts_with("mega")) won_ = true;
                    grid_.RemoveBubble(id);
                }
            }
            boardY_ = BubbleBoardMotion::MoveBubblesDown(grid_, measures_, boardY_);
        }
        RefreshPlaceholders();
    }

    void NextBall() {
        // The order is essential: with centre "r", right "b" and left "o", the result is "b", "o"
        // and a new left ball. Assigning left_ first would lose the "o".
        centre_ = right_;
        right_ = left_;
        left_ = ShotColors::NextLeftBall(grid_.GetColorsInScene(), centre_, right_, level_,
                                         [this](int low, int high) { return Rand(low, high); });
    }

    BubbleGrid grid_;
    BubbleBoardMeasures measures_;
    int level_;
    std::mt19937 random_;
    int nextId_ = 1;
    float boardY_ = 0.0f;
    std::vector<const BubbleGrid::Bubble*> landing_;
    std::string centre_ = "r";
    std::string left_ = "o";
    std::string right_ = "b";
    bool won_ = false;
};

}  // namespace

BubbleAutoPlayer::Result BubbleAutoPlayer::Play(const LevelManager::LevelDef& def, int level,
                                                std::uint32_t seed) {
    // Each call builds a new Simulation, so its grid, balls and random engine start afresh from
    // the arguments.
    return Simulation(def, level, seed).Play();
}
