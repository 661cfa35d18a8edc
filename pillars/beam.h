// The aiming guide: a line from the shooter along its aim to what it meets, then one
// reflection on, so the player sees where the volley goes and how it bounces.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"

namespace engine {
class LineView;
}

class Beam : public engine::ComponentOf<Beam> {
public:
    // Where the beam starts and the direction it takes (its forward axis).
    engine::ObjectRef raycast;
    // Layers the beam stops at.
    std::uint32_t layer = 0;
    engine::Ref<engine::LineView> line;
    float beamLength = 16.0f;
    static constexpr float SURFACE_OFFSET = 0.001f;

    void OnFrame() override;

    // The line's points, relative to the beam's own position; empty when the first ray
    // meets nothing (the line then stays as it was).
    std::vector<engine::Vec3> Trace() const;
};
