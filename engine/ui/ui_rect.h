// Layout rectangle of a UI object: anchors in the parent's rectangle, pivot, offset and size.
// The rectangle drives the object's Transform (local x, y): world positions of UI objects are
// screen pixels. Layout runs when the rectangle is created, on every query below (for its chain
// of parents), and for all canvases once per frame and before each pointer event; so a
// Transform read straight after changing anchoredPosition is stale until one of those. Code
// that moves the Transform itself (an animation) moves the rectangle too: at the next layout
// the new local position is taken back into anchoredPosition.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Canvas;
class SceneObject;

// An axis-aligned rectangle by its corners.
struct Rect2D {
    Vec2 min{0.0f, 0.0f};
    Vec2 max{0.0f, 0.0f};

    Vec2 Size() const { return max - min; }
    Vec2 Center() const { return (min + max) * 0.5f; }
    bool Contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    // Empty (min > max on an axis) when they do not overlap.
    Rect2D Intersect(const Rect2D& other) const;
    bool IsEmpty() const { return max.x < min.x || max.y < min.y; }
    friend bool operator==(const Rect2D&, const Rect2D&) = default;
};

class UiRect : public ComponentOf<UiRect> {
public:
    // Anchors and pivot are fractions of the parent's rectangle (0 = left/bottom, 1 = right/top).
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    // Offset of the pivot from the anchor point (the anchors' rectangle at the pivot's
    // fraction), in the parent's units (canvas units under a canvas).
    Vec2 anchoredPosition{0.0f, 0.0f};
    // Size minus the anchors' share of the parent's size: with anchorMin == anchorMax it is
    // the size itself; with stretched anchors it is the margin to add.
    Vec2 sizeDelta{100.0f, 100.0f};

    void OnCreate() override;

    // Width and height in the object's own units (canvas units when unscaled).
    Vec2 Size() const;
    // The rectangle in the object's own space, relative to its pivot.
    Rect2D LocalRect() const;
    // Sets sizeDelta so that Size() becomes `size` with the current anchors.
    void SetSize(Vec2 size);

    // Corners in the order bottom-left, top-left, top-right, bottom-right.
    void GetLocalCorners(Vec3 out[4]) const;
    // World corners: screen pixels (origin bottom-left, y up, z 0) under a screen-space canvas.
    void GetWorldCorners(Vec3 out[4]) const;
    // Axis-aligned bounds of the world corners.
    Rect2D WorldBounds() const;

    // The screen point projected into the rectangle's own space (relative to the pivot, as
    // LocalRect()); false when the rectangle is scaled to nothing.
    bool ScreenToLocalPoint(Vec2 screenPoint, Vec2& local) const;
    Vec2 LocalToScreenPoint(Vec2 local) const;
    bool Contains(Vec2 screenPoint) const;

    // The canvas at the top of this rectangle's chain of UI parents, if any.
    Canvas* GetCanvas() const;
    // The UiRect of the parent object, if it has one.
    UiRect* ParentRect() const;

    // Brings this rectangle and everything below it in step with their parents.
    void UpdateLayout();

private:
    friend class Canvas;

    // Every query first lays out the chain from the top UI parent down to this rectangle.
    void EnsureLayout() const;
    void SyncWithParent(const UiRect* parent);
    void SyncAsTop();

    Vec2 size_{100.0f, 100.0f};
    Vec2 writtenLocal_{0.0f, 0.0f};
    Vec2 writtenAnchored_{0.0f, 0.0f};
    bool synced_ = false;
};

// The object's UiRect, added when it has none.
UiRect& EnsureUiRect(SceneObject& object);

}  // namespace engine
