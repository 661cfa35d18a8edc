// Sends pointer events to the UI: the top-most target under the pointer takes them, and what
// lies beneath is blocked. One per scene; a Canvas makes sure its scene has one.
//
// Targets: objects under an active canvas with an enabled raycast-target graphic (Image,
// or Label with raycastTarget) or an interactable control (Button, Toggle, Slider,
// ScrollView, PointerHandlers). Canvases with a higher sortOrder come first; within a canvas
// the last drawn wins (later siblings and children lie on top). Inactive objects never count,
// nor the parts of a target clipped away by a RectMask.
//
// From the hit, the press (down, up, click) goes to the nearest object above it (itself
// included) that takes presses, and drags to the nearest that takes drags. Drags and the
// release go to the objects chosen at the pointer down, wherever the pointer moves; a click
// needs the release over the same press object. A drag on the press object itself (a slider,
// a touch area) begins with the first move. A drag that goes to another object than the press
// (a scroll view or touch area under a button) begins only after dragThresholdPixels and takes
// the press away: the button receives its pointer up at once and no click.
//
// A pointer down not over the UI goes, with its drags and release, to the fallback handler
// (world-space touches) and OnPointer returns false so later systems see it too.
#pragma once

#include <functional>
#include <map>

#include "engine/core/object_ref.h"
#include "engine/core/pointer_event.h"
#include "engine/core/scene.h"

namespace engine {

class UiPointerRouter : public SceneSystem {
public:
    float dragThresholdPixels = 10.0f;

    // The router of the running engine's active scene (made when missing).
    static UiPointerRouter& Current();

    bool OnPointer(const PointerEvent& event) override;
    // Keeps the layout of every canvas in step once per frame.
    void OnFrame() override;

    // The control last pressed (the nearest interactable Button, Toggle or Slider above the
    // pointer at the last pointer down); none after a press elsewhere.
    SceneObject* SelectedObject() const { return selected_.Get(); }
    void SetSelectedObject(SceneObject* object) { selected_ = object; }
    // True when the last pointer event went to the UI (over it, or part of a press that began
    // over it).
    bool IsPointerOverUi() const { return lastOverUi_; }
    bool IsPointerOverUi(Vec2 screenPoint) const;
    // The top-most target under a screen point, or nullptr.
    SceneObject* Raycast(Vec2 screenPoint) const;

    void SetFallbackHandler(std::function<void(const PointerEvent&)> handler) {
        fallback_ = std::move(handler);
    }

private:
    struct Press {
        ObjectRef pressObject;
        ObjectRef dragObject;
        Vec2 pressPosition{0.0f, 0.0f};
        Vec2 lastPosition{0.0f, 0.0f};
        bool toFallback = false;
        bool dragging = false;
    };

    bool Down(const PointerEvent& event);
    bool Drag(const PointerEvent& event, Press& press);
    bool Up(const PointerEvent& event, Press& press);
    bool ToFallback(const PointerEvent& event);

    std::map<int, Press> presses_;
    ObjectRef selected_;
    bool lastOverUi_ = false;
    std::function<void(const PointerEvent&)> fallback_;
};

}  // namespace engine
