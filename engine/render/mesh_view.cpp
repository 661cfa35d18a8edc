/*
 * Builds a primitive mesh object in one call: creates it under the parent, sets its local pose,
 * then attaches a view with the shape and colour, leaving texture and lighting at their defaults.
 */
#include "engine/render/mesh_view.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace engine {

SceneObject* MeshView::AddObject(const std::string& name, SceneObject* parent, Shape shape,
                                 const Color& color, Vec3 localPosition, Vec3 localScale,
                                 Vec3 localEuler) {
    SceneObject* object = CreateObject(name, parent);
    Transform& t = object->GetTransform();
    t.SetLocalPosition(localPosition);
    t.SetLocalScale(localScale);
    t.SetLocalEulerAngles(localEuler);
    object->AddComponent<MeshView>(shape, color);
    return object;
}

}  // namespace engine
