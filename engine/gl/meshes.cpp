// Primitive shapes. Each face is built from its outward normal and an "up" axis; the "right"
// axis is cross(normal, up), which in a left-handed frame is the viewer's right when looking
// at the face from outside, so the corner order below is counter-clockwise on screen.
#include "engine/gl/meshes.h"

#include <cmath>

namespace engine::gl {

namespace {

constexpr float PI = 3.14159265358979323846f;

void AddQuad(MeshData& mesh, const Vec3& centre, const Vec3& normal, const Vec3& up,
             const Vec2& halfSize, float front) {
    const Vec3 right = glm::cross(normal, up);
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const Vec2& c : corners) {
        const Vec3 p = centre + right * (c.x * halfSize.x) + up * (c.y * halfSize.y);
        mesh.vertices.push_back({p, normal, {(c.x + 1) * 0.5f, (c.y + 1) * 0.5f}, front});
    }
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + i);
}

MeshData Cube() {
    MeshData mesh;
    const Vec2 half{0.5f, 0.5f};
    AddQuad(mesh, {0, 0, -0.5f}, {0, 0, -1}, {0, 1, 0}, half, 1.0f);  // front, toward the camera
    AddQuad(mesh, {0, 0, 0.5f}, {0, 0, 1}, {0, 1, 0}, half, 0.0f);
    AddQuad(mesh, {0.5f, 0, 0}, {1, 0, 0}, {0, 1, 0}, half, 0.0f);
    AddQuad(mesh, {-0.5f, 0, 0}, {-1, 0, 0}, {0, 1, 0}, half, 0.0f);
    AddQuad(mesh, {0, 0.5f, 0}, {0, 1, 0}, {0, 0, 1}, half, 0.0f);
    AddQuad(mesh, {0, -0.5f, 0}, {0, -1, 0}, {0, 0, -1}, half, 0.0f);
    // The box's corners; an edge joins two that differ along one axis only.
    for (int i = 0; i < 8; ++i) {
        mesh.corners.push_back(
            {(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    }
    // The faces at an edge are those across the other two axes, on the corners' sides.
    auto face = [](std::uint32_t corner, std::uint32_t axis) {
        const float side = (corner & axis) ? 1.0f : -1.0f;
        return Vec3(axis == 1u ? side : 0.0f, axis == 2u ? side : 0.0f, axis == 4u ? side : 0.0f);
    };
    for (std::uint32_t i = 0; i < 8; ++i) {
        for (std::uint32_t axis : {1u, 2u, 4u}) {
            if (!(i & axis)) {
                mesh.edges.push_back(i);
                mesh.edges.push_back(i | axis);
                const std::uint32_t across = axis == 1u ? 2u : 1u;
                const std::uint32_t other = 7u & ~(axis | across);
                mesh.edgeFaces.emplace_back(face(i, across), face(i, other));
            }
        }
    }
    return mesh;
}

// A single face's rim: its four corners in order.
void AddQuadRim(MeshData& mesh) {
    for (std::uint32_t i = 0; i < 4; ++i) {
        mesh.corners.push_back(mesh.vertices[i].position);
        mesh.edges.push_back(i);
        mesh.edges.push_back((i + 1) % 4);
        mesh.edgeFaces.emplace_back(mesh.vertices[0].normal, -mesh.vertices[0].normal);
    }
}

// A surface of revolution about y: rings of (radius, y, normal) from bottom to top.
struct Ring {
    float radius;
    float y;
    Vec2 normalRadialY;  // normal as (outward, up) components
    float v;
};

void AddRevolution(MeshData& mesh, const std::vector<Ring>& rings, int segments) {
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (const Ring& ring : rings) {
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float a = u * 2.0f * PI;
            // Angle runs from -z toward +x, so the seam sits at the back.
            const Vec3 radial{std::sin(a), 0.0f, -std::cos(a)};
            const Vec3 p = radial * ring.radius + Vec3(0, ring.y, 0);
            const Vec3 n =
                glm::normalize(radial * ring.normalRadialY.x + Vec3(0, ring.normalRadialY.y, 0));
            mesh.vertices.push_back({p, n, {u, ring.v}, 1.0f});
        }
    }
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r + 1 < rings.size(); ++r) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            const std::uint32_t a = base + r * stride + s;
            const std::uint32_t b = a + 1;
            const std::uint32_t c = a + stride;
            const std::uint32_t d = c + 1;
            // Seen from outside, a growing angle runs to the viewer's right and the next ring
            // lies above: a b d c is counter-clockwise.
            for (std::uint32_t i : {a, b, d, a, d, c}) mesh.indices.push_back(i);
        }
    }
}

