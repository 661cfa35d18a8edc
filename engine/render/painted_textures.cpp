#include "engine/render/painted_textures.h"

#include <map>
#include <mutex>

namespace engine {

namespace {
std::mutex& CacheMutex() {
    static std::mutex mutex;
    return mutex;
}
std::map<std::string, std::shared_ptr<Texture>>& Cache() {
    static std::map<std::string, std::shared_ptr<Texture>> cache;
    return cache;
}
}  // namespace

std::shared_ptr<Texture> PaintedTextures::Get(const std::string& name, int width, int height,
                                              Color fill,
                                              const std::function<void(Painter&)>& paint) {
    std::lock_guard lock(CacheMutex());
    std::shared_ptr<Texture>& texture = Cache()[name];
    if (!texture) {
        texture = std::make_shared<Texture>(width, height, fill);
        texture->name = name;
        Painter painter(*texture);
        paint(painter);
    }
    return texture;
}

}  // namespace engine
