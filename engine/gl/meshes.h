// Vertex data of the primitive shapes, built on the CPU in the engine's left-handed frame with
// the sizes MeshView documents. Triangles wind counter-clockwise seen from outside.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh_view.h"

namespace engine::gl {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    // 1 on the faces that show a texture limited to the front face (the cube's -z face); 1
    // everywhere on other shapes.
    float front;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    // On shapes made of flat faces, their corners and, as pairs of indices into them, their
    // edges: where faces meet at an angle, and the rims. Empty on the curved ones, whose
    // outline moves with the view.
    std::vector<Vec3> corners;
    std::vector<std::uint32_t> edges;
    // For each edge, the normals of the two faces that meet there (a rim's face and its back):
    // an edge is on the outline where one of them faces the eye and the other does not.
    std::vector<std::pair<Vec3, Vec3>> edgeFaces;
};

MeshData BuildMesh(MeshView::Shape shape);

}  // namespace engine::gl
