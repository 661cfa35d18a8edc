// Pictures painted in code, kept for the whole run by name: a scene built again (a retry, the
// next level) gets the same texture back instead of painting it anew, and the renderer keeps
// its upload. The name must say everything the painting depends on (sizes, colours). Safe
// from any thread: a caller asking for a picture another thread is painting waits for that
// one only.
//
//   auto card = PaintedTextures::Get("Card 188x56 r9", 188, 56, colors::CLEAR,
//                                    [](Painter& p) { p.FillRoundedRect(...); });
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/render/painter.h"
#include "engine/render/texture.h"

namespace engine {

class PaintedTextures {
public:
    // The texture of that name, painted by `paint` on a `width` x `height` texture filled
    // with `fill` the first time it is asked for. Treat it as read-only: it is shared.
    static std::shared_ptr<Texture> Get(const std::string& name, int width, int height, Color fill,
                                        const std::function<void(Painter&)>& paint);
};

}  // namespace engine
