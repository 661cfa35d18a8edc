// A picture cut from a texture rectangle: what sprite views and UI images show.
#pragma once

#include <memory>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

struct Sprite {
    std::shared_ptr<Texture> texture;
    // Rectangle in texture pixels: x, y of the bottom-left corner, then width and height.
    Vec4 rect{0.0f, 0.0f, 0.0f, 0.0f};
    // Point of the rectangle the sprite is placed by, 0..1 from the bottom-left.
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;

    // The whole texture as one sprite.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture,
                                          float pixelsPerUnit = 100.0f);
    // A rectangle of a texture, as a sprite.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Vec4 rect, Vec2 pivot,
                                          float pixelsPerUnit = 100.0f);

    // Size in world units.
    Vec2 WorldSize() const { return {rect.z / pixelsPerUnit, rect.w / pixelsPerUnit}; }
};

}  // namespace engine
