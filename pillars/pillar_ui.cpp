// The pillar game's UI pieces for its scene builders.
#include "pillars/pillar_ui.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_rect.h"
#include "foundation/utils.h"
#include "pillars/main.h"
#include "pillars/pillar_art.h"

using engine::Color;
using engine::SceneObject;
using engine::UiBuilder;
using engine::UiLayout;
using engine::Vec2;

// The lambda keeps only the member pointer and looks the controller up when the button is pressed.
// A handler can therefore be made before any Main exists, and if no Main is found the press does
// nothing.
std::function<void()> PillarUi::OnMain(void (Main::*handler)()) {
    return [handler] {
        if (Main* main = Main::FromScene()) (main->*handler)();
    };
}

// Restyles what UiBuilder has made instead of building a button of its own: the card sprite goes
// on the button's image, the font settings on its "Text" child. A missing image or child is passed
// over.
engine::Button* PillarUi::MakeCardButton(SceneObject* parent, const std::string& name,
                                         const UiLayout& layout, const std::string& caption,
                                         Color color, std::function<void()> onClick,
                                         float fontSize) {
    engine::Button* button =
        UiBuilder::MakeButton(parent, name, layout, caption, color, std::move(onClick));
    if (auto* image = button->Object().GetComponent<engine::Image>()) {
        image->sprite = engine::Sprite::Create(PillarArt::Card());
    }
    if (SceneObject* text = Utils::Find(button->Object(), "Text")) {
        auto* label = text->GetComponent<engine::Label>();
        label->color = engine::colors::WHITE;
        label->fontSize = fontSize;
        label->bold = true;
    }
    return button;
}

// Rounded track, coloured fill and a round handle.
engine::Slider* PillarUi::StyleSlider(engine::Slider* slider, Color fill) {
    SceneObject& o = slider->Object();
    // Paths are relative to the slider's own object and must match the names of its children. A
    // path that finds nothing is skipped, so that part keeps its old look.
    const std::pair<const char*, Color> parts[] = {
        {"Background", {0.2f, 0.22f, 0.4f, 0.9f}},
        {"Fill Area/Fill", fill},
        {"Handle Slide Area/Handle", engine::colors::WHITE}};
    for (const auto& [path, color] : parts) {
        if (SceneObject* part = Utils::Find(o, path)) {
            auto* image = part->GetComponent<engine::Image>();
            image->color = color;
            // The path text picks the shape: "Handle Slide Area/Handle" contains "Handle" and gets
            // the disc, while "Background" and "Fill Area/Fill" get the card.
            image->sprite = engine::Sprite::Create(
                std::string(path).find("Handle") != std::string::npos ? PillarArt::Disc()
                                                                      : PillarArt::Card());
        }
    }
    return slider;
}

engine::Image* PillarUi::MakeIcon(SceneObject* parent, const std::string& name,
                                  const UiLayout& layout, std::shared_ptr<engine::Texture> texture,
                                  Color color) {
    engine::Image* image = UiBuilder::MakeImage(parent, name, layout, color,
                                                engine::Sprite::Create(std::move(texture)));
    // An icon takes no part in hit testing, so one laid over a button does not catch the press
    // meant for the button.
    image->raycastTarget = false;
    return image;
}

// Returns the panel and not the card, so hiding the result hides backdrop and card together.
SceneObject* PillarUi::MakeDialogCard(SceneObject* dialogs, const std::string& name, Vec2 size,
                                      bool modal) {
    SceneObject* dialog = &UiBuilder::MakePanel(dialogs, name)->Object();
    // The blocker is made before the card and so comes first among the panel's children. Without
    // `modal` there is no backdrop at all.
    if (modal) UiBuilder::MakeBlocker(dialog, "Dim", {0.0f, 0.0f, 0.05f, 0.6f});
    UiBuilder::MakeImage(dialog, "Card", UiLayout::At({0, 0}, size), PANEL,
                         engine::Sprite::Create(PillarArt::Card()));
    return dialog;
}
