// Layout of UI rectangles. A rectangle is laid out from the top of its chain of UI parents
// (normally a canvas) down, so a query on one rectangle sees its parents' current sizes.
#include "engine/ui/ui_rect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"

namespace engine {

// Works out where UI rectangles lie and converts between their own space and the screen. A sync
// takes the parent's size, the anchors and sizeDelta, keeps the result in size_ and writes the
// pivot's place into the Transform; the size and point queries read these two. EnsureLayout() runs
// the syncs down the chain of parents before such a query, and UpdateLayout() goes on through the
// descendants. A parent must be synced before its children, since they read its size_.
Rect2D Rect2D::Intersect(const Rect2D& other) const {
    return {glm::max(min, other.min), glm::min(max, other.max)};
}

UiRect& EnsureUiRect(SceneObject& object) {
    if (UiRect* rect = object.GetComponent<UiRect>()) return *rect;
    return *object.AddComponent<UiRect>();
}

void UiRect::OnCreate() { EnsureLayout(); }

UiRect* UiRect::ParentRect() const {
    if (!HasObject()) return nullptr;
    Transform* parent = GetTransform().Parent();
    return parent ? parent->Object().GetComponent<UiRect>() : nullptr;
}

Canvas* UiRect::GetCanvas() const {
    for (const UiRect* rect = this; rect; rect = rect->ParentRect()) {
        if (Canvas* canvas = rect->GetComponent<Canvas>()) return canvas;
    }
    return nullptr;
}

void UiRect::EnsureLayout() const {
    if (!HasObject()) return;
    // The chain is as long as the UI tree is deep; layout writes are cheap and idempotent.
    std::vector<UiRect*> chain;
    for (UiRect* rect = const_cast<UiRect*>(this); rect; rect = rect->ParentRect()) {
        chain.push_back(rect);
    }
    UiRect* top = chain.back();
    if (Canvas* canvas = top->GetComponent<Canvas>()) {
        canvas->SyncRoot();
    } else {
        top->SyncAsTop();
    }
    // Runs from the rectangle below the top down to this one. For a chain of three, i takes 1 and
    // then 0; for a chain of one the test fails at once and no sync with a parent is made.
    for (std::size_t i = chain.size() - 1; i-- > 0;) chain[i]->SyncWithParent(chain[i + 1]);
}

void UiRect::SyncAsTop() { size_ = sizeDelta; }

void UiRect::SyncWithParent(const UiRect* parent) {
    // In an 800 x 600 parent with its pivot in the middle, anchors (0, 0) to (1, 0), pivot (0.5,
    // 0), sizeDelta (-40, 50) and anchoredPosition (0, 10) give size (760, 50), parentMin (-400,
    // -300), anchorPoint (0, -300) and a target of (0, -290).
    size_ = parent->size_ * (anchorMax - anchorMin) + sizeDelta;
    const Vec2 parentMin = -parent->pivot * parent->size_;
    const Vec2 anchorPoint = parentMin + parent->size_ * glm::mix(anchorMin, anchorMax, pivot);

    Transform& transform = GetTransform();
    const Vec3 local = transform.LocalPosition();
    const Vec2 current(local.x, local.y);
    // Code moved the Transform (and left anchoredPosition alone): the rectangle follows it.
    if (synced_ && anchoredPosition == writtenAnchored_ && current != writtenLocal_) {
        // Reached only when anchoredPosition was left alone; if code changed both,
        // anchoredPosition wins and is written below. Noting the current position as written keeps
        // the next sync from taking it for a new move.
        anchoredPosition = current - anchorPoint;
        writtenAnchored_ = anchoredPosition;
        writtenLocal_ = current;
        return;
    }
    const Vec2 target = anchorPoint + anchoredPosition;
    if (target != current) transform.SetLocalPosition(Vec3(target, local.z));
    writtenLocal_ = target;
    writtenAnchored_ = anchoredPosition;
    synced_ = true;
}

void UiRect::UpdateLayout() {
    EnsureLayout();
    struct Walker {
        static void Children(UiRect& rect) {
            for (Transform* child : rect.GetTransform().Children()) {
                // An object without a UiRect ends the walk on its branch, matching ParentRect(),
                // which does not look past such an object either.
                if (UiRect* childRect = child->Object().GetComponent<UiRect>()) {
                    childRect->SyncWithParent(&rect);
                    Children(*childRect);
                }
            }
        }
    };
    Walker::Children(*this);
}

Vec2 UiRect::Size() const {
    EnsureLayout();
    return size_;
}

Rect2D UiRect::LocalRect() const {
    EnsureLayout();
    const Vec2 min = -pivot * size_;
    return {min, min + size_};
}

void UiRect::SetSize(Vec2 size) {
    // The parent's size_ must be current before sizeDelta is derived from it: for width 760 in an
    // 800 wide parent with anchors 0 to 1, sizeDelta becomes 760 - 800 = -40.
    EnsureLayout();
    const UiRect* parent = ParentRect();
    const Vec2 parentSize = parent ? parent->size_ : Vec2(0.0f);
    sizeDelta = size - parentSize * (anchorMax - anchorMin);
    EnsureLayout();
}

void UiRect::GetLocalCorners(Vec3 out[4]) const {
    const Rect2D r = LocalRect();
    out[0] = Vec3(r.min.x, r.min.y, 0.0f);
    out[1] = Vec3(r.min.x, r.max.y, 0.0f);
    out[2] = Vec3(r.max.x, r.max.y, 0.0f);
    out[3] = Vec3(r.max.x, r.min.y, 0.0f);
}

void UiRect::GetWorldCorners(Vec3 out[4]) const {
    GetLocalCorners(out);
    const Mat4 toWorld = GetTransform().LocalToWorldMatrix();
    for (int i = 0; i < 4; ++i) {
        const Vec4 world = toWorld * Vec4(out[i], 1.0f);
        out[i] = Vec3(world.x, world.y, 0.0f);
    }
}

Rect2D UiRect::WorldBounds() const {
    Vec3 corners[4];
    GetWorldCorners(corners);
    Rect2D bounds{Vec2(corners[0]), Vec2(corners[0])};
    for (int i = 1; i < 4; ++i) {
        bounds.min = glm::min(bounds.min, Vec2(corners[i]));
        bounds.max = glm::max(bounds.max, Vec2(corners[i]));
    }
    return bounds;
}

bool UiRect::ScreenToLocalPoint(Vec2 screenPoint, Vec2& local) const {
    EnsureLayout();
    // The screen looks along z at the rectangle's plane: solve the x-y part of the matrix.
    const Mat4 m = GetTransform().LocalToWorldMatrix();
    // The matrix is indexed by column first. With scale 2 and position (100, 50), the screen point
    // (140, 90) gives det 4, rx and ry 40, and local (20, 20).
    const float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
    const float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return false;
    const float rx = screenPoint.x - m[3][0];
    const float ry = screenPoint.y - m[3][1];
    local = Vec2((d * rx - b * ry) / det, (a * ry - c * rx) / det);
    return true;
}

Vec2 UiRect::LocalToScreenPoint(Vec2 local) const {
    EnsureLayout();
    const Vec4 world = GetTransform().LocalToWorldMatrix() * Vec4(local, 0.0f, 1.0f);
    return Vec2(world.x, world.y);
}

bool UiRect::Contains(Vec2 screenPoint) const {
    Vec2 local;
    return ScreenToLocalPoint(screenPoint, local) && LocalRect().Contains(local);
}

}  // namespace engine
