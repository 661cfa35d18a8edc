/*
 * Keeps one process-wide table of 32 layer names, preset with the built-in ones, which Define
 * overwrites and the lookups and GetMask read, so a name must be defined before it is looked up.
 */
#include "engine/core/layers.h"

#include <array>

namespace engine {

namespace {
std::array<std::string, Layers::COUNT>& Names() {
    static std::array<std::string, Layers::COUNT> names = [] {
        std::array<std::string, Layers::COUNT> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
}  // namespace

void Layers::Define(int layer, const std::string& name) {
    if (layer >= 0 && layer < COUNT) Names()[static_cast<size_t>(layer)] = name;
}

int Layers::NameToLayer(const std::string& name) {
    for (int i = 0; i < COUNT; ++i) {
        // Unnamed slots such as 3 hold empty strings, so an empty name must not match; of
        // duplicates the lowest layer wins.
        if (!name.empty() && Names()[static_cast<size_t>(i)] == name) return i;
    }
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= COUNT) return "";
    return Names()[static_cast<size_t>(layer)];
}

std::uint32_t Layers::GetMask(std::initializer_list<const char*> names) {
    std::uint32_t mask = 0;
    for (const char* name : names) {
        const int layer = NameToLayer(name);
        // Unknown names add no bit. With the preset names, "Water" and "UI" give 16 | 32 = 48.
        if (layer >= 0) mask |= 1u << layer;
    }
    return mask;
}

}  // namespace engine
