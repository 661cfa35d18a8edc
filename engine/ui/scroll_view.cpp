// Scroll view motion: the drag follows the finger (with a rubber band past the edges), the
// release coasts with decaying speed, and an elastic view springs back inside the content.
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/clone_map.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/ui/rect_mask.h"

namespace engine {

namespace {

// Critically damped spring toward `target` taking about `smoothTime` seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Keeps the division below finite when elasticity is 0.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = 0.0f;
    }
    return output;
}

// How far content pulled `overStretch` past an edge actually moves: less and less.
float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    // The result nears viewSize but does not pass it. A pull of 100 on a view of 500 gives 1 - 1 /
    // 1.11 = 0.099, so the content moves about 49.5.
    const float pulled = 1.0f - 1.0f / (std::fabs(overStretch) * 0.55f / viewSize + 1.0f);
    return pulled * viewSize * (overStretch < 0.0f ? -1.0f : 1.0f);
}

// Gaps up to this size count as none, so rounding errors do not wake the spring.
constexpr float EDGE_TOLERANCE = 0.001f;
constexpr float MIN_SPEED = 1.0f;
constexpr float SNAP_DISTANCE = 0.5f;

}  // namespace

void ScrollView::OnCreate() {
    EnsureUiRect(Object());
    // Needs the UiRect ensured above, since Viewport falls back to it. A mask already on the
    // viewport is kept and not doubled.
    if (UiRect* view = Viewport(); view && !view->GetComponent<RectMask>()) {
        view->Object().AddComponent<RectMask>();
    }
}

void ScrollView::OnActivate() {
    velocity_ = Vec2(0.0f);
    dragging_ = false;
    UpdateBounds();
    // Takes the present state as the baseline, so activation alone is not reported as a change by
    // the next OnFrame.
    RememberState();
}

void ScrollView::OnDeactivate() {
    velocity_ = Vec2(0.0f);
    dragging_ = false;
}

void ScrollView::RemapReferences(const CloneMap& map) {
    content = map.Map(content.Get());
    viewport = map.Map(viewport.Get());
}

UiRect* ScrollView::Viewport() const {
    if (UiRect* view = viewport.Get()) return view;
    return GetComponent<UiRect>();
}

void ScrollView::UpdateBounds() {
    UiRect* view = Viewport();
    UiRect* scrolled = content.Get();
    if (!view || !scrolled) return;
    // A view scaled to nothing (a dialog popping in from scale 0) keeps its last bounds.
    const Mat4 viewToWorld = view->GetTransform().LocalToWorldMatrix();
    // This is the determinant of the matrix's x/y part; near zero, the inverse taken below would
    // not be usable.
    if (std::fabs(viewToWorld[0][0] * viewToWorld[1][1] - viewToWorld[1][0] * viewToWorld[0][1]) <
        1e-12f) {
        return;
    }
    viewBounds_ = view->LocalRect();

    Vec3 corners[4];
    scrolled->GetLocalCorners(corners);
    // Brings the content's corners into the view's own space, so both bounds can be compared
    // directly even when the content is scaled or rotated; the loop then takes the box around
    // them.
    const Mat4 toView = glm::inverse(viewToWorld) * scrolled->GetTransform().LocalToWorldMatrix();
    Rect2D bounds;
    for (int i = 0; i < 4; ++i) {
        const Vec2 p(toView * Vec4(corners[i], 1.0f));
        bounds.min = i == 0 ? p : glm::min(bounds.min, p);
        bounds.max = i == 0 ? p : glm::max(bounds.max, p);
    }
    // Content smaller than the view counts as view-sized, placed by the content's pivot.
    Vec2 size = bounds.Size();
    Vec2 centre = bounds.Center();
    const Vec2 excess = viewBounds_.Size() - size;
    for (int axis = 0; axis < 2; ++axis) {
        if (excess[axis] > 0.0f) {
            // Moves the centre so the padding falls on the side away from the pivot. Content 200
            // high in a view of 500 with pivot y 1 has an excess of 300: the centre drops by 150
            // and the top edge stays in place.
            centre[axis] -= excess[axis] * (scrolled->pivot[axis] - 0.5f);
            size[axis] = viewBounds_.Size()[axis];
        }
    }
    contentBounds_ = {centre - size * 0.5f, centre + size * 0.5f};
}

