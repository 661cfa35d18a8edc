// UI construction shorthands for scene builders.
#include "engine/ui/ui_builder.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_rect.h"

namespace engine {

namespace {

constexpr Color BOX_COLOR{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color CHECK_COLOR{0.2f, 0.6f, 0.25f, 1.0f};
constexpr Color TRACK_COLOR{0.55f, 0.55f, 0.6f, 1.0f};
constexpr Color FILL_COLOR{0.25f, 0.6f, 0.95f, 1.0f};

// A null parent makes a root object in the current engine; otherwise the object joins the engine
// its parent belongs to.
SceneObject* NewObject(SceneObject* parent, const std::string& name) {
    Engine& engine = parent ? parent->GetEngine() : Engine::Current();
    return engine.CreateObject(name, parent);
}

UiRect* NewRect(SceneObject* parent, const std::string& name, const UiLayout& layout) {
    UiRect* rect = NewObject(parent, name)->AddComponent<UiRect>();
    UiBuilder::Apply(*rect, layout);
    return rect;
}

// The height a control is drawn at; stretched layouts have no fixed one.
float ControlHeight(const UiLayout& layout, float fallback) {
    // With equal vertical anchors sizeDelta.y is the height itself. With split anchors it is only
    // added to the stretched span, so it says nothing about the height and the fallback is used.
    const bool fixed = layout.anchorMin.y == layout.anchorMax.y && layout.sizeDelta.y > 0.0f;
    return fixed ? layout.sizeDelta.y : fallback;
}

}  // namespace

UiLayout UiLayout::At(Vec2 position, Vec2 size, Vec2 anchor) {
    return At(position, size, anchor, anchor);
}

UiLayout UiLayout::At(Vec2 position, Vec2 size, Vec2 anchor, Vec2 pivot) {
    return {anchor, anchor, pivot, position, size};
}

UiLayout UiLayout::Fill(float left, float bottom, float right, float top) {
    // The pivot is the centre, so unequal margins shift the rectangle by half their difference
    // while the size shrinks by their sum. In a parent 200 wide, left 10 and right 30 give an
    // offset of -10 and a size of -40: 160 wide, from 10 to 170.
    return {Vec2(0.0f), Vec2(1.0f), Vec2(0.5f), Vec2((left - right) * 0.5f, (bottom - top) * 0.5f),
            Vec2(-(left + right), -(bottom + top))};
}

UiLayout UiLayout::Between(Vec2 anchorMin, Vec2 anchorMax, Vec2 sizeDelta, Vec2 position) {
    return {anchorMin, anchorMax, Vec2(0.5f), position, sizeDelta};
}

// Overwrites all five layout fields, so nothing of an earlier layout remains. That lets the same
// call set up a new rectangle or lay out an existing one again.
void UiBuilder::Apply(UiRect& rect, const UiLayout& layout) {
    rect.anchorMin = layout.anchorMin;
    rect.anchorMax = layout.anchorMax;
    rect.pivot = layout.pivot;
    rect.anchoredPosition = layout.position;
    rect.sizeDelta = layout.sizeDelta;
}

Canvas* UiBuilder::MakeCanvas(const std::string& name, int sortOrder) {
    SceneObject* object = NewObject(nullptr, name);
    object->AddComponent<UiRect>();
    Canvas* canvas = object->AddComponent<Canvas>();
    canvas->sortOrder = sortOrder;
    return canvas;
}

UiRect* UiBuilder::MakePanel(SceneObject* parent, const std::string& name, const UiLayout& layout) {
    return NewRect(parent, name, layout);
}

Image* UiBuilder::MakeImage(SceneObject* parent, const std::string& name, const UiLayout& layout,
                            Color color, std::shared_ptr<Sprite> sprite) {
    Image* image = NewRect(parent, name, layout)->Object().AddComponent<Image>();
    image->color = color;
    image->sprite = std::move(sprite);
    return image;
}

Label* UiBuilder::MakeLabel(SceneObject* parent, const std::string& name, const UiLayout& layout,
                            const std::string& text, float fontSize, Color color,
                            TextAlignment alignment) {
    Label* label = NewRect(parent, name, layout)->Object().AddComponent<Label>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    label->alignment = alignment;
    return label;
}

Button* UiBuilder::MakeButton(SceneObject* parent, const std::string& name, const UiLayout& layout,
                              const std::string& caption, Color color,
                              std::function<void()> onClick) {
    Image* image = MakeImage(parent, name, layout, color);
    Button* button = image->Object().AddComponent<Button>();
    button->targetGraphic = image;
    if (onClick) button->onClick.AddListener(std::move(onClick));
    // The caption is half the button's height, capped at 48: a button 60 high gets 30, while a
    // stretched one counts as 96 high and gets 48.
    const float fontSize = std::min(48.0f, ControlHeight(layout, 96.0f) * 0.5f);
    MakeLabel(&image->Object(), "Text", UiLayout::Fill(), caption, fontSize);
    return button;
}

Toggle* UiBuilder::MakeToggle(SceneObject* parent, const std::string& name, const UiLayout& layout,
                              const std::string& caption, bool isOn,
                              std::function<void(bool)> onValueChanged) {
    UiRect* rect = NewRect(parent, name, layout);
    SceneObject* object = &rect->Object();
    // The box is a square as high as the control, and the check mark and caption are sized from
    // it. At 80, the check mark's 18% margins are 14.4 each, leaving a mark 51.2 across.
    const float box = ControlHeight(layout, 80.0f);
    Image* background = MakeImage(object, "Background",
                                  UiLayout::At({0.0f, 0.0f}, {box, box}, {0.0f, 0.5f}), BOX_COLOR);
    Image* check =
        MakeImage(&background->Object(), "Checkmark",
                  UiLayout::Fill(box * 0.18f, box * 0.18f, box * 0.18f, box * 0.18f), CHECK_COLOR);
    // The left margin clears the box plus a gap of 16, so beside a box of 80 the caption starts at
    // 96.
    MakeLabel(object, "Text", UiLayout::Fill(box + 16.0f, 0.0f, 0.0f, 0.0f), caption,
              std::min(44.0f, box * 0.5f), colors::BLACK, TextAlignment::MIDDLE_LEFT);
    Toggle* toggle = object->AddComponent<Toggle>();
    toggle->targetGraphic = background;
    toggle->graphic = &check->Object();
    // Has to follow the graphic assignment, since this call also shows or hides the check mark to
    // match the starting state.
    toggle->SetIsOnWithoutNotify(isOn);
    if (onValueChanged) toggle->onValueChanged.AddListener(std::move(onValueChanged));
    return toggle;
}

Slider* UiBuilder::MakeSlider(SceneObject* parent, const std::string& name, const UiLayout& layout,
                              float minValue, float maxValue, float value,
                              std::function<void(float)> onValueChanged) {
    UiRect* rect = NewRect(parent, name, layout);
    SceneObject* object = &rect->Object();
    // The handle is as wide as the control is high, and half that width is the inset at both ends
    // of its travel. On a slider 300 wide and 60 high the handle's centre runs from 30 to 270, so
    // its edges stay within 0 to 300.
    const float knob = ControlHeight(layout, 60.0f);
    const float half = knob * 0.5f;
    // Anchors at 0.3 and 0.7 keep the track to the middle 40% of the height: 24 units on a slider
    // 60 high.
    MakeImage(object, "Background", UiLayout::Between({0.0f, 0.3f}, {1.0f, 0.7f}), TRACK_COLOR);
    // The fill and the handle share the same inset, so the fill ends under the handle's centre.
    UiRect* fillArea = MakePanel(object, "Fill Area",
                                 UiLayout::Between({0.0f, 0.3f}, {1.0f, 0.7f}, {-knob, 0.0f}));
    Image* fill = MakeImage(&fillArea->Object(), "Fill", UiLayout::Fill(), FILL_COLOR);
    UiRect* slideArea =
        MakePanel(object, "Handle Slide Area", UiLayout::Fill(half, 0.0f, half, 0.0f));
    Image* handle =
        MakeImage(&slideArea->Object(), "Handle",
                  UiLayout::Between({0.0f, 0.0f}, {0.0f, 1.0f}, {knob, 0.0f}), BOX_COLOR);
    Slider* slider = object->AddComponent<Slider>();
    slider->fillRect = fill->Rect();
    slider->handleRect = handle->Rect();
    slider->targetGraphic = handle;
    // The range comes before the value, because the value is clamped to the range in force: with
    // the default 0 to 1, a starting value of 5 would become 1. The caller's listener is added
    // last, so it hears nothing of this setup.
    slider->SetMaxValue(maxValue);
    slider->SetMinValue(minValue);
    slider->SetValueWithoutNotify(value);
    if (onValueChanged) slider->onValueChanged.AddListener(std::move(onValueChanged));
    return slider;
}

ScrollView* UiBuilder::MakeScrollView(SceneObject* parent, const std::string& name,
                                      const UiLayout& layout, float contentHeight, Color background,
                                      const std::string& contentName) {
    Image* image = MakeImage(parent, name, layout, background);
    SceneObject* object = &image->Object();
    object->AddComponent<RectMask>();
    UiRect* content = MakePanel(object, contentName,
                                UiLayout::At({0.0f, 0.0f}, {0.0f, contentHeight}, {0.5f, 1.0f}));
    // At() gives both anchors the same point, so they are spread here to the parent's full top
    // edge. The width of 0 then means exactly as wide as the view, and the pivot stays at the top
    // centre, so the content's height extends downwards.
    content->anchorMin = {0.0f, 1.0f};
    content->anchorMax = {1.0f, 1.0f};
    ScrollView* view = object->AddComponent<ScrollView>();
    view->content = content;
    return view;
}

Image* UiBuilder::MakeBlocker(SceneObject* parent, const std::string& name, Color color) {
    // The image fills its parent and no more, so it covers the screen only under a parent that
    // does.
    Image* image = MakeImage(parent, name, UiLayout::Fill(), color);
    image->raycastTarget = true;
    return image;
}

PointerHandlers* UiBuilder::MakeTouchArea(SceneObject* parent, const std::string& name,
                                          const UiLayout& layout) {
    return NewRect(parent, name, layout)->Object().AddComponent<PointerHandlers>();
}

}  // namespace engine
