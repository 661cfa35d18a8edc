#include "engine/core/scene.h"

namespace engine {

// Roots are owned by the engine; systems go with the scene.
Scene::~Scene() = default;

}  // namespace engine
