// UI pieces shared by the pillar game's scene builders: rounded buttons, icons, styled
// sliders, dialog cards, and handlers that reach the scene's controller.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/ui/ui_builder.h"

namespace engine {
class Button;
class Image;
class SceneObject;
class Slider;
class Texture;
}  // namespace engine

class Main;

struct PillarUi {
    static inline const engine::Color PANEL{0.08f, 0.07f, 0.20f, 0.92f};
    static inline const engine::Color BUTTON{0.28f, 0.34f, 0.75f, 1.0f};
    static inline const engine::Color GO{0.25f, 0.7f, 0.45f, 1.0f};
    static inline const engine::Color STOP{0.75f, 0.3f, 0.4f, 1.0f};

    // Calls the handler on the controller of the scene running at the time.
    static std::function<void()> OnMain(void (Main::*handler)());
    static engine::Button* MakeCardButton(engine::SceneObject* parent, const std::string& name,
                                          const engine::UiLayout& layout,
                                          const std::string& caption, engine::Color color,
                                          std::function<void()> onClick, float fontSize = 46.0f);
    static engine::Slider* StyleSlider(engine::Slider* slider, engine::Color fill);
    static engine::Image* MakeIcon(engine::SceneObject* parent, const std::string& name,
                                   const engine::UiLayout& layout,
                                   std::shared_ptr<engine::Texture> texture,
                                   engine::Color color = engine::colors::WHITE);
    // A hidden-able dialog: a dimmed backdrop (when modal) and a rounded card of `size`.
    static engine::SceneObject* MakeDialogCard(engine::SceneObject* dialogs,
                                               const std::string& name, engine::Vec2 size,
                                               bool modal = true);
};
