// Shorthands for scene builders: each call makes one named UI object (with its usual
// children) under a parent and returns its main component (->Object() gives the object).
//
//   Canvas* canvas = UiBuilder::MakeCanvas();
//   SceneObject* root = &canvas->Object();
//   UiBuilder::MakeImage(root, "Background", UiLayout::Fill(), {0.1f, 0.1f, 0.2f, 1});
//   UiBuilder::MakeButton(root, "ButtonBack", UiLayout::At({90, -90}, {140, 140}, {0, 1}),
//                         "<", {1, 1, 1, 1}, [] { ... });
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/ui/label.h"

namespace engine {

class Button;
class Canvas;
class Image;
class PointerHandlers;
class SceneObject;
class ScrollView;
class Slider;
struct Sprite;
class Toggle;
class UiRect;

// Anchors, pivot, offset and size of a new UI object.
struct UiLayout {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0.0f, 0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};

    // A fixed-size rectangle whose pivot sits `position` away from one anchor point of the
    // parent (0..1 from its bottom-left; the pivot defaults to the same fractions, so
    // At({20, -20}, size, {0, 1}) hangs from the top-left corner, 20 units in).
    static UiLayout At(Vec2 position, Vec2 size, Vec2 anchor = {0.5f, 0.5f});
    static UiLayout At(Vec2 position, Vec2 size, Vec2 anchor, Vec2 pivot);
    // Covers the parent, less the margins (left, bottom, right, top).
    static UiLayout Fill(float left = 0.0f, float bottom = 0.0f, float right = 0.0f,
                         float top = 0.0f);
    // Stretched between two anchor points of the parent, less the margins.
    static UiLayout Between(Vec2 anchorMin, Vec2 anchorMax, Vec2 sizeDelta = {0.0f, 0.0f},
                            Vec2 position = {0.0f, 0.0f});
};

struct UiBuilder {
    static void Apply(UiRect& rect, const UiLayout& layout);

    // A root object with a Canvas (and its router in the active scene).
    static Canvas* MakeCanvas(const std::string& name = "Canvas", int sortOrder = 0);
    // A plain rectangle for grouping; draws nothing.
    static UiRect* MakePanel(SceneObject* parent, const std::string& name,
                             const UiLayout& layout = UiLayout::Fill());
    static Image* MakeImage(SceneObject* parent, const std::string& name, const UiLayout& layout,
                            Color color = colors::WHITE, std::shared_ptr<Sprite> sprite = nullptr);
    static Label* MakeLabel(SceneObject* parent, const std::string& name, const UiLayout& layout,
                            const std::string& text, float fontSize = 48.0f,
                            Color color = colors::BLACK,
                            TextAlignment alignment = TextAlignment::MIDDLE_CENTER);
    // A button with an image and a caption child "Text" covering it.
    static Button* MakeButton(SceneObject* parent, const std::string& name, const UiLayout& layout,
                              const std::string& caption, Color color = colors::WHITE,
                              std::function<void()> onClick = {});
    // A toggle: a box "Background" with a check mark "Background/Checkmark" (its graphic) at
    // the left, and a caption "Text" to its right.
    static Toggle* MakeToggle(SceneObject* parent, const std::string& name, const UiLayout& layout,
                              const std::string& caption, bool isOn = true,
                              std::function<void(bool)> onValueChanged = {});
    // A horizontal slider: "Background", "Fill Area/Fill" and "Handle Slide Area/Handle".
    static Slider* MakeSlider(SceneObject* parent, const std::string& name, const UiLayout& layout,
                              float minValue = 0.0f, float maxValue = 1.0f, float value = 0.0f,
                              std::function<void(float)> onValueChanged = {});
    // A vertical scroll view that is its own viewport (clipped, with a background image that
    // catches drags), with a content child `contentName` as wide as the view, anchored at
    // the top and `contentHeight` tall.
    static ScrollView* MakeScrollView(SceneObject* parent, const std::string& name,
                                      const UiLayout& layout, float contentHeight,
                                      Color background = colors::CLEAR,
                                      const std::string& contentName = "Content");
    // A full-screen image that swallows every pointer (a modal backdrop or input blocker).
    static Image* MakeBlocker(SceneObject* parent, const std::string& name = "CanvasFullBlocker",
                              Color color = colors::CLEAR);
    // An invisible area that catches pointers and calls the returned handlers.
    static PointerHandlers* MakeTouchArea(SceneObject* parent, const std::string& name,
                                          const UiLayout& layout);
};

}  // namespace engine
