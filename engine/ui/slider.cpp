// Slider value, its range and rounding, and the value from the pointer's place.
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/clone_map.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"

namespace engine {

// Keeps a value within a range and shows it through the anchors of the fill and handle rectangles.
// Changes from code and pointer meet in Set, which clamps, drops values that change nothing,
// updates the visuals and then notifies if asked. A pointer position becomes a 0..1 share in
// SetFromPointer and a value in SetNormalizedValue. A press on the handle stores an offset that
// the following drags subtract.
void Slider::OnCreate() {
    Selectable::OnCreate();
    value_ = ClampValue(value_);
    UpdateVisuals();
}

void Slider::RemapReferences(const CloneMap& map) {
    Selectable::RemapReferences(map);
    fillRect = map.Map(fillRect.Get());
    handleRect = map.Map(handleRect.Get());
}

void Slider::SetMinValue(float value) {
    if (std::isnan(value) || value == minValue_) return;
    minValue_ = value;
    Set(value_, true);
    // Set returns early when the value stays the same, yet its share of the range has changed: 5
    // in 0..10 shows at 0.5, but at 0.75 once the minimum is -10.
    UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
    if (std::isnan(value) || value == maxValue_) return;
    maxValue_ = value;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole) {
    if (whole == wholeNumbers_) return;
    wholeNumbers_ = whole;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetValue(float value) { Set(value, true); }

void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

float Slider::ClampValue(float value) const {
    // The limits may be given in reverse order, and std::clamp requires low not to exceed high.
    const float low = std::min(minValue_, maxValue_);
    const float high = std::max(minValue_, maxValue_);
    value = std::clamp(value, low, high);
    return wholeNumbers_ ? std::round(value) : value;
}

void Slider::Set(float value, bool notify) {
    if (std::isnan(value)) return;
    const float clamped = ClampValue(value);
    // Also ends the recursion when a listener sets the same value again.
    if (clamped == value_) return;
    value_ = clamped;
    // Comes before the listeners, so they find the fill and handle already at the new value.
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

float Slider::NormalizedValue() const {
    const float span = maxValue_ - minValue_;
    if (std::fabs(span) < 1e-9f) return 0.0f;
    // Works for a reversed range as well: value 2 with minimum 10 and maximum 0 gives -8 / -10 =
    // 0.8.
    return std::clamp((value_ - minValue_) / span, 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized) {
    if (std::isnan(normalized)) return;
    const float t = std::clamp(normalized, 0.0f, 1.0f);
    SetValue(minValue_ + (maxValue_ - minValue_) * t);
}

int Slider::Axis() const {
    return direction == Direction::LEFT_TO_RIGHT || direction == Direction::RIGHT_TO_LEFT ? 0 : 1;
}

bool Slider::Reversed() const {
    return direction == Direction::RIGHT_TO_LEFT || direction == Direction::TOP_TO_BOTTOM;
}

void Slider::UpdateVisuals() {
    const float shown = Reversed() ? 1.0f - NormalizedValue() : NormalizedValue();
    const int axis = Axis();
    if (UiRect* fill = fillRect.Get()) {
        Vec2 min(0.0f), max(1.0f);
        if (Reversed()) {
            // A reversed slider fills from the far end: a share of 0.25 gives shown = 0.75 and a
            // fill from 0.75 to 1.
            min[axis] = shown;
        } else {
            max[axis] = shown;
        }
        fill->anchorMin = min;
        fill->anchorMax = max;
    }
    if (UiRect* handle = handleRect.Get()) {
        Vec2 min(0.0f), max(1.0f);
        // Equal anchors pin the handle to one place along the axis, while across it the anchors
        // span the whole parent.
        min[axis] = max[axis] = shown;
        handle->anchorMin = min;
        handle->anchorMax = max;
    }
}

UiRect* Slider::SlideArea() const {
    if (UiRect* handle = handleRect.Get()) {
        // The parent is the area to measure in, because UpdateVisuals places the handle by anchors
        // within it.
        if (UiRect* area = handle->ParentRect()) return area;
    }
    if (UiRect* fill = fillRect.Get()) {
        if (UiRect* area = fill->ParentRect()) return area;
    }
    return GetComponent<UiRect>();
}

void Slider::SetFromPointer(Vec2 screenPosition) {
    UiRect* area = SlideArea();
    Vec2 local;
    if (!area || !area->ScreenToLocalPoint(screenPosition, local)) return;
    const Rect2D rect = area->LocalRect();
    const int axis = Axis();
    const float length = rect.Size()[axis];
    if (length <= 0.0f) return;
    // With the area starting at -100, a length of 200, the pointer at 50 and a grab offset of 10,
    // t is (50 - 10 + 100) / 200 = 0.7.
    float t = std::clamp((local[axis] - handleOffset_[axis] - rect.min[axis]) / length, 0.0f, 1.0f);
    if (Reversed()) t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::OnUiPointerDown(const UiPointer& pointer) {
    Selectable::OnUiPointerDown(pointer);
    if (!interactable) return;
    // Drops the offset of an earlier grab, so a press beside the handle puts the value right under
    // the finger.
    handleOffset_ = Vec2(0.0f);
    UiRect* handle = handleRect.Get();
    Vec2 onHandle;
    if (handle && handle->Contains(pointer.position) &&
        handle->ScreenToLocalPoint(pointer.position, onHandle)) {
        // Grabbing the handle keeps it under the finger instead of jumping to it.
        handleOffset_ = onHandle;
        // The press alone leaves the value as it is; only a drag changes it.
        return;
    }
    SetFromPointer(pointer.position);
}

void Slider::OnUiDrag(const UiPointer& pointer) {
    if (interactable) SetFromPointer(pointer.position);
}

// The release is reported even when the slider is not interactable: the listener is a bound
// pointer handler and decides for itself.
void Slider::OnUiPointerUp(const UiPointer& pointer) {
    Selectable::OnUiPointerUp(pointer);
    onPointerUp.Invoke();
}

}  // namespace engine
