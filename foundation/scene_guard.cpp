// Scene lookups that fail loudly and work that fails quietly into the log.
#include "foundation/scene_guard.h"

#include <stdexcept>

#include "foundation/utils.h"

engine::SceneObject* SceneGuard::Require(const std::string& path) const {
    engine::SceneObject* object = Utils::Find(path);
    if (!object) {
        throw std::logic_error("The " + std::string(scene_) + " scene has no object at \"" + path +
                               "\"");
    }
    return object;
}

void SceneGuard::LogFault(const char* what, const std::exception& e) const {
    Utils::Log(std::string(owner_) + " " + what + ": " + e.what());
}
