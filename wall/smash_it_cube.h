// One cube of the picture wall. It stays fixed until the exploding sphere touches it; then it
// falls under physics, counts as fallen, and a moment later moves to the falling-cube layer
// (where shot balls and the aiming ray no longer see it).
#pragma once

#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/core/sequence.h"

class WallGrid;

class SmashItCube : public engine::ComponentOf<SmashItCube> {
public:
    static constexpr float FALLING_LAYER_DELAY = 0.4f;

    int fallingCubeLayerNumber = 9;

    // The sphere may be a solid collider or a trigger: either way it frees the cube.
    void OnContactBegin(const engine::Contact& contact) override;
    void OnTriggerBegin(engine::Collider& other) override;

    // Frees the cube when `other` is the exploding sphere and the cube is still fixed.
    void Touched(engine::SceneObject& other);

    // The wall's grid and this cube's place in it, told when the cube comes loose.
    void PlaceInGrid(WallGrid& grid, int row, int column);

private:
    engine::Sequence MoveToFallingLayer();

    engine::Ref<WallGrid> grid_;
    int gridRow_ = 0;
    int gridColumn_ = 0;
};
