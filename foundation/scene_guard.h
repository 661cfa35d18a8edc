// The guard a game controller puts around its scene work. Require finds an object the scene's
// builder must have made and throws when it is missing, a builder fault that tests should see
// loudly; Guarded runs one piece of a controller's work (a start, a frame, a handler) and
// logs what it throws, so that one fault costs that piece and play goes on.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace engine {
class SceneObject;
}

class SceneGuard {
public:
    // `owner` names the controller in the log ("Main"), `scene` names the scene in a fault
    // ("pillar").
    constexpr SceneGuard(std::string_view owner, std::string_view scene)
        : owner_(owner), scene_(scene) {}

    // The object at `path` (as Utils::Find takes it); throws std::logic_error when missing.
    engine::SceneObject* Require(const std::string& path) const;

    template <class Work>
    void Guarded(const char* what, Work&& work) const {
        try {
            work();
        } catch (const std::exception& e) {
            LogFault(what, e);
        }
    }

private:
    void LogFault(const char* what, const std::exception& e) const;

    std::string_view owner_;
    std::string_view scene_;
};
