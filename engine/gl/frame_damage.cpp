#include "engine/gl/frame_damage.h"

#include <algorithm>

namespace engine::gl {

void FrameDamage::Begin(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    for (std::vector<Piece>& pieces : pieces_) pieces.clear();
}

void FrameDamage::Add(int phase, std::uint64_t hash, const PixelRect& rect, bool opaque) {
    pieces_[phase].push_back({hash, rect, opaque});
}

void FrameDamage::Forget() { forgotten_ = true; }

void FrameDamage::Finish() {
    whole_ = forgotten_ || width_ != widthBefore_ || height_ != heightBefore_;
    for (int phase = 0; phase < PHASES; ++phase) {
        damage_[phase].Reset(width_, height_);
        if (whole_) {
            damage_[phase].AddRect({0, 0, width_, height_});
        } else {
            Compare(before_[phase], pieces_[phase], damage_[phase]);
        }
        std::swap(before_[phase], pieces_[phase]);
    }
    widthBefore_ = width_;
    heightBefore_ = height_;
    forgotten_ = false;
}

void FrameDamage::Compare(const std::vector<Piece>& before, const std::vector<Piece>& now,
                          ScreenTiles& damage) {
    // Pieces are matched by hash, the k-th of a hash now with the k-th before.
    sorted_.clear();
    for (std::uint32_t i = 0; i < before.size(); ++i) sorted_.emplace_back(before[i].hash, i);
    std::sort(sorted_.begin(), sorted_.end());
    taken_.assign(sorted_.size(), 0);
    std::vector<bool> stayed(before.size(), false);
    matched_.assign(now.size(), -1);
    for (std::size_t i = 0; i < now.size(); ++i) {
        const auto first = std::lower_bound(sorted_.begin(), sorted_.end(),
                                            std::make_pair(now[i].hash, std::uint32_t{0}));
        if (first == sorted_.end() || first->first != now[i].hash) continue;
        const auto group = static_cast<std::size_t>(first - sorted_.begin());
        const std::size_t at = group + taken_[group]++;
        if (at >= sorted_.size() || sorted_[at].first != now[i].hash) continue;
        matched_[i] = sorted_[at].second;
        stayed[sorted_[at].second] = true;
    }
    // A matched piece's rank is its place before, where the opaque pieces between two others
    // share one rank (even), and each other piece has its own (odd): the order of ranks is the
    // order that counts.
    ranks_.assign(before.size(), 0);
    std::uint32_t others = 0;
    for (std::size_t j = 0; j < before.size(); ++j) {
        if (!stayed[j]) continue;
        if (before[j].opaque) {
            ranks_[j] = 2 * others;
        } else {
            ranks_[j] = 2 * others + 1;
            ++others;
        }
    }
    // The matched pieces now, in their order, but each run of opaque ones (with no other
    // matched piece between) sorted by rank, since it may stand in any order.
    sequence_.clear();
    for (std::size_t i = 0; i < now.size();) {
        if (matched_[i] < 0) {
            ++i;
            continue;
        }
        if (!now[i].opaque) {
            sequence_.push_back(static_cast<std::uint32_t>(i++));
            continue;
        }
        const std::size_t run = sequence_.size();
        for (; i < now.size() && (matched_[i] < 0 || now[i].opaque); ++i) {
            if (matched_[i] >= 0) sequence_.push_back(static_cast<std::uint32_t>(i));
        }
        std::stable_sort(sequence_.begin() + static_cast<std::ptrdiff_t>(run), sequence_.end(),
                         [this](std::uint32_t a, std::uint32_t b) {
                             return ranks_[matched_[a]] < ranks_[matched_[b]];
                         });
    }
    // The pieces that keep their order are the longest run of that sequence whose ranks do
    // not fall; the others moved among them.
    auto rank = [this](std::uint32_t i) { return ranks_[matched_[i]]; };
    tails_.clear();
    links_.assign(now.size(), -1);
    for (const std::uint32_t i : sequence_) {
        const auto slot = std::upper_bound(
            tails_.begin(), tails_.end(), rank(i),
            [&rank](std::uint32_t place, std::uint32_t tail) { return place < rank(tail); });
        if (slot != tails_.begin()) links_[i] = *(slot - 1);
        if (slot == tails_.end()) {
            tails_.push_back(i);
        } else {
            *slot = i;
        }
    }
    kept_.assign(now.size(), false);
    std::int64_t last = -1;
    if (!tails_.empty()) last = tails_.back();
    for (std::int64_t i = last; i >= 0; i = links_[static_cast<std::size_t>(i)]) {
        kept_[static_cast<std::size_t>(i)] = true;
    }
    for (std::size_t j = 0; j < before.size(); ++j) {
        if (!stayed[j]) damage.AddRect(before[j].rect);
    }
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (!kept_[i]) damage.AddRect(now[i].rect);
    }
}

}  // namespace engine::gl
