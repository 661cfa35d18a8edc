// Light registry: constructed lights, filtered by activity when asked.
#include "engine/render/light.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace engine {

namespace {
// Built on first use, so it exists before the first light enters it, whichever file creates that
// light.
std::vector<Light*>& Registry() {
    static std::vector<Light*> lights;
    return lights;
}
}  // namespace

Light::Light() { Registry().push_back(this); }

// Copies must register themselves as well; a new field has to be added to this list or copies lose
// its value.
Light::Light(const Light& other)
    : ComponentOf<Light>(other), type(other.type), color(other.color), intensity(other.intensity) {
    Registry().push_back(this);
}

Light::~Light() {
    auto& lights = Registry();
    // Takes the pointer out before the light is gone, keeping the creation order of the rest.
    lights.erase(std::remove(lights.begin(), lights.end(), this), lights.end());
}

Vec3 Light::Direction() const {
    // Without an object there is no transform to ask, so the light falls back to the unrotated
    // forward axis.
    if (!HasObject()) return {0.0f, 0.0f, 1.0f};
    return glm::normalize(GetTransform().Forward());
}

std::vector<Light*> Light::AllActive() {
    std::vector<Light*> found;
    for (Light* light : Registry()) {
        if (light->HasObject() && light->IsActiveAndEnabled()) found.push_back(light);
    }
    return found;
}

SceneObject* Light::AddDirectional(SceneObject* parent, const std::string& name, Vec3 euler,
                                   Color color, float intensity) {
    SceneObject* object = CreateObject(name, parent);
    object->GetTransform().SetEulerAngles(euler);
    // The constructor registers the light, so AllActive() can find it with no further step; its
    // type stays at the default, directional.
    auto* light = object->AddComponent<Light>();
    light->color = color;
    light->intensity = intensity;
    return object;
}

}  // namespace engine
