// A 64-bit hash fed four bytes at a time, for the renderer's records of what a frame draws
// (whose fields are all four bytes wide, so their bytes hash without padding): whether two
// frames, or two pieces of them, are the same.
#pragma once

#include <cstdint>
#include <cstring>  // for memcpy
#include <vector>

namespace engine::gl {

class WordHash {
public:
    explicit WordHash(std::uint64_t seed = 0)
        : h_(seed * 0x9e3779b97f4a7c15ull + 0xcbf29ce484222325ull) {}
    WordHash& Word(std::uint32_t word) {
        h_ = (h_ ^ word) * 0x100000001b3ull;
        h_ ^= h_ >> 29;
        return *this;
    }
    WordHash& Wide(std::uint64_t value) {
        return Word(static_cast<std::uint32_t>(value))
            .Word(static_cast<std::uint32_t>(value >> 32));
    }
    template <class T>
    WordHash& Bytes(const T& value) {
        static_assert(sizeof(T) % sizeof(std::uint32_t) == 0, "hashed in four-byte words");
        return Words(&value, sizeof(T));
    }
    // The items, and how many there were: lists of different lengths differ.
    template <class T>
    WordHash& Items(const std::vector<T>& items) {
        static_assert(sizeof(T) % sizeof(std::uint32_t) == 0, "hashed in four-byte words");
        Words(items.data(), items.size() * sizeof(T));
        return Wide(items.size());
    }
    std::uint64_t Value() const { return (h_ ^ (h_ >> 31)) * 0xbf58476d1ce4e5b9ull; }

private:
    WordHash& Words(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i + sizeof(std::uint32_t) <= size; i += sizeof(std::uint32_t)) {
            std::uint32_t word;
            std::memcpy(&word, bytes + i, sizeof word);
            Word(word);
        }
        return *this;
    }

    std::uint64_t h_;
};

}  // namespace engine::gl
