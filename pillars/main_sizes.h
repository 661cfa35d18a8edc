// Board measures of the pillar game: where the cells lie and how big a pillar is. Cells are
// numbered from 1; `row` runs across the board (x) from the left, `col` from the back line
// toward the player (z).
#pragma once

namespace engine {
class Transform;
}

class MainSizes {
public:
    // A cell is never wider than this; a board of few columns is centred instead.
    static constexpr float MAX_CELL_SIZE = 0.5f;

    // W is the back line's x scale and its z the far edge of the area.
    void Init(int maxCols, const engine::Transform& pillarsBackline);
    void Init(int maxCols, float backlineWidth, float backlineZ);

    float PillarX(int row) const {
        return areaLeftX + cellSize * static_cast<float>(row) - cellSize / 2;
    }
    float PillarZ(int col) const {
        return areaFarZ - cellSize * static_cast<float>(col) + cellSize / 2;
    }

    float areaLeftX = 0.0f;
    float areaFarZ = 0.0f;
    float cellSize = 0.0f;
    float pillarSize = 0.0f;
};
