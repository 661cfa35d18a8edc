// A value between a minimum and a maximum, set by dragging along the slider. The fill
// rectangle's anchors and the handle's anchors follow the value; the pointer's place along
// the handle's parent (the slide area) sets it.
#pragma once

#include "engine/core/object_ref.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class UiRect;

class Slider : public ComponentOf<Slider, Selectable> {
public:
    enum class Direction { LEFT_TO_RIGHT, RIGHT_TO_LEFT, BOTTOM_TO_TOP, TOP_TO_BOTTOM };

    Direction direction = Direction::LEFT_TO_RIGHT;
    Ref<UiRect> fillRect;
    Ref<UiRect> handleRect;
    // Runs once per change of the value, with the new value.
    UiEvent<float> onValueChanged;
    // Runs when a pointer that went down on the slider is lifted.
    UiEvent<> onPointerUp;

    void OnCreate() override;
    void RemapReferences(const CloneMap& map) override;

    float MinValue() const { return minValue_; }
    float MaxValue() const { return maxValue_; }
    bool WholeNumbers() const { return wholeNumbers_; }
    // Changing the range or rounding re-clamps the value (and reports a change).
    void SetMinValue(float value);
    void SetMaxValue(float value);
    void SetWholeNumbers(bool whole);

    float Value() const { return value_; }
    // Clamped to the range and rounded when whole numbers; listeners run only on a change.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // 0..1 along the range (0 when the range is empty).
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);

    bool TakesDrag() const override { return interactable; }
    void OnUiPointerDown(const UiPointer& pointer) override;
    void OnUiPointerUp(const UiPointer& pointer) override;
    void OnUiDrag(const UiPointer& pointer) override;

private:
    void Set(float value, bool notify);
    float ClampValue(float value) const;
    void UpdateVisuals();
    void SetFromPointer(Vec2 screenPosition);
    UiRect* SlideArea() const;
    int Axis() const;
    bool Reversed() const;

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
    // Where on the handle the pointer went down, so the handle does not jump under it.
    Vec2 handleOffset_{0.0f, 0.0f};
};

}  // namespace engine
