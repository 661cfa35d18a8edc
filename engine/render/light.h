// A directional light shining along its object's forward axis (+z), and the ambient light of
// every lit mesh. Lights register themselves so the renderer need not search for them.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class SceneObject;

class Light : public ComponentOf<Light> {
public:
    enum class Type { DIRECTIONAL };

    Light();
    Light(const Light& other);
    ~Light() override;

    Type type = Type::DIRECTIONAL;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;

    // Unit direction the light travels in, in world space.
    Vec3 Direction() const;

    // Active, enabled lights in creation order.
    static std::vector<Light*> AllActive();

    // A new object `name` under `parent`, turned to `euler` degrees, holding a directional
    // light of that colour and intensity (the key and fill lights of a scene).
    static SceneObject* AddDirectional(SceneObject* parent, const std::string& name, Vec3 euler,
                                       Color color, float intensity);

    // Light that reaches every lit surface regardless of direction.
    static inline Color ambientColor{0.38f, 0.40f, 0.45f, 1.0f};
};

}  // namespace engine
