// Routing of pointer events to UI objects: hit test over the canvases, then the press and drag
// objects found above the hit, kept per pointer until it is lifted.
#include "engine/ui/ui_pointer_router.h"

#include <functional>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_receiver.h"
#include "engine/ui/selectable.h"

namespace engine {

namespace {

using Want = bool (*)(const PointerReceiver&);
bool WantsPress(const PointerReceiver& r) { return r.TakesPress(); }
bool WantsDrag(const PointerReceiver& r) { return r.TakesDrag(); }

// A receiver is reached by dynamic_cast from its component, so it is found whatever the
// component's own type. A disabled receiver is passed over, which lets the search in FindAbove()
// go on to the parents.
bool HasReceiver(const SceneObject& object, Want want) {
    for (const auto& component : object.Components()) {
        const auto* receiver = dynamic_cast<const PointerReceiver*>(component.get());
        if (receiver && component->IsActiveAndEnabled() && want(*receiver)) return true;
    }
    return false;
}

// The hit itself or the nearest object above it, up to its canvas, with such a receiver.
SceneObject* FindAbove(SceneObject* hit, Want want) {
    for (SceneObject* object = hit; object;) {
        // The object is tested before the canvas check, so a receiver on the canvas object itself
        // still counts; the next line then keeps the search from leaving that canvas.
        if (HasReceiver(*object, want)) return object;
        if (object->GetComponent<Canvas>()) return nullptr;
        Transform* parent = object->Parent();
        object = parent ? &parent->Object() : nullptr;
    }
    return nullptr;
}

// The nearest Selectable decides alone: when it is disabled or not interactable the answer is
// nullptr, and no Selectable further up is tried. FindAbove() differs here, as it climbs past
// receivers that do not want the event.
SceneObject* SelectableAbove(SceneObject* hit) {
    for (SceneObject* object = hit; object;) {
        if (const Selectable* selectable = object->GetComponent<Selectable>()) {
            return selectable->IsActiveAndEnabled() && selectable->interactable ? object : nullptr;
        }
        if (object->GetComponent<Canvas>()) return nullptr;
        Transform* parent = object->Parent();
        object = parent ? &parent->Object() : nullptr;
    }
    return nullptr;
}

// Hands the pointer to every receiver on the object that wants it. Indexed: a handler may add
// components.
void Deliver(SceneObject* object, Want want, const UiPointer& pointer,
             void (PointerReceiver::*event)(const UiPointer&)) {
    if (!object || !object->ActiveInHierarchy()) return;
    const auto& components = object->Components();
    // The size is read again each round and each receiver is asked just before its call, so one
    // that an earlier handler disabled gets nothing.
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* component = components[i].get();
        auto* receiver = dynamic_cast<PointerReceiver*>(component);
        if (receiver && component->IsActiveAndEnabled() && want(*receiver))
            (receiver->*event)(pointer);
    }
}

// One drag-taking receiver that does not start at once is enough to make the whole object wait for
// the threshold.
bool DragsAtOnce(const SceneObject& object) {
    for (const auto& component : object.Components()) {
        const auto* receiver = dynamic_cast<const PointerReceiver*>(component.get());
        if (receiver && component->IsActiveAndEnabled() && receiver->TakesDrag() &&
            !receiver->DragStartsAtOnce()) {
            return false;
        }
    }
    return true;
}

}  // namespace

UiPointerRouter& UiPointerRouter::Current() {
    return Engine::Current().ActiveScene().GetSystem<UiPointerRouter>();
}

void UiPointerRouter::OnFrame() {
    for (Canvas* canvas : Canvas::ActiveCanvases()) canvas->UpdateLayout();
}

// Walks the list from its end, where the canvas to be hit first stands; the first canvas with a
// hit ends the search, which blocks those beneath.
SceneObject* UiPointerRouter::Raycast(Vec2 screenPoint) const {
    const std::vector<Canvas*> canvases = Canvas::ActiveCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        if (SceneObject* hit = (*it)->HitTest(screenPoint)) return hit;
    }
    return nullptr;
}

bool UiPointerRouter::IsPointerOverUi(Vec2 screenPoint) const {
    return Raycast(screenPoint) != nullptr;
}

bool UiPointerRouter::OnPointer(const PointerEvent& event) {
    if (event.kind == PointerEvent::Kind::DOWN) return Down(event);
    auto it = presses_.find(event.pointerId);
    // A drag or release without a press we saw (it began before this scene): not ours.
    if (it == presses_.end()) return ToFallback(event);
    if (event.kind == PointerEvent::Kind::DRAG) return Drag(event, it->second);
    // The press is copied and erased before Up() runs its handlers, so they meet no record of a
    // pointer that is already lifted.
    Press press = it->second;
    presses_.erase(it);
    return Up(event, press);
}

