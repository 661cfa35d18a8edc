// Showing and hiding the wall's cube meshes as cubes come loose, and drawing the fixed cubes'
// panels as row strips.
#include "wall/wall_grid.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/mesh_view.h"
#include "engine/render/sprite_view.h"
#include "wall/smash_it_cube.h"

namespace {

constexpr int NEIGHBOURS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

}  // namespace

WallGrid::WallGrid(int rows, int columns)
    : rows_(rows),
      columns_(columns),
      cells_(static_cast<std::size_t>(rows * columns)),
      strips_(static_cast<std::size_t>(rows)) {}

void WallGrid::Place(int row, int column, engine::SceneObject& cube, bool frontCovered) {
    if (!Inside(row, column)) return;
    Cell& cell = At(row, column);
    cell.mesh = cube.GetComponent<engine::MeshView>();
    engine::Transform* panel = cube.GetTransform().Find("Panel");
    cell.panel = panel ? panel->Object().GetComponent<engine::SpriteView>() : nullptr;
    cell.cube = cube.Ref();
    cell.fixed = true;
    cell.frontCovered = frontCovered;
    if (auto* piece = cube.GetComponent<SmashItCube>()) piece->PlaceInGrid(*this, row, column);
    RefreshAround(row, column);
}

void WallGrid::CubeCameLoose(int row, int column) {
    if (!Inside(row, column) || !At(row, column).fixed) return;
    At(row, column).fixed = false;
    RefreshAround(row, column);
    if (joined_) JoinRow(row);
}

void WallGrid::JoinPanels() {
    joined_ = true;
    for (int row = 0; row < rows_; ++row) JoinRow(row);
}

int WallGrid::StripsIn(int row) const {
    return row >= 0 && row < rows_ ? static_cast<int>(strips_[row].size()) : 0;
}

int WallGrid::CubesInStrips(int row) const {
    int cubes = 0;
    if (row >= 0 && row < rows_) {
        for (const Strip& strip : strips_[row]) cubes += strip.cubes;
    }
    return cubes;
}

bool WallGrid::Joinable(int row, int column) const {
    const Cell& cell = At(row, column);
    const engine::SpriteView* panel = cell.panel.Get();
    return cell.fixed && cell.frontCovered && cell.cube && panel && panel->sprite &&
           panel->sprite->texture;
}

void WallGrid::JoinRow(int row) {
    for (Strip& strip : strips_[row]) {
        // Gone from the picture at once; the object itself goes at the end of the frame.
        if (engine::SceneObject* object = strip.object.Get()) {
            object->SetActive(false);
            engine::Destroy(object);
        }
    }
    strips_[row].clear();
    for (int column = 0; column < columns_; ++column) At(row, column).inStrip = false;
    for (int first = 0; first < columns_;) {
        if (!Joinable(row, first)) {
            ++first;
            continue;
        }
        int last = first;
        while (last + 1 < columns_ && Joinable(row, last + 1)) ++last;
        // A lone cube keeps its own panel.
        if (last > first) {
            if (engine::SceneObject* strip = MakeStrip(row, first, last)) {
                strips_[row].push_back({strip->Ref(), last - first + 1});
                for (int column = first; column <= last; ++column) At(row, column).inStrip = true;
            }
        }
        first = last + 1;
    }
    for (int column = 0; column < columns_; ++column) {
        Cell& cell = At(row, column);
        if (engine::SpriteView* panel = cell.panel.Get()) panel->SetEnabled(!cell.inStrip);
    }
}

engine::SceneObject* WallGrid::MakeStrip(int row, int first, int last) {
    const engine::SpriteView& firstPanel = *At(row, first).panel.Get();
    const engine::SpriteView& lastPanel = *At(row, last).panel.Get();
    const engine::Sprite& a = *firstPanel.sprite;
    const engine::Sprite& b = *lastPanel.sprite;
    // The panels' rectangles of the picture lie side by side (a little overlapping); the strip
    // shows from the first one's left edge to the last one's right edge, at the same scale.
    const engine::Vec4 rect{a.rect.x, a.rect.y, b.rect.x + b.rect.z - a.rect.x, a.rect.w};
    // Beside the cubes' folder, not in it: what walks the folder meets cubes only.
    if (!stripFolder_) {
        engine::Transform* parent = Object().GetTransform().Parent();
        stripFolder_ =
            engine::CreateObject("PanelStrips", parent ? &parent->Object() : nullptr)->Ref();
    }
    engine::SceneObject* strip = engine::CreateObject("PanelStrip", stripFolder_.Get());
    strip->SetLayer(firstPanel.Object().Layer());
    auto* view = strip->AddComponent<engine::SpriteView>(
        engine::Sprite::Create(a.texture, rect, {0.5f, 0.5f}, a.pixelsPerUnit), firstPanel.color);
    // From the first panel's left edge to the last one's right edge, as they stand in the wall.
    // The cubes stand a hair further apart than their pictures' pixels, so the strip is
    // stretched to those edges rather than placed by its picture's size: no seam opens where
    // it meets a lone panel.
    const engine::Transform& from = firstPanel.GetTransform();
    const engine::Transform& to = lastPanel.GetTransform();
    const engine::Vec3 leftEdge =
        from.Position() - from.Right() * (firstPanel.size.x * 0.5f * from.LossyScale().x);
    const engine::Vec3 rightEdge =
        to.Position() + to.Right() * (lastPanel.size.x * 0.5f * to.LossyScale().x);
    engine::Transform& t = strip->GetTransform();
    t.SetPosition((leftEdge + rightEdge) * 0.5f);
    t.SetRotation(from.Rotation());
    const engine::Vec3 parentScale = stripFolder_->GetTransform().LossyScale();
    engine::Vec3 scale = from.LossyScale();
    scale.x = glm::length(rightEdge - leftEdge) / view->size.x;
    t.SetLocalScale(scale / parentScale);
    view->sortingOrder = firstPanel.sortingOrder;
    return strip;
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
