// Internal to the engine: the components one frame pass visits, in the order they were
// attached. A removed component leaves a hole until the next Compact, so removing during a
// pass never shifts what the pass has still to visit.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/component.h"

namespace engine {

class ComponentList {
public:
    // `slot` is the member of Component that remembers its place in this list.
    explicit ComponentList(std::size_t Component::*slot) : slot_(slot) {}

    void Add(Component& c) {
        c.*slot_ = items_.size();
        items_.push_back(&c);
    }
    void Remove(Component& c) {
        std::size_t& at = c.*slot_;
        if (at == Component::NO_SLOT) return;
        items_[at] = nullptr;
        at = Component::NO_SLOT;
        holes_ = true;
    }
    void Compact() {
        if (!holes_) return;
        std::size_t kept = 0;
        for (Component* c : items_) {
            if (!c) continue;
            c->*slot_ = kept;
            items_[kept++] = c;
        }
        items_.resize(kept);
        holes_ = false;
    }
    std::size_t Size() const { return items_.size(); }
    Component* operator[](std::size_t i) const { return items_[i]; }

private:
    std::vector<Component*> items_;
    std::size_t Component::*slot_;
    bool holes_ = false;
};

}  // namespace engine
