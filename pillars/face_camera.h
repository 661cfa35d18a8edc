// Keeps a 3D text turned to the main camera, so counters on the board read upright from any
// tilt of the view.
#pragma once

#include "engine/core/component.h"

class FaceCamera : public engine::ComponentOf<FaceCamera> {
public:
    void OnFrame() override;
};
