#include "engine/render/painted_textures.h"

#include <map>
#include <mutex>

namespace engine {

namespace {

// One picture: painted by whichever thread asks first, while others asking for it wait.
struct Entry {
    std::once_flag painted;
    std::shared_ptr<Texture> texture;
};

// The cache's lock is held only to find an entry, never while painting: a scene built on
// one thread need not wait for a picture another thread is painting ahead.
std::mutex& CacheMutex() {
    static std::mutex mutex;
    return mutex;
}
std::map<std::string, std::shared_ptr<Entry>>& Cache() {
    static std::map<std::string, std::shared_ptr<Entry>> cache;
    return cache;
}

}  // namespace

std::shared_ptr<Texture> PaintedTextures::Get(const std::string& name, int width, int height,
                                              Color fill,
                                              const std::function<void(Painter&)>& paint) {
    std::shared_ptr<Entry> entry;
    {
        std::lock_guard lock(CacheMutex());
        std::shared_ptr<Entry>& slot = Cache()[name];
        if (!slot) slot = std::make_shared<Entry>();
        entry = slot;
    }
    std::call_once(entry->painted, [&] {
        auto texture = std::make_shared<Texture>(width, height, fill);
        texture->name = name;
        Painter painter(*texture);
        paint(painter);
        entry->texture = std::move(texture);
    });
    return entry->texture;
}

}  // namespace engine
