// The message box's look. Rounded shapes are white sprites painted once per size and tinted by
// their image colour, so one texture serves a normal and a pressed look. Sizes are canvas units
// of the 1080-wide reference canvas.
#include "shell/dialog_msg_box_ui.h"

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/painted_textures.h"
#include "engine/render/painter.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_rect.h"
#include "foundation/utils.h"
#include "shell/dialog_msg_box.h"

namespace {

using engine::Color;
using engine::SceneObject;
using engine::UiBuilder;
using engine::UiLayout;
using engine::Vec2;

constexpr Color DIM{0.02f, 0.03f, 0.08f, 0.62f};
constexpr Color SHADOW{0.0f, 0.0f, 0.0f, 0.35f};
constexpr Color CARD{0.98f, 0.97f, 0.95f, 1.0f};
constexpr Color CARD_EDGE{0.26f, 0.45f, 0.85f, 1.0f};
constexpr Color MESSAGE{0.13f, 0.14f, 0.2f, 1.0f};
constexpr Color LINK_BACK{0.26f, 0.45f, 0.85f, 0.12f};
constexpr Color LINK_TEXT{0.16f, 0.36f, 0.8f, 1.0f};
constexpr Color OK_BUTTON{0.2f, 0.66f, 0.38f, 1.0f};
constexpr Color CANCEL_BUTTON{0.62f, 0.64f, 0.7f, 1.0f};
constexpr Color CAPTION{1.0f, 1.0f, 1.0f, 1.0f};

constexpr Vec2 CARD_SIZE{920.0f, 900.0f};
constexpr float EDGE_WIDTH = 8.0f;
constexpr Vec2 BUTTON_SIZE{360.0f, 130.0f};
constexpr float BUTTON_OFFSET = 215.0f;
// Texture pixels per canvas unit: half resolution is plenty for soft shapes.
constexpr float TEXELS_PER_UNIT = 0.5f;

// A rounded rectangle of the box: its size in canvas units and its corner radius.
struct RoundedShape {
    Vec2 size;
    float radius;
};
// Twenty-four units larger than the card both ways, 944 by 924, so the shadow would show 12 units
// on each side before its downward shift.
const RoundedShape SHADOW_SHAPE{CARD_SIZE + Vec2(24.0f), 64.0f};
const RoundedShape CARD_SHAPE{CARD_SIZE, 56.0f};
// The face loses EDGE_WIDTH on each side, 904 by 884 inside the 920 by 900 card, and the card left
// uncovered is the coloured rim.
const RoundedShape FACE_SHAPE{CARD_SIZE - Vec2(2.0f * EDGE_WIDTH), 50.0f};
const RoundedShape LINK_SHAPE{{700.0f, 110.0f}, 40.0f};
const RoundedShape BUTTON_SHAPE{BUTTON_SIZE, 56.0f};

// A white rounded rectangle, painted once a run: every game scene builds the message box
// again at each start and retry.
std::shared_ptr<engine::Sprite> RoundedSprite(const RoundedShape& shape) {
    const Vec2 size = shape.size;
    const float radius = shape.radius;
    // The button's 360 by 130 units become 180 by 65 texels. The conversion drops any fraction.
    const int width = static_cast<int>(size.x * TEXELS_PER_UNIT);
    const int height = static_cast<int>(size.y * TEXELS_PER_UNIT);
    // The name is the cache key, so it carries everything that changes the picture: the texel size
    // and the radius. Two shapes of equal size but different corners must not share a texture.
    const std::string name = "DialogMsgBoxRounded " + std::to_string(width) + "x" +
                             std::to_string(height) + " r" + std::to_string(radius);
    auto texture = engine::PaintedTextures::Get(
        name, width, height, engine::colors::CLEAR, [&](engine::Painter& painter) {
            // The radius is scaled like the size, or the corners would look twice as round: the
            // button's 56 units are painted as 28 texels.
            painter.FillRoundedRect({0.0f, 0.0f},
                                    {static_cast<float>(width), static_cast<float>(height)},
                                    radius * TEXELS_PER_UNIT, engine::colors::WHITE);
        });
    // The texture is shared through the cache, but each call makes a new sprite around it.
    return engine::Sprite::Create(texture);
}

// Gives the button made by UiBuilder the rounded sprite and the box's caption style. The caption
// starts empty; the caller fills it in or leaves that to the dialog.
engine::Button* MakeRoundedButton(SceneObject* parent, const std::string& name,
                                  const UiLayout& layout, Color color,
                                  const std::shared_ptr<engine::Sprite>& sprite) {
    engine::Button* button = UiBuilder::MakeButton(parent, name, layout, "", color);
    button->Object().GetComponent<engine::Image>()->sprite = sprite;
    engine::Label* caption = Utils::Find(button->Object(), "Text")->GetComponent<engine::Label>();
    caption->color = CAPTION;
    caption->bold = true;
    caption->fontSize = 50.0f;
    return button;
}

}  // namespace

// Asks for each shape once and drops the sprites; the textures stay in the cache under the names
// BuildDialogMsgBox will ask for. A new shape must be added to this list, or it is first painted
// while a scene is being built.
void PaintDialogMsgBoxArt() {
    for (const RoundedShape& shape :
         {SHADOW_SHAPE, CARD_SHAPE, FACE_SHAPE, LINK_SHAPE, BUTTON_SHAPE}) {
        RoundedSprite(shape);
    }
}

