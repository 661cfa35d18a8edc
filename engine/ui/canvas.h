// Root of a screen-space UI: scales its tree from canvas units to screen pixels and hands the
// renderer its draw list.
//
// Scaling: the reference resolution (1080 x 1920) is matched by width by default, so a canvas
// is always 1080 units wide and scale factor = Screen::width / 1080. The canvas's own UiRect
// covers the screen (size = screen size / scale factor) and its Transform sits at the screen
// centre with a local scale of the scale factor, so every UI object's world position is in
// screen pixels. A canvas belongs on a root object (or under an unscaled, unrotated one).
//
// Drawing order (CollectDrawItems): canvases by sortOrder, lowest first; ties in hierarchy
// order. Within a canvas, depth first in hierarchy order: an object is drawn before its
// children, children in sibling order, so later siblings are on top; on one object its
// graphics in component order. Inactive objects (and their subtrees) and disabled graphics
// are left out. An enabled RectMask clips everything below its object (not the object itself)
// to the screen bounds of its rectangle; nested masks intersect. Pointers go the other way:
// the last drawn target under the pointer receives it (UiPointerRouter).
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Canvas;
class Image;
class Label;
class SceneObject;

// One graphic to draw, in screen pixels.
struct UiDrawItem {
    enum class Kind { IMAGE, LABEL };
    Kind kind = Kind::IMAGE;
    const SceneObject* object = nullptr;
    // The graphic itself, for its sprite, fill and text settings (the one matching `kind`).
    const Image* image = nullptr;
    const Label* label = nullptr;
    // Bottom-left, top-left, top-right, bottom-right, after scale and rotation.
    Vec3 corners[4];
    // The graphic's colour times the tint of a button, toggle or slider that targets it
    // (its pressed and disabled looks).
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    // Screen pixels per canvas unit at this object: fontSize * pixelScale is the text's
    // pixel height.
    float pixelScale = 1.0f;
    // Clipping rectangle in screen pixels, when `clipped`.
    bool clipped = false;
    Rect2D clip;
};

struct UiDrawList {
    const Canvas* canvas = nullptr;
    int sortOrder = 0;
    std::vector<UiDrawItem> items;
};

class Canvas : public ComponentOf<Canvas> {
public:
    enum class RenderMode {
        SCREEN_SPACE_OVERLAY,  // drawn over everything
        SCREEN_SPACE_CAMERA,   // the same layout, drawn right after the camera's 3D scene
    };

    int sortOrder = 0;
    RenderMode renderMode = RenderMode::SCREEN_SPACE_OVERLAY;
    Vec2 referenceResolution{1080.0f, 1920.0f};
    // 0 matches the width, 1 the height, between them a logarithmic blend.
    float matchWidthOrHeight = 0.0f;

    ~Canvas() override;

    void OnCreate() override;
    void OnActivate() override;
    void OnFrame() override;
    void OnDeactivate() override;

    // Screen pixels per canvas unit.
    float ScaleFactor() const;
    // Size of the canvas in canvas units (1080 wide when matched by width).
    Vec2 Size() const;
    UiRect* Rect() const;

    // Lays out every UiRect of the canvas's tree (inactive ones too).
    void UpdateLayout();
    // Lays out, then lists what to draw (see the order above). The pointers stay valid until
    // the scene changes; collect again each frame.
    UiDrawList CollectDrawItems();
    // The top-most pointer target under a screen point, or nullptr; see UiPointerRouter.
    SceneObject* HitTest(Vec2 screenPoint);

    // Active, enabled canvases at the top of their UI tree, in drawing order.
    static std::vector<Canvas*> ActiveCanvases();

private:
    friend class UiRect;
    // A canvas inside another canvas's tree is laid out and drawn as part of that canvas.
    bool IsNested() const;
    void SyncRoot();
};

}  // namespace engine
