// Canvas scaling, the registry of live canvases, the draw list and the pointer hit test.
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/debug_log.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/pointer_receiver.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_focus_navigator.h"
#include "engine/ui/ui_pointer_router.h"

namespace engine {

namespace {

// Canvases that are active and enabled, in no order. Main thread only, like all scene code.
std::vector<Canvas*>& Registry() {
    // A function-local static is built on first use, so it does not depend on the start-up order
    // of other globals.
    static std::vector<Canvas*> registry;
    return registry;
}

// Root index then sibling indices: compares as the hierarchy is walked, depth first.
std::vector<int> HierarchyKey(const SceneObject& object) {
    // Filled from the object upward, then reversed. The fourth child of the first child of the
    // third root gives {2, 0, 3}. A parent's key is a prefix of its children's keys and so sorts
    // before them.
    std::vector<int> key;
    const Transform* t = &object.GetTransform();
    for (; t->Parent(); t = t->Parent()) key.push_back(t->GetSiblingIndex());
    const std::vector<SceneObject*> roots = object.GetEngine().AllRoots();
    const auto it = std::find(roots.begin(), roots.end(), &t->Object());
    // A root that is not in the list gets the index roots.size() and sorts after the listed ones.
    key.push_back(static_cast<int>(it - roots.begin()));
    std::reverse(key.begin(), key.end());
    return key;
}

bool IsPointerTarget(const SceneObject& object) {
    for (const auto& component : object.Components()) {
        if (!component->IsActiveAndEnabled()) continue;
        // A graphic is judged by `raycastTarget` alone; only components that are not graphics are
        // asked as receivers. One willing component is enough.
        if (const auto* graphic = dynamic_cast<const Graphic*>(component.get())) {
            if (graphic->raycastTarget) return true;
        } else if (const auto* receiver = dynamic_cast<const PointerReceiver*>(component.get())) {
            if (receiver->IsPointerTarget()) return true;
        }
    }
    return false;
}

bool Clips(const SceneObject& object) {
    const RectMask* mask = object.GetComponent<RectMask>();
    // Enabled() suffices because the tree walks below enter active children only.
    return mask && mask->Enabled();
}

// Clipping rectangle handed down the tree; while `on` is false there is no clipping and `rect`
// means nothing.
struct Clip {
    bool on = false;
    Rect2D rect;