bool UiPointerRouter::ToFallback(const PointerEvent& event) {
    lastOverUi_ = false;
    if (fallback_) {
        // The call goes through a copy because the handler may install another one with
        // SetFallbackHandler(), which would destroy the function while it runs.
        const auto handler = fallback_;
        handler(event);
    }
    return false;
}

bool UiPointerRouter::Down(const PointerEvent& event) {
    // A second down on the same pointer means its release was lost: end the old press first.
    if (auto it = presses_.find(event.pointerId); it != presses_.end()) {
        Press old = it->second;
        presses_.erase(it);
        PointerEvent up = event;
        up.kind = PointerEvent::Kind::UP;
        // The lost release is placed where the pointer was last seen, so its delta is zero and the
        // new down position does not count as a move of the old press.
        up.position = old.lastPosition;
        Up(up, old);
    }

    SceneObject* hit = Raycast(event.position);
    selected_ = SelectableAbove(hit);
    Press press;
    press.pressPosition = press.lastPosition = event.position;
    if (!hit) {
        press.toFallback = true;
        presses_[event.pointerId] = press;
        return ToFallback(event);
    }
    lastOverUi_ = true;
    press.pressObject = FindAbove(hit, WantsPress);
    press.dragObject = FindAbove(hit, WantsDrag);
    presses_[event.pointerId] = press;

    const UiPointer pointer{event.position, event.position, Vec2(0.0f), event.pointerId};
    Deliver(press.dragObject.Get(), WantsDrag, pointer, &PointerReceiver::OnUiPotentialDrag);
    Deliver(press.pressObject.Get(), WantsPress, pointer, &PointerReceiver::OnUiPointerDown);
    return true;
}

bool UiPointerRouter::Drag(const PointerEvent& event, Press& press) {
    if (press.toFallback) return ToFallback(event);
    lastOverUi_ = true;
    const UiPointer pointer{event.position, press.pressPosition,
                            event.position - press.lastPosition, event.pointerId};
    // Updated after the delta above was taken and before the early returns, so each delta is one
    // step even while the drag waits for the threshold.
    press.lastPosition = event.position;
    SceneObject* dragObject = press.dragObject.Get();
    if (!dragObject || !dragObject->ActiveInHierarchy()) return true;

    if (!press.dragging) {
        SceneObject* pressObject = press.pressObject.Get();
        const bool atOnce = pressObject == dragObject && DragsAtOnce(*dragObject);
        // With the threshold at 10 and a press at (100, 100), a move to (106, 100) is 6 long and
        // waits; a move on to (106, 108) is sqrt(36 + 64) = 10 from the press and starts the drag.
        // The delta handed out is then (0, 8), not the whole way.
        const bool moved = glm::length(event.position - press.pressPosition) >= dragThresholdPixels;
        if (!moved && !atOnce) return true;
        press.dragging = true;
        // A drag taken by another object (a list under a button) ends the press: no click.
        if (pressObject && pressObject != dragObject) {
            // Cleared first, so that Up() finds no press object later and sends neither a second
            // pointer up nor a click.
            press.pressObject.Reset();
            Deliver(pressObject, WantsPress, pointer, &PointerReceiver::OnUiPointerUp);
        }
        Deliver(dragObject, WantsDrag, pointer, &PointerReceiver::OnUiBeginDrag);
    }
    Deliver(dragObject, WantsDrag, pointer, &PointerReceiver::OnUiDrag);
    return true;
}

bool UiPointerRouter::Up(const PointerEvent& event, Press& press) {
    if (press.toFallback) return ToFallback(event);
    lastOverUi_ = true;
    const UiPointer pointer{event.position, press.pressPosition,
                            event.position - press.lastPosition, event.pointerId};
    SceneObject* pressObject = press.pressObject.Get();
    if (pressObject && pressObject->ActiveInHierarchy()) {
        Deliver(pressObject, WantsPress, pointer, &PointerReceiver::OnUiPointerUp);
        // Tested after the pointer-up handlers, which may have changed the UI. Comparing through
        // FindAbove() lets a release over a child that takes no presses itself, such as a label on
        // a button, count as over the button.
        SceneObject* hit = Raycast(event.position);
        if (hit && FindAbove(hit, WantsPress) == pressObject) {
            Deliver(pressObject, WantsPress, pointer, &PointerReceiver::OnUiClick);
        }
    }
    if (press.dragging) {
        Deliver(press.dragObject.Get(), WantsDrag, pointer, &PointerReceiver::OnUiEndDrag);
    }
    return true;
}

}  // namespace engine