Vec2 ScrollView::CalculateOffset(Vec2 delta) const {
    Vec2 offset(0.0f);
    if (movementType == MovementType::UNRESTRICTED) return offset;
    for (int axis = 0; axis < 2; ++axis) {
        if (!AxisOn(axis)) continue;
        const float min = contentBounds_.min[axis] + delta[axis];
        const float max = contentBounds_.max[axis] + delta[axis];
        const float maxOffset = viewBounds_.max[axis] - max;
        const float minOffset = viewBounds_.min[axis] - min;
        // A positive maxOffset is a gap at the top or right, a negative minOffset one at the
        // bottom or left. With the view at 0..500 and content at -600..450, the offset is 50,
        // which closes the gap at the top.
        if (maxOffset > EDGE_TOLERANCE) {
            offset[axis] = maxOffset;
        } else if (minOffset < -EDGE_TOLERANCE) {
            offset[axis] = minOffset;
        }
    }
    return offset;
}

void ScrollView::SetContentPosition(Vec2 position) {
    UiRect* scrolled = content.Get();
    if (!scrolled) return;
    Vec2 next = scrolled->anchoredPosition;
    for (int axis = 0; axis < 2; ++axis) {
        // An axis with scrolling off keeps the position it has.
        if (AxisOn(axis)) next[axis] = position[axis];
    }
    if (next == scrolled->anchoredPosition) return;
    scrolled->anchoredPosition = next;
    // Later offset and change checks in the same frame read contentBounds_, so it has to match the
    // new position.
    UpdateBounds();
}

void ScrollView::RememberState() {
    if (UiRect* scrolled = content.Get()) prevPosition_ = scrolled->anchoredPosition;
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
}

