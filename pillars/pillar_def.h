// What a pillar is built from: its cubes bottom to top, each with the hits it takes, its height
// (in the pillar's own units) and its colours. A level's layout hands one per occupied cell to
// Pillar::Create.
#pragma once

#include <vector>

#include "engine/core/math.h"

struct PillarElementDef {
    int counter = 1;
    float scaleH = 0.5f;
    engine::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color textColor{1.0f, 1.0f, 1.0f, 1.0f};
};

struct PillarDef {
    int id = 0;
    std::vector<PillarElementDef> pillarElementDefs;
};
