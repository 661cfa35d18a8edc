// What an animation engine reads from the scene controller that owns it: the points counter
// the flying labels head for, the UI-to-world conversion, the sound player, and a way to start
// the controller's named routines when an animation ends. Controllers that are components
// derive from AnimatorOwnerOf<Controller>, which starts routines with Component::StartRoutine.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"

namespace engine {
class SceneObject;
}  // namespace engine

class Sounds;

class AnimatorOwner {
public:
    virtual ~AnimatorOwner() = default;

    // World point where a UI element (a canvas item) is seen, at depth `zValue`.
    virtual engine::Vec3 CanvasItemToWorldPosition(engine::SceneObject* item, float zValue) = 0;
    // Starts the owner's routine of that name; false (and a log line) when it has none.
    virtual bool StartAnimRoutine(const std::string& name, const engine::RoutineArgs& args) = 0;

    // The UI text that shows the points.
    engine::SceneObject* pointsTextObject = nullptr;
    // The controller's sound player; nullptr when the scene plays no effects.
    Sounds* sounds = nullptr;
};

// A controller component that owns an animation engine.
template <class Derived>
class AnimatorOwnerOf : public engine::ComponentOf<Derived>, public AnimatorOwner {
public:
    bool StartAnimRoutine(const std::string& name, const engine::RoutineArgs& args) override {
        return this->StartRoutine(name, args);
    }
};