void ScrollView::OnFrame() {
    UiRect* scrolled = content.Get();
    if (!scrolled) return;
    // Picks up content or view changes made by other code since the last frame, before the offset
    // is taken from them.
    UpdateBounds();
    const float dt = Time::unscaledDeltaTime;
    Vec2 offset = CalculateOffset(Vec2(0.0f));
    // During a drag OnUiDrag places the content, so spring and coasting stay out of it.
    if (!dragging_ && dt > 0.0f && (offset != Vec2(0.0f) || velocity_ != Vec2(0.0f))) {
        Vec2 position = scrolled->anchoredPosition;
        for (int axis = 0; axis < 2; ++axis) {
            if (!AxisOn(axis)) {
                velocity_[axis] = 0.0f;
            } else if (movementType == MovementType::ELASTIC && offset[axis] != 0.0f) {
                float speed = velocity_[axis];
                if (std::fabs(offset[axis]) < SNAP_DISTANCE && std::fabs(speed) < MIN_SPEED) {
                    // The spring's last fraction of a unit would take many frames: finish it.
                    position[axis] += offset[axis];
                    speed = 0.0f;
                } else {
                    // The target is the position at which the content's edge meets the view's;
                    // speed is passed by reference and carries the spring's motion to the next
                    // frame.
                    position[axis] = SmoothDamp(position[axis], position[axis] + offset[axis],
                                                speed, elasticity, dt);
                }
                velocity_[axis] = std::fabs(speed) < MIN_SPEED ? 0.0f : speed;
            } else if (inertia) {
                // Raising the rate to dt makes the decay independent of the frame rate: at 0.135,
                // two steps of half a second leave 0.367 * 0.367, again 0.135 of the speed.
                velocity_[axis] *= std::pow(decelerationRate, dt);
                if (std::fabs(velocity_[axis]) < MIN_SPEED) velocity_[axis] = 0.0f;
                position[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0.0f;
            }
        }
        if (movementType == MovementType::CLAMPED) {
            // contentBounds_ still describes the old place, so the planned shift is passed as the
            // delta and the excess is taken back before the content moves.
            position += CalculateOffset(position - scrolled->anchoredPosition);
        }
        SetContentPosition(position);
    }
    if (dragging_ && inertia && dt > 0.0f) {
        // Has to run before RememberState below overwrites prevPosition_.
        const Vec2 measured = (scrolled->anchoredPosition - prevPosition_) / dt;
        // Blends the measured speed in gradually, about a sixth per frame at 60 frames per second.
        // One jerky frame does not decide the coasting speed, and a finger resting before release
        // lets it fade.
        velocity_ = glm::mix(velocity_, measured, std::min(dt * 10.0f, 1.0f));
    }
    if (viewBounds_ != prevViewBounds_ || contentBounds_ != prevContentBounds_ ||
        scrolled->anchoredPosition != prevPosition_) {
        // Bounds as they were before the listeners ran: content they grow is reported
        // (and looked at again) next frame.
        const Vec2 normalized = NormalizedPosition();
        const Rect2D view = viewBounds_, bounds = contentBounds_;
        onValueChanged.Invoke(normalized);
        viewBounds_ = view;
        contentBounds_ = bounds;
        RememberState();
    }
}

Vec2 ScrollView::NormalizedPosition() {
    UpdateBounds();
    Vec2 result(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        const float contentSize = contentBounds_.Size()[axis];
        const float viewSize = viewBounds_.Size()[axis];
        if (contentSize <= viewSize) {
            // UpdateBounds has padded smaller content to the view's size, so there is no range to
            // divide by and only the ends 0 and 1 are reported.
            result[axis] = viewBounds_.min[axis] > contentBounds_.min[axis] ? 1.0f : 0.0f;
        } else {
            // Content 1000 high in a view of 400, reaching 150 below the view's bottom, gives 150
            // / 600 = 0.25. Not clamped: content pulled past an edge can read below 0 or above 1.
            result[axis] =
                (viewBounds_.min[axis] - contentBounds_.min[axis]) / (contentSize - viewSize);
        }
    }
    return result;
}

void ScrollView::SetNormalizedAxis(float value, int axis) {
    UiRect* scrolled = content.Get();
    if (!scrolled || std::isnan(value)) return;
    UpdateBounds();
    const float hidden = contentBounds_.Size()[axis] - viewBounds_.Size()[axis];
    const float contentMin = viewBounds_.min[axis] - value * hidden;
    // Moves the position by the distance between the wanted and the present lower edge. For value
    // 0.25 with 600 hidden and the view's edge at 0, the content's edge belongs at -150; if it is
    // at -300, the position grows by 150.
    const float next = scrolled->anchoredPosition[axis] + contentMin - contentBounds_.min[axis];
    if (std::fabs(scrolled->anchoredPosition[axis] - next) > 0.01f) {
        // Written directly and not through SetContentPosition, so code can also place an axis
        // whose scrolling is off.
        scrolled->anchoredPosition[axis] = next;
        velocity_[axis] = 0.0f;
        UpdateBounds();
    }
}

void ScrollView::SetNormalizedPosition(Vec2 position) {
    SetNormalizedAxis(position.x, 0);
    SetNormalizedAxis(position.y, 1);
}

void ScrollView::SetVerticalNormalizedPosition(float y) { SetNormalizedAxis(y, 1); }

// A touch stops coasting content at once, before it is known whether a drag follows.
void ScrollView::OnUiPotentialDrag(const UiPointer&) { velocity_ = Vec2(0.0f); }

void ScrollView::OnUiBeginDrag(const UiPointer& pointer) {
    UiRect* view = Viewport();
    UiRect* scrolled = content.Get();
    // A pointer that cannot be mapped into the view returns before dragging_ is set.
    if (!view || !scrolled || !view->ScreenToLocalPoint(pointer.position, pointerStartLocal_))
        return;
    UpdateBounds();
    contentStartPosition_ = scrolled->anchoredPosition;
    dragging_ = true;
}

void ScrollView::OnUiDrag(const UiPointer& pointer) {
    UiRect* view = Viewport();
    UiRect* scrolled = content.Get();
    Vec2 local;
    if (!dragging_ || !view || !scrolled || !view->ScreenToLocalPoint(pointer.position, local))
        return;
    UpdateBounds();
    // Measured from the start of the drag and not summed from single moves, so errors do not build
    // up and the rubber band relaxes as the finger returns.
    Vec2 position = contentStartPosition_ + (local - pointerStartLocal_);
    const Vec2 offset = CalculateOffset(position - scrolled->anchoredPosition);
    // Puts the content exactly at the edge; the elastic case then lets part of the pull back in.
    // Pulled 100 too far in a view of 500, offset is -100, and subtracting RubberDelta's -49.5
    // leaves the content 49.5 past the edge.
    position += offset;
    if (movementType == MovementType::ELASTIC) {
        for (int axis = 0; axis < 2; ++axis) {
            if (offset[axis] != 0.0f)
                position[axis] -= RubberDelta(offset[axis], viewBounds_.Size()[axis]);
        }
    }
    SetContentPosition(position);
}

// velocity_ is kept, and the next OnFrame coasts or springs back from it.
void ScrollView::OnUiEndDrag(const UiPointer&) { dragging_ = false; }

}  // namespace engine
