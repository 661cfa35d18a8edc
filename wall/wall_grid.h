// The wall's cubes by row and column, and which of them can be seen at all.
//
// The cubes stand exactly side by side, and each one's opaque picture panel lies just in front
// of its front face. A cube still fixed in its place, whose panel covers its whole front and
// whose four neighbours (up, down, left, right) are fixed in theirs, therefore shows no face:
// its front is behind its panel and its sides touch its neighbours' sides. Its mesh is not
// drawn (its panel still is), which spares the software renderer most of the wall. Only the
// rim and the cubes around a hole show their sides.
//
// Nothing is scanned per frame: the grid is told when a cube comes loose, and only that cube
// and its four neighbours change.
//
// The panels of a row's fixed cubes are drawn as strips, one picture rectangle for each run of
// them side by side, instead of one small one per cube: a software renderer pays for every
// small triangle more than for its pixels. A cube that comes loose shows its own panel again,
// and the strips of its row are made anew.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace engine {
class MeshView;
class SceneObject;
class SpriteView;
}  // namespace engine

class WallGrid : public engine::ComponentOf<WallGrid> {
public:
    WallGrid() = default;
    WallGrid(int rows, int columns);

    int Rows() const { return rows_; }
    int Columns() const { return columns_; }

    // Stands `cube`, fixed, at `row`, `column` (from 0 at the bottom left). `frontCovered`
    // says whether its panel hides its whole front. The cube reports to the grid when it
    // comes loose, and every mesh the placing changes is shown or hidden at once.
    void Place(int row, int column, engine::SceneObject& cube, bool frontCovered);
    // Draws the panels of the cubes placed so far as strips (once the wall stands).
    void JoinPanels();
    // How many strips stand in `row`, and how many cubes' panels they show.
    int StripsIn(int row) const;
    int CubesInStrips(int row) const;

    // The cube at `row`, `column` came loose: it and its neighbours can be seen from now on.
    void CubeCameLoose(int row, int column);

    // Whether any face of the cube at `row`, `column` can be seen.
    bool CanBeSeen(int row, int column) const;

private:
    struct Cell {
        engine::Ref<engine::MeshView> mesh;
        engine::Ref<engine::SpriteView> panel;
        engine::ObjectRef cube;
        bool fixed = false;
        bool frontCovered = false;
        bool inStrip = false;
    };
    struct Strip {
        engine::ObjectRef object;
        int cubes = 0;
    };

    bool Inside(int row, int column) const;
    // A fixed cube stands at `row`, `column`; outside the grid none does.
    bool FixedAt(int row, int column) const;
    Cell& At(int row, int column) { return cells_[row * columns_ + column]; }
    const Cell& At(int row, int column) const { return cells_[row * columns_ + column]; }
    // Shows or hides the meshes of the cube at `row`, `column` and of its neighbours.
    void RefreshAround(int row, int column);
    void Refresh(int row, int column);
    // Whether the cube's panel can be part of a strip: fixed, covering, and shown.
    bool Joinable(int row, int column) const;
    // Takes down the strips of `row` and makes them again from its joinable runs.
    void JoinRow(int row);
    // A strip showing the panels from `first` to `last` in `row`.
    engine::SceneObject* MakeStrip(int row, int first, int last);

    int rows_ = 0;
    int columns_ = 0;
    std::vector<Cell> cells_;
    bool joined_ = false;  // JoinPanels has run: rows join again as cubes come loose
    std::vector<std::vector<Strip>> strips_;  // by row
    engine::ObjectRef stripFolder_;           // where the strips stand
};