    // Returns the clip for the children: the first mask gives its own bounds, a deeper one the
    // overlap with what is already clipped. The parameter hides the member, hence `this->rect`.
    Clip Within(const UiRect& rect) const {
        const Rect2D bounds = rect.WorldBounds();
        return {true, on ? this->rect.Intersect(bounds) : bounds};
    }
};

// Appends an object's graphics before visiting its children, so the order of `items` is the
// drawing order. An object without a UiRect adds nothing itself, but its children are still
// visited.
void CollectItems(SceneObject& object, const Clip& clip,
                  const std::unordered_map<const Image*, Color>& tints,
                  std::vector<UiDrawItem>& items) {
    const UiRect* rect = object.GetComponent<UiRect>();
    if (rect) {
        Vec3 corners[4];
        // Corners are worked out at the first enabled graphic and shared by the others on the
        // object.
        bool haveCorners = false;
        for (Graphic* graphic : object.GetComponents<Graphic>()) {
            if (!graphic->Enabled()) continue;
            if (!haveCorners) {
                rect->GetWorldCorners(corners);
                haveCorners = true;
            }
            UiDrawItem item;
            item.object = &object;
            item.color = graphic->color;
            if (auto* image = dynamic_cast<const Image*>(graphic)) {
                item.kind = UiDrawItem::Kind::IMAGE;
                item.image = image;
                if (auto it = tints.find(image); it != tints.end()) item.color *= it->second;
            } else if (auto* label = dynamic_cast<const Label*>(graphic)) {
                item.kind = UiDrawItem::Kind::LABEL;
                item.label = label;
            } else {
                continue;
            }
            std::copy(corners, corners + 4, item.corners);
            // The absolute value keeps the text height positive under a mirrored, negative scale.
            item.pixelScale = std::fabs(object.GetTransform().LossyScale().y);
            item.clipped = clip.on;
            item.clip = clip.rect;
            items.push_back(item);
        }
    }
    // The object's own graphics above used `clip`; its mask takes effect only from here down.
    const Clip inner = rect && Clips(object) ? clip.Within(*rect) : clip;
    for (Transform* child : object.GetTransform().Children()) {
        if (child->Object().ActiveSelf()) CollectItems(child->Object(), inner, tints, items);
    }
}

// Walks in the same order as CollectItems and overwrites `hit` at each match, so the target drawn
// last wins.
void FindHit(SceneObject& object, Vec2 point, const Clip& clip, SceneObject*& hit) {
    // Clips only shrink on the way down, so a point outside this one cannot hit anything in the
    // subtree.
    if (clip.on && !clip.rect.Contains(point)) return;
    const UiRect* rect = object.GetComponent<UiRect>();
    // A miss here does not end the search: children may reach outside their parent's rectangle.
    if (rect && IsPointerTarget(object) && rect->Contains(point)) hit = &object;
    const Clip inner = rect && Clips(object) ? clip.Within(*rect) : clip;
    for (Transform* child : object.GetTransform().Children()) {
        if (child->Object().ActiveSelf()) FindHit(child->Object(), point, inner, hit);
    }
}

}  // namespace

// Does nothing if OnDeactivate has already removed the canvas; otherwise the registry would keep a
// dangling pointer.
Canvas::~Canvas() { std::erase(Registry(), this); }

void Canvas::OnCreate() {
    // Must come before IsNested, which finds the parent through this rectangle and answers false
    // without one.
    EnsureUiRect(Object());
    if (IsNested()) {
        DebugLog::Log("Canvas \"" + Object().Path() +
                      "\" lies inside another canvas and is drawn as part of it");
    }
    Object().GetEngine().ActiveScene().GetSystem<UiPointerRouter>();
    Object().GetEngine().ActiveScene().GetSystem<UiFocusNavigator>();
}

void Canvas::OnActivate() {
    // A second entry would make ActiveCanvases list the canvas twice.
    if (std::find(Registry().begin(), Registry().end(), this) == Registry().end()) {
        Registry().push_back(this);
    }
}

// A canvas kept across scene loads needs a router (and a key focus) in each new scene.
void Canvas::OnFrame() {
    Object().GetEngine().ActiveScene().GetSystem<UiPointerRouter>();
    Object().GetEngine().ActiveScene().GetSystem<UiFocusNavigator>();
}

void Canvas::OnDeactivate() { std::erase(Registry(), this); }

float Canvas::ScaleFactor() const {
    // At least one pixel, so that the scale never becomes zero; SyncRoot divides by it.
    const float width = static_cast<float>(std::max(Screen::width, 1));
    const float height = static_cast<float>(std::max(Screen::height, 1));
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    if (match == 0.0f) return width / referenceResolution.x;
    if (match == 1.0f) return height / referenceResolution.y;
    // Blending logarithms treats doubling and halving as equal and opposite. With a width ratio of
    // 0.5 and a height ratio of 2, a match of 0.5 gives -1 + (1 - -1) * 0.5 = 0, so a scale of 1;
    // a plain average would give 1.25.
    const float logWidth = std::log2(width / referenceResolution.x);
    const float logHeight = std::log2(height / referenceResolution.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Vec2 Canvas::Size() const {
    const UiRect* rect = Rect();
    return rect ? rect->Size() : Vec2(0.0f);
}

UiRect* Canvas::Rect() const { return GetComponent<UiRect>(); }

bool Canvas::IsNested() const {
    const UiRect* rect = Rect();
    const UiRect* parent = rect ? rect->ParentRect() : nullptr;
    return parent && parent->GetCanvas();
}

void Canvas::SyncRoot() {
    UiRect* rect = Rect();
    // A nested canvas keeps its own rectangle, since the outer canvas lays it out.
    if (!rect || IsNested()) return;
    const float scale = ScaleFactor();
    const Vec2 screen(static_cast<float>(Screen::width), static_cast<float>(Screen::height));
    rect->anchorMin = rect->anchorMax = Vec2(0.0f);
    rect->pivot = Vec2(0.5f);
    // A 540 x 960 screen at scale 0.5 gives 1080 x 1920 units. Both anchors are at one point, so
    // the size is sizeDelta itself and can be stored directly.
    rect->sizeDelta = screen / scale;
    rect->size_ = rect->sizeDelta;

    Transform& transform = GetTransform();
    const Vec3 centre(screen * 0.5f, 0.0f);
    // Each setter runs only when its value differs, so an unchanged screen leaves the transform
    // untouched.
    if (transform.Position() != centre) transform.SetPosition(centre);
    if (transform.LocalScale() != Vec3(scale)) transform.SetLocalScale(Vec3(scale));
    if (transform.LocalRotation() != IDENTITY_ROTATION)
        transform.SetLocalRotation(IDENTITY_ROTATION);
}

void Canvas::UpdateLayout() {
    if (UiRect* rect = Rect()) rect->UpdateLayout();
}

UiDrawList Canvas::CollectDrawItems() {
    UiDrawList list;
    list.canvas = this;
    list.sortOrder = sortOrder;
    // The list returned here has no items but still names its canvas and sort order.
    if (!Rect() || !Object().ActiveInHierarchy()) return list;
    // Layout must come first, because the corners are read from the laid-out rectangles.
    UpdateLayout();
    // Tints are gathered ahead of the walk because a selectable may target an image on another
    // object. If two target the same image, the later one's tint is kept.
    std::unordered_map<const Image*, Color> tints;
    for (Selectable* selectable : Object().FindComponentsInChildren<Selectable>()) {
        if (!selectable->Enabled()) continue;
        if (const Image* graphic = selectable->TargetGraphic()) {
            tints[graphic] = selectable->CurrentTint();
        }
    }
    CollectItems(Object(), Clip{}, tints, list.items);
    return list;
}

SceneObject* Canvas::HitTest(Vec2 screenPoint) {
    if (!Rect() || !IsActiveAndEnabled()) return nullptr;
    // Brings the rectangles up to date, so a hit test does not depend on the canvas having been
    // drawn first.
    UpdateLayout();
    SceneObject* hit = nullptr;
    FindHit(Object(), screenPoint, Clip{}, hit);
    return hit;
}

std::vector<Canvas*> Canvas::ActiveCanvases() {
    std::vector<std::pair<std::vector<int>, Canvas*>> keyed;
    for (Canvas* canvas : Registry()) {
        // Nested canvases are skipped because the outer canvas already covers their objects;
        // listing them would draw those twice.
        if (canvas->IsActiveAndEnabled() && !canvas->IsNested()) {
            keyed.emplace_back(HierarchyKey(canvas->Object()), canvas);
        }
    }
    // The registry has no order, so the sort decides it fully. Keys are built once per canvas
    // beforehand, not in each comparison. Sort orders 0, 0 and -1 with keys {2}, {1} and {5} come
    // out as {5}, {1}, {2}.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.second->sortOrder != b.second->sortOrder) {
            return a.second->sortOrder < b.second->sortOrder;
        }
        return a.first < b.first;
    });
    std::vector<Canvas*> canvases;
    for (const auto& entry : keyed) canvases.push_back(entry.second);
    return canvases;
}

}  // namespace engine
