// A scrolled content rectangle inside a viewport: drag to scroll, with inertia after release
// and an elastic (or hard) limit at the content's edges. Vertical by default.
//
// The content is a UiRect placed directly under the viewport (the viewport defaults to the
// scroll view's own rectangle and always clips, see RectMask); its anchoredPosition is the
// scroll position. Code may move or resize the content at any time: the view follows and
// reports it. Motion runs on unscaled time, so lists still scroll while the game is paused.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"
#include "engine/ui/pointer_receiver.h"
#include "engine/ui/ui_event.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class ScrollView : public ComponentOf<ScrollView>, public PointerReceiver {
public:
    enum class MovementType {
        UNRESTRICTED,  // no limit
        ELASTIC,       // may be pulled past an edge and springs back
        CLAMPED,       // stops at the edges
    };

    Ref<UiRect> content;
    Ref<UiRect> viewport;
    bool vertical = true;
    bool horizontal = false;
    MovementType movementType = MovementType::ELASTIC;
    // Time the spring takes to bring the content back, in seconds.
    float elasticity = 0.1f;
    bool inertia = true;
    // Share of the speed left after one second of coasting.
    float decelerationRate = 0.135f;
    // Runs at most once per frame, in a frame in which the content moved or the content or
    // view changed size, by a drag, by coasting or by code; with the normalized position.
    UiEvent<Vec2> onValueChanged;

    void OnCreate() override;
    void OnActivate() override;
    void OnFrame() override;
    void OnDeactivate() override;
    void RemapReferences(const CloneMap& map) override;

    UiRect* Viewport() const;
    // 0 when the content's bottom (left) edge is at the view's, 1 at the top (right) edge.
    Vec2 NormalizedPosition();
    void SetNormalizedPosition(Vec2 position);
    float VerticalNormalizedPosition() { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y);
    Vec2 Velocity() const { return velocity_; }
    void StopMovement() { velocity_ = Vec2(0.0f); }
    bool IsDragging() const { return dragging_; }

    bool IsPointerTarget() const override { return true; }
    bool TakesDrag() const override { return content.Get() != nullptr; }
    bool DragStartsAtOnce() const override { return false; }
    void OnUiPotentialDrag(const UiPointer& pointer) override;
    void OnUiBeginDrag(const UiPointer& pointer) override;
    void OnUiDrag(const UiPointer& pointer) override;
    void OnUiEndDrag(const UiPointer& pointer) override;

private:
    bool AxisOn(int axis) const { return axis == 0 ? horizontal : vertical; }
    void UpdateBounds();
    // How far the content would have to move back to sit inside the view after `delta`.
    Vec2 CalculateOffset(Vec2 delta) const;
    void SetContentPosition(Vec2 position);
    void SetNormalizedAxis(float value, int axis);
    void RememberState();

    Rect2D viewBounds_;
    Rect2D contentBounds_;
    Rect2D prevViewBounds_;
    Rect2D prevContentBounds_;
    Vec2 prevPosition_{0.0f, 0.0f};
    Vec2 velocity_{0.0f, 0.0f};
    Vec2 pointerStartLocal_{0.0f, 0.0f};
    Vec2 contentStartPosition_{0.0f, 0.0f};
    bool dragging_ = false;
};

}  // namespace engine
