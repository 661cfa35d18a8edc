// A primitive mesh drawn at its object's transform, with a material colour and optionally a
// texture. Primitive sizes the games' numbers assume: cube 1 x 1 x 1, sphere of diameter 1,
// cylinder of diameter 1 and height 2, capsule of diameter 1 and height 2 (both along y),
// quad 1 x 1 in x-y facing -z, plane 10 x 10 in x-z facing +y; all centred on the origin.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

class MeshView : public ComponentOf<MeshView> {
public:
    enum class Shape { CUBE, SPHERE, CYLINDER, QUAD, PLANE, CAPSULE };

    MeshView() = default;
    explicit MeshView(Shape shape, Color color = colors::WHITE) : shape(shape), color(color) {}

    Shape shape = Shape::CUBE;
    // Material colour; an alpha below 1 draws the mesh as transparent, sorted back to front.
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    // Multiplied with the colour when set.
    std::shared_ptr<Texture> texture;
    // Part of the texture shown, in 0..1 texture coordinates: x, y of the bottom-left corner,
    // then width and height. Every face shows the whole rectangle.
    Vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};
    // Only the cube's front face (the one facing -z, toward a camera that looks along +z)
    // shows the texture; the other faces show the plain colour.
    bool textureOnFrontFaceOnly = false;
    // Lit by the scene's lights and ambient light; unlit meshes show their colour as it is.
    bool lit = true;
    // Orders transparent meshes that lie at the same distance.
    int sortingOrder = 0;

    bool IsTransparent() const { return color.a < 0.999f; }

    // A new object `name` under `parent`, placed, scaled and turned (degrees) there, holding a
    // mesh of that shape and colour: the pieces 3D scenes are built from.
    static SceneObject* AddObject(const std::string& name, SceneObject* parent, Shape shape,
                                  const Color& color, Vec3 localPosition, Vec3 localScale,
                                  Vec3 localEuler = Vec3(0.0f));
};

}  // namespace engine
