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
                EXPECT_TRUE(panel->Enabled() && panel->sprite) << cube->Name();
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
            if (HasFailure()) return;
        }
        EXPECT_LT(LevelWallBombing::remainingBuildingCubes, 930 - 100);
    }
}

}  // namespace