void AddDisc(MeshData& mesh, float y, float radius, bool facingUp, int segments) {
    const auto centre = static_cast<std::uint32_t>(mesh.vertices.size());
    const Vec3 n{0, facingUp ? 1.0f : -1.0f, 0};
    mesh.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}, 1.0f});
    for (int s = 0; s <= segments; ++s) {
        const float a = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * PI;
        const Vec3 p{std::sin(a) * radius, y, -std::cos(a) * radius};
        mesh.vertices.push_back(
            {p, n, {0.5f + p.x / (2 * radius), 0.5f - p.z / (2 * radius)}, 1.0f});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        const std::uint32_t a = centre + 1 + s;
        if (facingUp) {
            for (std::uint32_t i : {centre, a, a + 1}) mesh.indices.push_back(i);
        } else {
            for (std::uint32_t i : {centre, a + 1, a}) mesh.indices.push_back(i);
        }
    }
}

MeshData Sphere() {
    MeshData mesh;
    std::vector<Ring> rings;
    const int stacks = 16;
    for (int i = 0; i <= stacks; ++i) {
        const float phi = -PI / 2 + PI * static_cast<float>(i) / stacks;
        rings.push_back({0.5f * std::cos(phi),
                         0.5f * std::sin(phi),
                         {std::cos(phi), std::sin(phi)},
                         static_cast<float>(i) / stacks});
    }
    AddRevolution(mesh, rings, 24);
    return mesh;
}

MeshData Cylinder() {
    MeshData mesh;
    AddRevolution(mesh, {{0.5f, -1.0f, {1, 0}, 0.0f}, {0.5f, 1.0f, {1, 0}, 1.0f}}, 24);
    AddDisc(mesh, 1.0f, 0.5f, true, 24);
    AddDisc(mesh, -1.0f, 0.5f, false, 24);
    return mesh;
}

MeshData Capsule() {
    MeshData mesh;
    std::vector<Ring> rings;
    const int capStacks = 8;
    // Bottom hemisphere centred at y = -0.5, then the top one at y = +0.5.
    for (int i = 0; i <= capStacks; ++i) {
        const float phi = -PI / 2 + (PI / 2) * static_cast<float>(i) / capStacks;
        rings.push_back({0.5f * std::cos(phi),
                         -0.5f + 0.5f * std::sin(phi),
                         {std::cos(phi), std::sin(phi)},
                         0.0f});
    }
    for (int i = 0; i <= capStacks; ++i) {
        const float phi = (PI / 2) * static_cast<float>(i) / capStacks;
        rings.push_back({0.5f * std::cos(phi),
                         0.5f + 0.5f * std::sin(phi),
                         {std::cos(phi), std::sin(phi)},
                         0.0f});
    }
    for (Ring& r : rings) r.v = (r.y + 1.0f) * 0.5f;
    AddRevolution(mesh, rings, 24);
    return mesh;
}

}  // namespace

MeshData BuildMesh(MeshView::Shape shape) {
    switch (shape) {
        case MeshView::Shape::CUBE:
            return Cube();
        case MeshView::Shape::SPHERE:
            return Sphere();
        case MeshView::Shape::CYLINDER:
            return Cylinder();
        case MeshView::Shape::CAPSULE:
            return Capsule();
        case MeshView::Shape::QUAD: {
            MeshData mesh;
            AddQuad(mesh, {0, 0, 0}, {0, 0, -1}, {0, 1, 0}, {0.5f, 0.5f}, 1.0f);
            AddQuadRim(mesh);
            return mesh;
        }
        case MeshView::Shape::PLANE: {
            MeshData mesh;
            AddQuad(mesh, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5.0f, 5.0f}, 1.0f);
            AddQuadRim(mesh);
            return mesh;
        }
    }
    return Cube();
}

}  // namespace engine::gl
