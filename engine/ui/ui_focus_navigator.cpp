// Key focus: which controls can take it, moving it by direction, pressing, and the highlight.
#include "engine/ui/ui_focus_navigator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_pointer_router.h"
#include "engine/ui/ui_rect.h"

namespace engine {

namespace {

constexpr Color HIGHLIGHT_COLOR{1.0f, 0.86f, 0.25f, 1.0f};
// In the control's own units: how far the frame stands out and how thick its bars are.
constexpr float HIGHLIGHT_MARGIN = 14.0f;
constexpr float HIGHLIGHT_BAR = 10.0f;
// A step sideways costs this much more than a step along the way asked for.
constexpr float SIDEWAYS_COST = 2.0f;

// An object without a UiRect is taken to be centred at its transform's position.
Vec2 CentreOf(const SceneObject& object) {
    const UiRect* rect = object.GetComponent<UiRect>();
    return rect ? rect->WorldBounds().Center() : Vec2(object.GetTransform().Position());
}

// A finger at the object's centre would press it: the top-most target there is the object
// or lies inside it.
bool Reachable(const SceneObject& object) {
    if (!object.ActiveInHierarchy()) return false;
    const UiPointerRouter* router = Engine::Current().ActiveScene().FindSystem<UiPointerRouter>();
    if (!router) return false;
    // The ray may hit a child, such as a button's caption, so the walk climbs from the hit towards
    // the root looking for the object. It gives up at the first Canvas, but tests for the object
    // first, so an object that carries a Canvas can itself match.
    for (SceneObject* hit = router->Raycast(CentreOf(object)); hit;) {
        if (hit == &object) return true;
        if (hit->GetComponent<Canvas>()) return false;
        Transform* parent = hit->Parent();
        hit = parent ? &parent->Object() : nullptr;
    }
    return false;
}

bool CanTakeFocus(const Selectable& selectable) {
    // The plain flags are tested first, so the raycast runs only for controls that pass them.
    return selectable.IsActiveAndEnabled() && selectable.interactable && selectable.TakesSubmit() &&
           Reachable(selectable.Object());
}

}  // namespace

UiFocusNavigator& UiFocusNavigator::Current() {
    return Engine::Current().ActiveScene().GetSystem<UiFocusNavigator>();
}

UiFocusNavigator::~UiFocusNavigator() {
    // The next scene's game reads its moves again.
    if (Engine* engine = Engine::CurrentOrNull()) engine->Input().SetGameKeysBlocked(false);
}

// Writes direction only for MOVE, so the caller sets it beforehand. Up is +y, matching the
// positions Move compares.
UiFocusNavigator::Action UiFocusNavigator::ActionOf(Key key, Vec2& direction) {
    switch (key) {
        case Key::LEFT:
        case Key::GAMEPAD_LEFT:
        case Key::STICK_LEFT:
            direction = {-1.0f, 0.0f};
            return Action::MOVE;
        case Key::RIGHT:
        case Key::GAMEPAD_RIGHT:
        case Key::STICK_RIGHT:
            direction = {1.0f, 0.0f};
            return Action::MOVE;
        case Key::UP:
        case Key::GAMEPAD_UP:
        case Key::STICK_UP:
            direction = {0.0f, 1.0f};
            return Action::MOVE;
        case Key::DOWN:
        case Key::GAMEPAD_DOWN:
        case Key::STICK_DOWN:
            direction = {0.0f, -1.0f};
            return Action::MOVE;
        case Key::RETURN:
        case Key::KEYPAD_ENTER:
        case Key::SPACE:
        case Key::GAMEPAD_A:
            return Action::SUBMIT;
        case Key::ESCAPE:
        case Key::AC_BACK:
        case Key::GAMEPAD_B:
            return Action::BACK;
        default:
            return Action::NONE;
    }
}

bool UiFocusNavigator::OnKey(const KeyEvent& event) {
    // Runs for key releases as well, before the filter below, so the block on the game's keys is
    // brought up to date with each key event.
    UpdateGameKeys();
    if (event.kind != KeyEvent::Kind::DOWN) return false;
    Vec2 direction(0.0f);
    const Action action = ActionOf(event.key, direction);
    // Back is handled before the test for the game's keys, so a reachable cancel button answers
    // during play too. A false result means that the navigator did not use the key.
    if (action == Action::BACK) return Back();
    if (action == Action::NONE || GameHasKeys()) return false;
    return action == Action::MOVE ? Move(direction) : Submit();
}

void UiFocusNavigator::OnFrame() {
    // The surface can be covered or uncovered while a key stays down, with no new event to tell of
    // it. The check costs a raycast, so frames with nothing held skip it.
    if (Engine::Current().Input().AnyHeld()) UpdateGameKeys();
    Selectable* focused = focused_.Get();
    // ActiveSelf, not ActiveInHierarchy: the highlight is a child of the focused control, so
    // hiding that control makes it inactive in the hierarchy while its own flag stays set. That
    // case must get past this line for the focus to move on.
    if (!focused || !highlight_ || !highlight_->ActiveSelf()) return;
    if (CanTakeFocus(*focused)) return;
    // The control went away or a dialog came over it: the focus goes where it can be used.
    const std::vector<Selectable*> candidates = Candidates();
    if (candidates.empty()) {
        // Once hidden, later frames return early above, and the next move or submit key starts
        // again from FirstFocus.
        HideHighlight();
    } else {
        Focus(*FirstFocus(candidates));
    }
}

bool UiFocusNavigator::GameHasKeys() const {
    const SceneObject* surface = gameSurface_.Get();
    return surface && Reachable(*surface);
}

void UiFocusNavigator::UpdateGameKeys() {
    // Without a game surface the keys are never blocked; with one, they are blocked exactly while
    // it cannot be reached.
    Engine::Current().Input().SetGameKeysBlocked(gameSurface_ && !GameHasKeys());
}

SceneObject* UiFocusNavigator::FocusedObject() const {
    Selectable* focused = focused_.Get();
    if (!focused || !highlight_ || !highlight_->ActiveInHierarchy()) return nullptr;
    return &focused->Object();
}

std::vector<Selectable*> UiFocusNavigator::Candidates() const {
    std::vector<Selectable*> candidates;
    for (Canvas* canvas : Canvas::ActiveCanvases()) {
        for (Selectable* selectable : canvas->Object().FindComponentsInChildren<Selectable>()) {
            if (CanTakeFocus(*selectable)) candidates.push_back(selectable);
        }
    }
    return candidates;
}

// The list must not be empty, as the result of min_element is dereferenced; callers check first.
// Centres whose heights differ by at most 1 count as one row, where the left one wins: (50, 300)
// beats (200, 300.5).
Selectable* UiFocusNavigator::FirstFocus(const std::vector<Selectable*>& candidates) {
    for (Selectable* candidate : candidates) {
        if (candidate->keyFocusFirst) return candidate;
    }
    return *std::min_element(candidates.begin(), candidates.end(),
                             [](Selectable* a, Selectable* b) {
                                 const Vec2 pa = CentreOf(a->Object());
                                 const Vec2 pb = CentreOf(b->Object());
                                 if (std::fabs(pa.y - pb.y) > 1.0f) return pa.y > pb.y;
                                 return pa.x < pb.x;
                             });
}

bool UiFocusNavigator::Move(Vec2 direction) {
    std::vector<Selectable*> candidates = Candidates();
    if (candidates.empty()) return false;
    Selectable* focused = focused_.Get();
    const bool showing = FocusedObject() != nullptr;
    if (!focused || !showing || !CanTakeFocus(*focused)) {
        // The first key only shows where the focus is.
        Focus(*FirstFocus(candidates));
        return true;
    }
    // Controls within 45 degrees of the way asked for come first; failing those, anything
    // on that side, so that every control can be reached.
    const Vec2 from = CentreOf(focused->Object());
    Selectable* best = nullptr;
    bool bestInCone = false;
    float bestScore = 0.0f;
    for (Selectable* candidate : candidates) {
        if (candidate == focused) continue;
        const Vec2 offset = CentreOf(candidate->Object()) - from;
        // Splits the offset into its part along the direction and its distance to the side. Moving
        // right, an offset of (100, 30) gives 100 and 30: in the cone, score 160. An offset of
        // (40, 50) gives 40 and 50: outside the cone, so it loses despite its lower score of 140.
        const float along = glm::dot(offset, direction);
        // Drops controls behind or level with the focused one.
        if (along <= 1.0f) continue;
        const float sideways = std::fabs(offset.x * direction.y - offset.y * direction.x);
        const bool inCone = sideways <= along;
        const float score = along + SIDEWAYS_COST * sideways;
        if (!best || (inCone && !bestInCone) || (inCone == bestInCone && score < bestScore)) {
            best = candidate;
            bestInCone = inCone;
            bestScore = score;
        }
    }
    if (best) Focus(*best);
    // The key counts as used even when nothing lies that way and the focus stays put.
    return true;
}

bool UiFocusNavigator::Submit() {
    Selectable* focused = focused_.Get();
    // Move tests these same conditions, so it takes its branch for showing the focus and the zero
    // direction is never used to search.
    if (!focused || !FocusedObject() || !CanTakeFocus(*focused)) return Move({0.0f, 0.0f});
    // The handler may close the dialog or destroy the control, so nothing touches focused after
    // this call.
    focused->OnSubmit();
    return true;
}

bool UiFocusNavigator::Back() {
    // Candidates are reachable controls only, so a cancel button covered by another dialog is not
    // pressed. The first match ends the search.
    for (Selectable* candidate : Candidates()) {
        auto* button = dynamic_cast<Button*>(candidate);
        if (button && button->isCancelButton) {
            button->OnSubmit();
            return true;
        }
    }
    return false;
}

void UiFocusNavigator::Focus(Selectable& target) {
    focused_ = &target;
    ShowHighlightOn(target.Object());
}

void UiFocusNavigator::ShowHighlightOn(SceneObject& target) {
    SceneObject* highlight = highlight_.Get();
    if (!highlight) {
        highlight = &UiBuilder::MakePanel(&target, HIGHLIGHT_NAME)->Object();
        const UiLayout bars[] = {
            UiLayout::Between({0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, HIGHLIGHT_BAR}),
            UiLayout::Between({0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, HIGHLIGHT_BAR}),
            UiLayout::Between({0.0f, 0.0f}, {0.0f, 1.0f}, {HIGHLIGHT_BAR, 0.0f}),
            UiLayout::Between({1.0f, 0.0f}, {1.0f, 1.0f}, {HIGHLIGHT_BAR, 0.0f}),
        };
        for (const UiLayout& bar : bars) {
            // The bars reach outside the control and could lie over a neighbour, so they must not
            // catch pointers or the rays that Reachable casts.
            UiBuilder::MakeImage(highlight, "Bar", bar, HIGHLIGHT_COLOR)->raycastTarget = false;
        }
        highlight_ = highlight;
    } else if (highlight->Parent() != &target.GetTransform()) {
        highlight->GetTransform().SetParent(&target.GetTransform(), false);
    }
    // Negative margins push the frame out by 14 on each side, so a control 200 wide gets a frame
    // 228 wide. Each bar is centred on the frame's edge and covers 9 to 19 units outside the
    // control.
    UiBuilder::Apply(
        *highlight->GetComponent<UiRect>(),
        UiLayout::Fill(-HIGHLIGHT_MARGIN, -HIGHLIGHT_MARGIN, -HIGHLIGHT_MARGIN, -HIGHLIGHT_MARGIN));
    highlight->GetTransform().SetAsLastSibling();
    highlight->SetActive(true);
}

void UiFocusNavigator::HideHighlight() {
    if (SceneObject* highlight = highlight_.Get()) highlight->SetActive(false);
}

}  // namespace engine
