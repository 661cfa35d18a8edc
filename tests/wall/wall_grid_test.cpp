// Which of the wall's cube meshes are drawn: only cubes that can be seen, that is the loose
// ones and those with a loose or missing neighbour; the rest hide behind their panels and
// their neighbours. Checked on a small grid of its own, on the built wall, for cubes freed
// one by one, and through a game with shots at several frame rates.
#include "wall/wall_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_view.h"
#include "engine/render/sprite_view.h"
#include "tests/wall/wall_fixture.h"
#include "wall/smash_it_cube.h"

namespace {

using engine::SceneObject;
using Cell = std::pair<int, int>;  // row, column as the game numbers them (-15..15)

constexpr int ROWS = LevelWallBombing::ROWS;
constexpr int FIRST = LevelWallBombing::FIRST_COLUMN;
constexpr int LAST = LevelWallBombing::LAST_COLUMN;

bool OnRim(int row, int column) {
    return row == 0 || row == ROWS - 1 || column == FIRST || column == LAST;
}

bool MeshShown(SceneObject* cube) { return cube->GetComponent<engine::MeshView>()->Enabled(); }

// ---- The grid on its own ----

struct SmallGridCase {
    const char* what;
    bool middleCovered;        // the middle cube's panel hides its front
    std::vector<Cell> loose;   // freed after placing
    std::vector<Cell> hidden;  // expected: every other cube is drawn
};

// A 3 x 4 grid: only (1, 1) and (1, 2) have all four neighbours.
TEST(WallGrid, HidesOnlyFixedCoveredCubesWhoseFourNeighboursAreFixed) {
    const SmallGridCase cases[] = {
        {"all fixed", true, {}, {{1, 1}, {1, 2}}},
        {"a front the panel does not cover", false, {}, {{1, 2}}},
        {"a corner loose: no inner cube touches it", true, {{0, 0}}, {{1, 1}, {1, 2}}},
        {"the cube below one inner cube loose", true, {{0, 1}}, {{1, 2}}},
        {"an inner cube loose shows the other", true, {{1, 2}}, {}},
        {"freed twice", true, {{0, 2}, {0, 2}}, {{1, 1}}},
    };
    for (const SmallGridCase& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Harness harness;
        SceneObject* folder = engine::CreateObject("Cubes");
        WallGrid* grid = folder->AddComponent<WallGrid>(3, 4);
        SceneObject* cubes[3][4];
        for (int r = 0; r < 3; ++r) {
            for (int col = 0; col < 4; ++col) {
                cubes[r][col] = engine::CreateObject("Cube", folder);
                cubes[r][col]->AddComponent<engine::MeshView>();
                const bool covered = c.middleCovered || r != 1 || col != 1;
                grid->Place(r, col, *cubes[r][col], covered);
            }
        }
        for (const Cell& cell : c.loose) grid->CubeCameLoose(cell.first, cell.second);
        const std::set<Cell> hidden(c.hidden.begin(), c.hidden.end());
        for (int r = 0; r < 3; ++r) {
            for (int col = 0; col < 4; ++col) {
                const bool shown = !hidden.count({r, col});
                EXPECT_EQ(MeshShown(cubes[r][col]), shown) << r << ", " << col;
                EXPECT_EQ(grid->CanBeSeen(r, col), shown) << r << ", " << col;
            }
        }
    }
}

// ---- On the real wall ----

using WallGridTest = WallTest;

// The built wall's cubes by row and column, read from their names.
class WallCubes {
public:
    explicit WallCubes(const WallTest& test) {
        for (SceneObject* cube : test.Cubes()) {
            int r = 0;
            int c = 0;
            EXPECT_EQ(std::sscanf(cube->Name().c_str(), "Cube_r%d_c%d", &r, &c), 2);
            at_[r][c - FIRST] = cube;
        }
    }

    SceneObject* At(int r, int c) const { return at_[r][c - FIRST]; }

