/*
 * Attaches a view to an object, then sets the draw order, which the view's constructor does not
 * take.
 */
#include "engine/render/sprite_view.h"

#include "engine/core/scene_object.h"

namespace engine {

SpriteView* SpriteView::AddTo(SceneObject* object, std::shared_ptr<Sprite> sprite, int order,
                              Color color) {
    auto* view = object->AddComponent<SpriteView>(std::move(sprite), color);
    view->sortingOrder = order;
    return view;
}

}  // namespace engine
