// The path of a shot across the board, in the board's plane: straight legs that reflect off
// the two side walls until the shot meets a bubble or the ceiling (or its length runs out),
// and the free cell it lands in, the first free cell met going back along the last leg (at
// most across one wall). Bubbles and free cells are discs of the bubble's size, so the path
// is computed exactly and the same way in play and in the level generator's player.
#pragma once

#include <vector>

#include "bubbles/bubble_board_measures.h"
#include "bubbles/bubble_grid.h"
#include "engine/core/math.h"

class ShotTracer {
public:
    struct Def {
        float pathLength = 50.0f;
        // Inner faces of the side walls.
        float wallLeft = -5.0f;
        float wallRight = 5.0f;
    };

    struct Trace {
        // Start, every wall bounce, and the point where the path met a bubble or the ceiling
        // (moved to the landing cell's edge when one was found).
        std::vector<engine::Vec2> points;
        int landingId = BubbleGrid::NO_ID;
        bool HasLanding() const { return landingId != BubbleGrid::NO_ID; }
    };

    // `boardY` is the height of the bubbles' parent; `landing` the free cells shown.
    ShotTracer(const BubbleGrid& grid, const BubbleBoardMeasures& measures, float boardY,
               const std::vector<const BubbleGrid::Bubble*>& landing, Def def);

    Trace TracePath(engine::Vec2 start, engine::Vec2 direction) const;
    // The landing cell seen from `point` looking along `back` (toward the shooter).
    int FindPlaceholderId(engine::Vec2& point, engine::Vec2 back) const;

    // The ceiling's lower face: the top of row 0.
    float CeilingY() const;
    engine::Vec2 CellCentre(int row, int col) const;

private:
    enum class HitKind { NONE, WALL, BUBBLE, CEILING, PLACEHOLDER };
    struct Hit {
        HitKind kind = HitKind::NONE;
        float distance = 0.0f;
        engine::Vec2 point{0.0f};
        engine::Vec2 normal{0.0f};
        int id = BubbleGrid::NO_ID;
    };

    Hit CastSolid(engine::Vec2 origin, engine::Vec2 direction, float maxDistance) const;
    Hit CastPlaceholders(engine::Vec2 origin, engine::Vec2 direction, float maxDistance) const;

    const BubbleGrid& grid_;
    BubbleBoardMeasures measures_;
    float boardY_;
    const std::vector<const BubbleGrid::Bubble*>& landing_;
    Def def_;
};