// Builds from back to front, since later siblings are drawn over earlier ones: blocker, shadow,
// card, face, then the message and buttons. The object names are a contract with the path
// constants of DialogMsgBox, which finds its parts by them.
DialogMsgBox* BuildDialogMsgBox(SceneObject& dialogs, SceneObject* controller) {
    // The blocker covers the dialogs' folder, so a folder made as a plain object gets a
    // rectangle that covers its canvas.
    if (!dialogs.GetComponent<engine::UiRect>()) {
        UiBuilder::Apply(*dialogs.AddComponent<engine::UiRect>(), UiLayout::Fill());
    }
    engine::UiRect* rootRect = UiBuilder::MakePanel(&dialogs, DialogMsgBox::DIALOG_NAME);
    SceneObject* root = &rootRect->Object();

    UiBuilder::MakeBlocker(root, "Blocker", DIM);
    // Moved down by 14 units, the shadow reaches 26 units below the card and its top edge stays
    // hidden behind it.
    UiBuilder::MakeImage(root, "Shadow", UiLayout::At({0.0f, -14.0f}, SHADOW_SHAPE.size), SHADOW,
                         RoundedSprite(SHADOW_SHAPE));
    UiBuilder::MakeImage(root, "Card", UiLayout::At({0.0f, 0.0f}, CARD_SIZE), CARD_EDGE,
                         RoundedSprite(CARD_SHAPE));
    UiBuilder::MakeImage(root, "CardFace", UiLayout::At({0.0f, 0.0f}, FACE_SHAPE.size), CARD,
                         RoundedSprite(FACE_SHAPE));

    // The message above, the optional link under it.
    engine::UiRect* panelMsg =
        UiBuilder::MakePanel(root, "PanelMsg", UiLayout::At({0.0f, 90.0f}, {840.0f, 620.0f}));
    // The message fills the panel less these margins; the large one of 150 makes room for the
    // link, which is 110 high.
    engine::UiRect* textPanel = UiBuilder::MakePanel(&panelMsg->Object(), "TextPanel",
                                                     UiLayout::Fill(20.0f, 150.0f, 20.0f, 30.0f));
    engine::Label* message =
        UiBuilder::MakeLabel(&textPanel->Object(), "TextMessage", UiLayout::Fill(), "", 52.0f,
                             MESSAGE, engine::TextAlignment::MIDDLE_CENTER);
    message->wrap = true;

    engine::Button* link =
        MakeRoundedButton(&panelMsg->Object(), "ButtonHyperlink",
                          UiLayout::At({0.0f, 20.0f}, LINK_SHAPE.size, {0.5f, 0.0f}), LINK_BACK,
                          RoundedSprite(LINK_SHAPE));
    SceneObject* linkText = Utils::Find(link->Object(), "Text");
    // The builder names a caption "Text", but the dialog looks for TEXT_HYPERLINK, so the object
    // is renamed once it has been found.
    linkText->SetName("TextHyperlink");
    auto* linkLabel = linkText->GetComponent<engine::Label>();
    linkLabel->color = LINK_TEXT;
    linkLabel->fontSize = 44.0f;
    link->Object().SetActive(false);

    engine::UiRect* panelButtons = UiBuilder::MakePanel(
        root, "PanelButtons", UiLayout::At({0.0f, -330.0f}, {840.0f, BUTTON_SIZE.y + 20.0f}));
    const auto buttonSprite = RoundedSprite(BUTTON_SHAPE);
    // OK is built in the centre, its place when it is the only button, which is how the box starts
    // with Cancel hidden.
    engine::Button* ok =
        MakeRoundedButton(&panelButtons->Object(), "ButtonOK",
                          UiLayout::At({0.0f, 0.0f}, BUTTON_SIZE), OK_BUTTON, buttonSprite);
    // With both shown the buttons stand at -215 and 215. Being 360 wide, they leave a gap of 70
    // between them and reach 395 from the centre, inside the panel's half width of 420.
    engine::Button* cancel = MakeRoundedButton(&panelButtons->Object(), "ButtonCancel",
                                               UiLayout::At({BUTTON_OFFSET, 0.0f}, BUTTON_SIZE),
                                               CANCEL_BUTTON, buttonSprite);
    cancel->Object().SetActive(false);
    cancel->isCancelButton = true;
    ok->keyFocusFirst = true;

    DialogMsgBox* dialog = root->AddComponent<DialogMsgBox>();
    dialog->controller = controller;
    dialog->pairedButtonOffset = BUTTON_OFFSET;
    Utils::Find(*root, DialogMsgBox::BUTTON_OK_TEXT)->GetComponent<engine::Label>()->text = "OK";
    // Cancel is already inactive here, so this lookup depends on Utils::Find reaching inactive
    // objects too.
    Utils::Find(*root, DialogMsgBox::BUTTON_CANCEL_TEXT)->GetComponent<engine::Label>()->text =
        "CANCEL";

    // Handles, not pointers: a listener must not outlive the dialog it calls.
    engine::Ref<DialogMsgBox> handle(dialog);
    // The handle is captured by value and tested at each click, so a click after the dialog is
    // gone does nothing.
    ok->onClick.AddListener([handle] {
        if (handle) handle->OnClick_OK();
    });
    cancel->onClick.AddListener([handle] {
        if (handle) handle->OnClick_Cancel();
    });
    link->onClick.AddListener([handle] {
        if (handle) handle->OnClick_Hyperlink();
    });

    // Hidden last, once parts, controller and listeners are in place. The next activation is what
    // takes a request and shows it.
    root->SetActive(false);
    return dialog;
}
