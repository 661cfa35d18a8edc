// A UI image: a sprite (or a plain colour when there is none) drawn over its rectangle, with
// an optional partial fill for progress bars and radial timers.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace engine {

class Image : public ComponentOf<Image, Graphic> {
public:
    enum class FillMethod { HORIZONTAL, VERTICAL, RADIAL_90, RADIAL_180, RADIAL_360 };
    // Where the fill starts:
    //   HORIZONTAL  0 left, 1 right              VERTICAL    0 bottom, 1 top
    //   RADIAL_90   the corner it turns about: 0 bottom-left, 1 top-left, 2 top-right,
    //               3 bottom-right
    //   RADIAL_180  the edge it turns about: 0 bottom, 1 left, 2 top, 3 right
    //   RADIAL_360  the side the sweep starts from: 0 bottom, 1 right, 2 top, 3 left

    std::shared_ptr<Sprite> sprite;
    // 0..1; 1 draws the whole image whatever the method.
    float fillAmount = 1.0f;
    FillMethod fillMethod = FillMethod::HORIZONTAL;
    int fillOrigin = 0;
    bool fillClockwise = true;
    // Draw the sprite at its aspect ratio, centred in the rectangle.
    bool preserveAspect = false;

    // Sets the rectangle's size to the sprite's size in pixels.
    void SetNativeSize();

    // The filled part as triangles (three points each) in 0..1 coordinates of the rectangle
    // (bottom-left 0,0), which are also the coordinates within the sprite. Empty at fill 0.
    std::vector<Vec2> FillTriangles() const;
};

}  // namespace engine
