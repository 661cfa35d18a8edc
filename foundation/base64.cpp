// Base64 by hand: small, and the same on every platform the app is built for.
#include "foundation/base64.h"

#include <array>
#include <cstdint>

namespace {

constexpr std::string_view ALPHABET =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverts ALPHABET at compile time, so that Decode needs one lookup per symbol: 'A' gives 0 and
// '/' gives 63. Bytes outside the alphabet, '=' among them, keep -1.
constexpr std::array<std::int8_t, 256> MakeReverseTable() {
    std::array<std::int8_t, 256> table{};
    for (auto& entry : table) entry = -1;
    for (std::size_t i = 0; i < ALPHABET.size(); ++i) {
        table[static_cast<unsigned char>(ALPHABET[i])] = static_cast<std::int8_t>(i);
    }
    return table;
}

constexpr std::array<std::int8_t, 256> REVERSE = MakeReverseTable();

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string Base64::Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes make 24 bits, cut from the top into four groups of six: "Man" is 0x4D616E,
        // which gives 19, 22, 5 and 46, or "TWFu".
        const std::uint32_t block =
            static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
            static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
            static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 2]));
        out += ALPHABET[block >> 18 & 63];
        out += ALPHABET[block >> 12 & 63];
        out += ALPHABET[block >> 6 & 63];
        out += ALPHABET[block & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // The one or two bytes left over sit at the top of the block with zero bits below: "M"
        // gives "TQ==" and "Ma" gives "TWE=".
        std::uint32_t block = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]))
                              << 16;
        if (rest == 2)
            block |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out += ALPHABET[block >> 18 & 63];
        out += ALPHABET[block >> 12 & 63];
        out += rest == 2 ? ALPHABET[block >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> Base64::Decode(std::string_view text) {
    std::string symbols;
    symbols.reserve(text.size());
    for (char c : text) {
        if (!IsSpace(c)) symbols += c;
    }
    // Empty or all-blank text passes this test and decodes to an empty string, not to nothing.
    if (symbols.size() % 4 != 0) return std::nullopt;

    std::string out;
    out.reserve(symbols.size() / 4 * 3);
    for (std::size_t i = 0; i < symbols.size(); i += 4) {
        const bool last = i + 4 == symbols.size();
        int padding = 0;
        std::uint32_t block = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const char c = symbols[i + j];
            if (c == '=') {
                // Padding only at the very end, in the last one or two places.
                if (!last || j < 2) return std::nullopt;
                ++padding;
                // Zeros shifted in for '=' keep the real bits in their usual places: "TQ==" ends
                // as 0x4D0000, and with two paddings only the top byte, 'M', is output.
                block <<= 6;
                continue;
            }
            // A symbol after padding is refused, so "TQ=A" fails.
            if (padding > 0) return std::nullopt;
            // The cast keeps a byte above 127 from becoming a negative index.
            const std::int8_t value = REVERSE[static_cast<unsigned char>(c)];
            if (value < 0) return std::nullopt;
            block = block << 6 | static_cast<std::uint32_t>(value);
        }
        out += static_cast<char>(block >> 16 & 0xFF);
        if (padding < 2) out += static_cast<char>(block >> 8 & 0xFF);
        if (padding < 1) out += static_cast<char>(block & 0xFF);
    }
    return out;
}
