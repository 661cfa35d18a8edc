// Primitive meshes: the sizes the games' numbers assume, outward unit normals, and triangles
// that wind counter-clockwise seen from outside (back faces are culled on closed shapes).
#include "engine/gl/meshes.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::gl;

namespace {

struct ShapeCase {
    const char* name;
    MeshView::Shape shape;
    Vec3 size;  // bounding box
};

const ShapeCase SHAPES[] = {
    {"cube", MeshView::Shape::CUBE, {1, 1, 1}},
    {"sphere", MeshView::Shape::SPHERE, {1, 1, 1}},
    {"cylinder", MeshView::Shape::CYLINDER, {1, 2, 1}},
    {"capsule", MeshView::Shape::CAPSULE, {1, 2, 1}},
    {"quad", MeshView::Shape::QUAD, {1, 1, 0}},
    {"plane", MeshView::Shape::PLANE, {10, 0, 10}},
};

TEST(Meshes, SizesNormalsAndWinding) {
    for (const ShapeCase& c : SHAPES) {
        SCOPED_TRACE(c.name);
        const MeshData mesh = BuildMesh(c.shape);
        ASSERT_FALSE(mesh.indices.empty());
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        Vec3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& v : mesh.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(hi[axis] - lo[axis], c.size[axis], 1e-3f) << "axis " << axis;
            EXPECT_NEAR(hi[axis] + lo[axis], 0.0f, 1e-3f) << "centred, axis " << axis;
        }
        int checked = 0;
        for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
            const MeshVertex& a = mesh.vertices[mesh.indices[i]];
            const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
            const MeshVertex& d = mesh.vertices[mesh.indices[i + 2]];
            const Vec3 cross = glm::cross(b.position - a.position, d.position - a.position);
            if (glm::length(cross) < 1e-7f) continue;  // a sliver at a pole
            const Vec3 normal = a.normal + b.normal + d.normal;
            // In a left-handed frame the component cross product of a counter-clockwise
            // (on screen) triangle points away from the viewer, against the outward normal.
            EXPECT_LT(glm::dot(cross, normal), 0.0f) << "triangle " << i / 3;
            ++checked;
        }
        EXPECT_GT(checked, 0);
    }
}

TEST(Meshes, OnlyTheCubesFrontFaceTakesAFrontOnlyTexture) {
    const MeshData cube = BuildMesh(MeshView::Shape::CUBE);
    int front = 0;
    for (const MeshVertex& v : cube.vertices) {
        if (v.front > 0.5f) {
            ++front;
            EXPECT_FLOAT_EQ(v.normal.z, -1.0f);
            EXPECT_FLOAT_EQ(v.position.z, -0.5f);
        }
    }
    EXPECT_EQ(front, 4);
    // The front face's texture runs left to right and bottom to top as the camera sees it.
    for (const MeshVertex& v : cube.vertices) {
        if (v.front < 0.5f) continue;
        EXPECT_FLOAT_EQ(v.uv.x, v.position.x + 0.5f);
        EXPECT_FLOAT_EQ(v.uv.y, v.position.y + 0.5f);
    }
}

}  // namespace
