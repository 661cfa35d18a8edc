// A sprite drawn as a flat rectangle in the object's x-y plane, facing -z (toward a camera
// that looks along +z). The sprite's pivot sits on the object's origin. Sprites are always
// drawn with alpha blending, back to front, then by sortingOrder.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"

namespace engine {

class SpriteView : public ComponentOf<SpriteView> {
public:
    SpriteView() = default;
    explicit SpriteView(std::shared_ptr<Sprite> sprite, Color color = colors::WHITE)
        : color(color) {
        SetSprite(std::move(sprite));
    }

    std::shared_ptr<Sprite> sprite;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    // Drawn size in world units (before the object's scale). The constructor and SetSprite
    // take it from the sprite (its pixels over pixels per unit); assigning `sprite` directly
    // keeps the size.
    Vec2 size{1.0f, 1.0f};
    bool flipX = false;
    bool flipY = false;
    // Higher orders are drawn later (on top) among sprites at the same distance.
    int sortingOrder = 0;

    // Shows another sprite at that sprite's own world size.
    // Gives `object` a view of `sprite` drawn at `order` among sprites at the same distance.
    static SpriteView* AddTo(SceneObject* object, std::shared_ptr<Sprite> sprite, int order,
                             Color color = colors::WHITE);

    void SetSprite(std::shared_ptr<Sprite> newSprite) {
        sprite = std::move(newSprite);
        if (sprite) size = sprite->WorldSize();
    }
};

}  // namespace engine