    // Each cube's mesh is drawn exactly when the cube can be seen: it is loose, or a
    // neighbour is loose or missing (past the rim). Reads the cubes' bodies, not the grid.
    void ExpectOnlyVisibleCubesDrawn(const std::string& when) const {
        SCOPED_TRACE(when);
        bool fixed[ROWS][COLUMNS];
        for (int r = 0; r < ROWS; ++r) {
            for (int c = 0; c < COLUMNS; ++c) {
                fixed[r][c] = at_[r][c]->GetComponent<engine::RigidBody>()->IsKinematic();
            }
        }
        auto fixedAt = [&](int r, int c) {
            return r >= 0 && r < ROWS && c >= 0 && c < COLUMNS && fixed[r][c];
        };
        int wrong = 0;
        for (int r = 0; r < ROWS; ++r) {
            for (int c = 0; c < COLUMNS; ++c) {
                const bool visible = !fixedAt(r, c) || !fixedAt(r + 1, c) || !fixedAt(r - 1, c) ||
                                     !fixedAt(r, c + 1) || !fixedAt(r, c - 1);
                if (MeshShown(at_[r][c]) != visible && ++wrong <= 5) {
                    ADD_FAILURE() << at_[r][c]->Name()
                                  << (visible ? " can be seen but is not drawn"
                                              : " is hidden but drawn");
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }

    // Each fixed cube's picture shows once: by its own panel or by the strip of its row; a
    // loose cube always shows its own.
    void ExpectEachPanelShownOnce(const WallGrid& grid, const std::string& when) const {
        SCOPED_TRACE(when);
        for (int r = 0; r < ROWS; ++r) {
            int inStrips = 0;
            for (int c = 0; c < COLUMNS; ++c) {
                SceneObject* cube = at_[r][c];
                const bool fixed = cube->GetComponent<engine::RigidBody>()->IsKinematic();
                const bool own = cube->GetTransform()
                                     .Find("Panel")
                                     ->Object()
                                     .GetComponent<engine::SpriteView>()
                                     ->Enabled();
                if (!fixed) {
                    EXPECT_TRUE(own) << cube->Name() << " is loose";
                }
                if (!own) ++inStrips;
            }
            EXPECT_EQ(grid.CubesInStrips(r), inStrips) << "row " << r;
        }
    }

private:
    static constexpr int COLUMNS = LAST - FIRST + 1;
    SceneObject* at_[ROWS][COLUMNS] = {};
};

TEST_F(WallGridTest, ABuiltWallDrawsOnlyItsRimAndKeepsEveryPanelAndAReloadDoesTheSame) {
    for (int build = 0; build < 2; ++build) {
        SCOPED_TRACE("build " + std::to_string(build));
        const WallCubes cubes(*this);
        for (int r = 0; r < ROWS; ++r) {
            for (int c = FIRST; c <= LAST; ++c) {
                SceneObject* cube = cubes.At(r, c);
                EXPECT_EQ(MeshShown(cube), OnRim(r, c)) << cube->Name();
                auto* panel =
                    cube->GetTransform().Find("Panel")->Object().GetComponent<engine::SpriteView>();
                EXPECT_TRUE(panel->sprite) << cube->Name();
            }
        }
        // A hole in the first wall must not carry over into the next one.
        FreeCubes(200);
        harness->StepSeconds(0.5f);
        harness->GetEngine().LoadScene(LevelWallBombing::SCENE_NAME);
        harness->StepFrames(2);
        Refresh();
    }
}

struct FreedCase {
    const char* what;
    std::vector<Cell> freed;
};

TEST_F(WallGridTest, AFreedCubeShowsItselfAndItsFourNeighbours) {
    const FreedCase cases[] = {
        {"in the middle", {{12, 0}}},
        {"bottom left corner", {{0, FIRST}}},
        {"top right corner", {{ROWS - 1, LAST}}},
        {"on the top edge", {{ROWS - 1, 3}}},
        {"on the left edge", {{14, FIRST}}},
        {"one in from the corner", {{1, FIRST + 1}}},
        {"two side by side", {{10, 0}, {10, 1}}},
        {"two apart, a fixed cube between", {{20, 4}, {20, 6}}},
    };
    for (const FreedCase& c : cases) {
        SCOPED_TRACE(c.what);
        Start(0.02f);
        const WallCubes cubes(*this);
        SceneObject* sphere = Find("LevelWallBombing/StandArea/ExplodingSphere");
        std::set<Cell> shown;
        for (const Cell& cell : c.freed) {
            cubes.At(cell.first, cell.second)->GetComponent<SmashItCube>()->Touched(*sphere);
            for (const Cell& d : {Cell{0, 0}, Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
                shown.insert({cell.first + d.first, cell.second + d.second});
            }
        }
        // Something other than the sphere frees nothing and shows nothing.
        cubes.At(25, -5)->GetComponent<SmashItCube>()->Touched(*Find("LevelWallBombing/GunArea"));
        // At once, and still after the loose cubes have fallen away.
        for (const float after : {0.0f, 1.5f}) {
            harness->StepSeconds(after);
            std::string wrong;
            for (int r = 0; r < ROWS; ++r) {
                for (int col = FIRST; col <= LAST; ++col) {
                    SceneObject* cube = cubes.At(r, col);
                    if (MeshShown(cube) != (OnRim(r, col) || shown.count({r, col}))) {
                        wrong += " " + cube->Name();
                    }
                }
            }
            EXPECT_EQ(wrong, "") << "drawn wrongly " << after << " s after";
        }
    }
}

// A row's fixed panels show as one strip, placed and cut from the picture as the panels it
// stands for; a cube that comes loose splits it and shows its own panel again.
TEST_F(WallGridTest, FixedPanelsShowAsRowStripsThatSplitWhereACubeComesLoose) {
    const WallCubes cubes(*this);
    const WallGrid& grid = *Find("LevelWallBombing/StandArea/Cubes")->GetComponent<WallGrid>();
    cubes.ExpectEachPanelShownOnce(grid, "built");
    const int row = 12;
    EXPECT_EQ(grid.StripsIn(row), 1);
    const int joined = grid.CubesInStrips(row);
    EXPECT_GE(joined, LAST - FIRST - 1) << "every covered panel of the row";

    // A strip covers its panels exactly, seamless where lone panels meet it: from the first
    // one's left edge to the last one's right edge, and the same rows of the picture.
    SceneObject* folder = Find("LevelWallBombing/StandArea/PanelStrips");
    ASSERT_NE(folder, nullptr);
    auto panelOf = [&](int c) {
        return cubes.At(row, c)
            ->GetTransform()
            .Find("Panel")
            ->Object()
            .GetComponent<engine::SpriteView>();
    };
    auto edge = [](const engine::SpriteView* view, float side) {
        const engine::Transform& t = view->GetTransform();
        return t.Position().x + side * view->size.x * 0.5f * t.LossyScale().x;
    };
    auto expectStripOver = [&](int first, int last) {
        SCOPED_TRACE("strip " + std::to_string(first) + " to " + std::to_string(last));
        const engine::SpriteView* left = panelOf(first);
        const engine::SpriteView* right = panelOf(last);
        const float middle =
            (left->GetTransform().Position().x + right->GetTransform().Position().x) * 0.5f;
        const engine::SpriteView* strip = nullptr;
        for (engine::Transform* child : folder->GetTransform().Children()) {
            auto* view = child->Object().GetComponent<engine::SpriteView>();
            if (child->Object().ActiveSelf() &&
                std::abs(child->Position().y - left->GetTransform().Position().y) < 1e-4f &&
                edge(view, -1.0f) < middle && middle < edge(view, 1.0f)) {
                strip = view;
            }
        }
        ASSERT_NE(strip, nullptr);
        EXPECT_NEAR(edge(strip, -1.0f), edge(left, -1.0f), 1e-5f);
        EXPECT_NEAR(edge(strip, 1.0f), edge(right, 1.0f), 1e-5f);
        EXPECT_NEAR(strip->GetTransform().Position().z, left->GetTransform().Position().z, 1e-5f);
        EXPECT_FLOAT_EQ(strip->sprite->rect.x, left->sprite->rect.x);
        EXPECT_FLOAT_EQ(strip->sprite->rect.x + strip->sprite->rect.z,
                        right->sprite->rect.x + right->sprite->rect.z);
        EXPECT_FLOAT_EQ(strip->sprite->rect.y, left->sprite->rect.y);
        EXPECT_FLOAT_EQ(strip->sprite->rect.w, left->sprite->rect.w);
    };
    int firstJoined = FIRST;
    while (panelOf(firstJoined)->Enabled()) ++firstJoined;
    const int lastJoined = firstJoined + joined - 1;
    expectStripOver(firstJoined, lastJoined);

    SceneObject* sphere = Find("LevelWallBombing/StandArea/ExplodingSphere");
    // Off the middle: the pictures' pixels do not advance exactly with the cubes, and a run
    // that ends here is a pixel short of its panels if the strip is only placed, not fitted.
    cubes.At(row, -1)->GetComponent<SmashItCube>()->Touched(*sphere);
    EXPECT_EQ(grid.StripsIn(row), 2);
    EXPECT_EQ(grid.CubesInStrips(row), joined - 1);
    EXPECT_TRUE(panelOf(-1)->Enabled());
    expectStripOver(firstJoined, -2);
    expectStripOver(0, lastJoined);
    cubes.ExpectEachPanelShownOnce(grid, "one loose");
    EXPECT_EQ(grid.StripsIn(row + 1), 1) << "the next row keeps its strip";
}

// The finger held on the pad and circling, as a player would: the balls knock holes here and
// there, and every frame draws exactly the cubes that can be seen. Without the shots nothing
// would come loose, which the test also asks for.
TEST_F(WallGridTest, WhileFiringEveryFrameDrawsTheCubesThatCanBeSeenAndNoOthers) {
    for (const float frameSeconds : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f}) {
        SCOPED_TRACE("frame " + std::to_string(frameSeconds));
        Start(frameSeconds);
        const engine::Vec2 start = PadPoint(0.6f, 0.0f);
        harness->PointerDown(start.x, start.y);
        const WallCubes cubes(*this);
        const int frames = static_cast<int>(std::lround(5.0f / frameSeconds));
        for (int frame = 1; frame <= frames; ++frame) {
            const float t = static_cast<float>(frame) * frameSeconds;
            const engine::Vec2 at = PadPoint(0.6f * std::cos(t * 1.3f), 0.7f * std::sin(t * 1.3f));
            harness->PointerDrag(at.x, at.y);
            harness->StepFrames(1);
            cubes.ExpectOnlyVisibleCubesDrawn("frame " + std::to_string(frame));
            cubes.ExpectEachPanelShownOnce(
                *Find("LevelWallBombing/StandArea/Cubes")->GetComponent<WallGrid>(),
                "frame " + std::to_string(frame));
            if (HasFailure()) return;
        }
        EXPECT_LT(LevelWallBombing::remainingBuildingCubes, 930 - 100);
    }
}

}  // namespace
