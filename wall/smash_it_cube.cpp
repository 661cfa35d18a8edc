// A wall cube coming loose.
#include "wall/smash_it_cube.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/rigid_body.h"
#include "wall/level_wall_bombing.h"
#include "wall/wall_grid.h"

// Solid contacts and trigger overlaps both end in Touched, which lets physics take the cube,
// updates the count and the grid, then starts the delayed layer change.
void SmashItCube::OnContactBegin(const engine::Contact& contact) {
    if (contact.otherObject) Touched(*contact.otherObject);
}

void SmashItCube::OnTriggerBegin(engine::Collider& other) { Touched(other.Object()); }

void SmashItCube::Touched(engine::SceneObject& other) {
    if (other.Name() != LevelWallBombing::EXPLODING_SPHERE_NAME) return;
    engine::RigidBody* body = GetComponent<engine::RigidBody>();
    // The kinematic flag doubles as the "still fixed" mark: once cleared below, further touches
    // return here, so a loose cube is not counted twice.
    if (!body || !body->IsKinematic()) return;
    body->SetKinematic(false);
    LevelWallBombing::remainingBuildingCubes -= 1;
    // Without a grid the cube still falls and counts.
    if (WallGrid* grid = grid_.Get()) grid->CubeCameLoose(gridRow_, gridColumn_);
    StartSequence(MoveToFallingLayer());
}

void SmashItCube::PlaceInGrid(WallGrid& grid, int row, int column) {
    grid_ = &grid;
    gridRow_ = row;
    gridColumn_ = column;
}

engine::Sequence SmashItCube::MoveToFallingLayer() {
    // The falling layer ignores the explosion layer, so switching at once would stop the sphere
    // from pushing this cube outward.
    co_await engine::Wait{FALLING_LAYER_DELAY};
    Object().SetLayer(fallingCubeLayerNumber);
}
