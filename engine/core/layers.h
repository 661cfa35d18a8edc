// The 32 object layers, some of them named. Masks have bit n set for layer n.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace engine {

class Layers {
public:
    static constexpr int COUNT = 32;
    static constexpr int DEFAULT = 0;
    static constexpr int IGNORE_RAYCAST = 2;
    static constexpr int UI = 5;

    // Gives a layer a name; games name the layers they use in their scene builders.
    static void Define(int layer, const std::string& name);
    // -1 for an unknown name.
    static int NameToLayer(const std::string& name);
    static std::string LayerToName(int layer);
    static std::uint32_t GetMask(std::initializer_list<const char*> names);
    static constexpr std::uint32_t ALL = 0xFFFFFFFFu;
};

}  // namespace engine
