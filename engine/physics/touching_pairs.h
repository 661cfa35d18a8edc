// Internal to engine/physics: which pairs of body records touched at the last step, keyed by
// record ids. The walk over a step's manifolds looks up each pair once: the one probe says
// whether it touched at the step before (no begin event) and marks it for this one. Pairs
// that stop touching are left behind and swept out when the table next grows, so a step
// costs one probe a manifold however many pairs come and go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class TouchingPairs {
public:
    struct Slot {
        std::uint64_t key = 0;  // 0: empty (record ids start at 1)
        std::uint64_t step = 0;
    };

    // Starts a step that will mark at most `pairs` pairs.
    void BeginStep(std::size_t pairs) {
        ++step_;
        if ((used_ + pairs) * 2 > slots_.size()) Regrow(pairs);
    }

    // The pair's slot, or the empty one it would take. Valid until the next BeginStep.
    Slot& Probe(std::uint64_t key) {
        for (std::size_t i = SlotOf(key);; i = (i + 1) & mask_) {
            Slot& slot = slots_[i];
            if (slot.key == key || slot.key == 0) return slot;
        }
    }
    // Hint that `key` will be probed soon.
    void Prefetch(std::uint64_t key) const { __builtin_prefetch(&slots_[SlotOf(key)]); }

    bool TouchedLastStep(const Slot& slot) const { return slot.key != 0 && slot.step + 1 == step_; }
    bool MarkedThisStep(const Slot& slot) const { return slot.key != 0 && slot.step == step_; }
    void Mark(Slot& slot, std::uint64_t key) {
        if (slot.key == 0) ++used_;
        slot.key = key;
        slot.step = step_;
    }

private:
    std::size_t SlotOf(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
    }

    // Keeps the pairs of the last step, with room for this step's and as many again left
    // behind before the next regrow.
    void Regrow(std::size_t pairs) {
        std::vector<Slot> old = std::move(slots_);
        std::size_t live = 0;
        for (const Slot& slot : old) live += TouchedLastStep(slot) ? 1 : 0;
        std::size_t capacity = 64;
        while (capacity < (live + pairs) * 4) capacity <<= 1;
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
        used_ = 0;
        for (const Slot& slot : old) {
            if (!TouchedLastStep(slot)) continue;
            Slot& to = Probe(slot.key);
            to = slot;
            ++used_;
        }
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t used_ = 0;
    std::uint64_t step_ = 0;
};

}  // namespace engine
