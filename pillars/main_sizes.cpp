/*
 * Divides the back line's width into equal cells and caps their size at MAX_CELL_SIZE.
 */
#include "pillars/main_sizes.h"

#include "engine/core/transform.h"

void MainSizes::Init(int maxCols, const engine::Transform& pillarsBackline) {
    Init(maxCols, pillarsBackline.LocalScale().x, pillarsBackline.Position().z);
}

void MainSizes::Init(int maxCols, float backlineWidth, float backlineZ) {
    const float columns = static_cast<float>(maxCols > 0 ? maxCols : 1);
    areaLeftX = -backlineWidth / 2;
    areaFarZ = backlineZ;
    cellSize = backlineWidth / columns;
    // A width of 2 with two columns gives cells of 1; capping them to 0.5 moves the left edge from
    // -1 to -0.5, so the board stays centred.
    if (cellSize > MAX_CELL_SIZE) {
        areaLeftX += (cellSize - MAX_CELL_SIZE) * 0.5f * columns;
        cellSize = MAX_CELL_SIZE;
    }
    pillarSize = 0.9f * cellSize;
}
