// Showing and hiding the wall's cube meshes as cubes come loose.
#include "wall/wall_grid.h"

#include "engine/core/scene_object.h"
#include "engine/render/mesh_view.h"
#include "wall/smash_it_cube.h"

namespace {

constexpr int NEIGHBOURS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

}  // namespace

WallGrid::WallGrid(int rows, int columns)
    : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows * columns)) {}

void WallGrid::Place(int row, int column, engine::SceneObject& cube, bool frontCovered) {
    if (!Inside(row, column)) return;
    Cell& cell = At(row, column);
    cell.mesh = cube.GetComponent<engine::MeshView>();
    cell.fixed = true;
    cell.frontCovered = frontCovered;
    if (auto* piece = cube.GetComponent<SmashItCube>()) piece->PlaceInGrid(*this, row, column);
    RefreshAround(row, column);
}

void WallGrid::CubeCameLoose(int row, int column) {
    if (!Inside(row, column) || !At(row, column).fixed) return;
    At(row, column).fixed = false;
    RefreshAround(row, column);
}

bool WallGrid::CanBeSeen(int row, int column) const {
    if (!Inside(row, column)) return false;
    const Cell& cell = At(row, column);
    if (!cell.fixed || !cell.frontCovered) return true;
    for (const auto& d : NEIGHBOURS) {
        if (!FixedAt(row + d[0], column + d[1])) return true;
    }
    return false;
}

bool WallGrid::Inside(int row, int column) const {
    return row >= 0 && row < rows_ && column >= 0 && column < columns_;
}

bool WallGrid::FixedAt(int row, int column) const {
    return Inside(row, column) && At(row, column).fixed;
}

void WallGrid::RefreshAround(int row, int column) {
    Refresh(row, column);
    for (const auto& d : NEIGHBOURS) Refresh(row + d[0], column + d[1]);
}

void WallGrid::Refresh(int row, int column) {
    if (!Inside(row, column)) return;
    if (engine::MeshView* mesh = At(row, column).mesh.Get()) {
        mesh->SetEnabled(CanBeSeen(row, column));
    }
}
