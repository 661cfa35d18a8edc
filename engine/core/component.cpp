/*
 * Connects a component to its owner and the engine: changes of the enabled flag are reported to
 * the engine, and sequences run in the engine's scheduler under this component's address. Routines
 * are stored by name and produce a sequence when started. The owner is null until the component is
 * attached; GetTransform needs it set, while the sequence calls check for it.
 */
#include "engine/core/component.h"

#include "engine/core/debug_log.h"
#include "engine/core/engine.h"

namespace engine {

Component::Component() = default;

Component::Component(const Component& other) : enabled_(other.enabled_) {}

Component::~Component() {
    // Handles share the anchor and may outlive the component, so they learn of its end here.
    if (anchor_) anchor_->alive = false;
}

const std::shared_ptr<LifeAnchor>& Component::Anchor() const {
    if (!anchor_) anchor_ = std::make_shared<LifeAnchor>();
    return anchor_;
}

Transform& Component::GetTransform() const { return owner_->GetTransform(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Set before the call, because the engine reads the flag to choose between waking and
    // deactivating.
    enabled_ = enabled;
    if (owner_) owner_->GetEngine().OnEnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_ && owner_->ActiveInHierarchy();
}

SequenceId Component::StartSequence(Sequence sequence) {
    if (!owner_ || !owner_->ActiveInHierarchy()) {
        DebugLog::Log("A sequence cannot start on the inactive object \"" +
                      (owner_ ? owner_->Name() : std::string("?")) + "\"");
        return 0;
    }
    return owner_->GetEngine().Sequences().Start(this, std::move(sequence));
}

void Component::StopSequence(SequenceId id) {
    if (owner_) owner_->GetEngine().Sequences().Stop(id);
}

void Component::StopAllSequences() {
    if (owner_) owner_->GetEngine().Sequences().StopAllOf(this);
}

void Component::RegisterRoutine(const std::string& name, Routine routine) {
    routines_[name] = std::move(routine);
}

bool Component::HasRoutine(const std::string& name) const { return routines_.count(name) > 0; }

bool Component::StartRoutine(const std::string& name, const RoutineArgs& args) {
    auto it = routines_.find(name);
    if (it == routines_.end()) {
        DebugLog::Log("No routine named \"" + name + "\"");
        return false;
    }
    // True means only that the name was found: on an inactive object StartSequence logs a message
    // and starts nothing.
    StartSequence(it->second(args));
    return true;
}

}  // namespace engine
