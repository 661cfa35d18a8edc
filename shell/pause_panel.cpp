// The pause panel's look, in canvas units of the 1080-wide reference canvas.
#include "shell/pause_panel.h"

#include "engine/core/engine.h"
#include "engine/core/object_ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_builder.h"

namespace {

using engine::Color;
using engine::UiBuilder;
using engine::UiLayout;

constexpr Color DIM{0.02f, 0.03f, 0.08f, 0.72f};
constexpr Color TITLE_COLOR{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color HINT_COLOR{0.78f, 0.82f, 0.95f, 1.0f};

// The one record of the panel, shared by Show, Hide and IsShowing. It is a handle, so a panel
// destroyed elsewhere reads as not showing.
engine::Ref<PausePanel>& Showing() {
    static engine::Ref<PausePanel> showing;
    return showing;
}

}  // namespace

// Calling it again while the panel is up does nothing, so repeated pauses never stack panels.
void PausePanel::Show() {
    if (IsShowing()) return;
    engine::Canvas* canvas = UiBuilder::MakeCanvas(OBJECT_NAME, SORT_ORDER);
    engine::KeepAcrossScenes(&canvas->Object());
    PausePanel* panel = canvas->Object().AddComponent<PausePanel>();
    panel->Build();
    Showing() = panel;
}

// Harmless when nothing shows. The handle is cleared at once, so a Show straight afterwards builds
// a new panel.
void PausePanel::Hide() {
    if (PausePanel* panel = Showing().Get()) engine::Destroy(&panel->Object());
    Showing().Reset();
}

bool PausePanel::IsShowing() { return Showing().Get() != nullptr; }

// The blocker goes in first so that the two labels are drawn over it.
void PausePanel::Build() {
    engine::SceneObject* root = &Object();
    UiBuilder::MakeBlocker(root, "Dim", DIM);
    engine::Label* title =
        UiBuilder::MakeLabel(root, "Title", UiLayout::At({0.0f, 90.0f}, {1000.0f, 200.0f}),
                             TITLE_TEXT, 150.0f, TITLE_COLOR);
    title->bold = true;
    UiBuilder::MakeLabel(root, "Hint", UiLayout::At({0.0f, -70.0f}, {1000.0f, 100.0f}), HINT_TEXT,
                         64.0f, HINT_COLOR);
}
