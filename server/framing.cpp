// Length fields and the ASCII conversion of frames; no I/O here, so any transport can use it.
#include "server/framing.h"

#include <cstdint>
#include <stdexcept>

namespace {

// Bytes of a UTF-8 sequence led by `lead`; 0 when it cannot lead one.
std::size_t SequenceLength(std::uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool IsContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

namespace Framing {

std::string LengthField(std::size_t length) {
    std::string digits = std::to_string(length);
    if (digits.size() > LENGTH_FIELD_WIDTH) {
        throw std::length_error("a frame length needs more than 15 digits");
    }
    return std::string(LENGTH_FIELD_WIDTH - digits.size(), '0') + digits;
}

std::optional<std::size_t> ParseLengthField(std::string_view field) {
    if (field.size() != LENGTH_FIELD_WIDTH) return std::nullopt;
    std::size_t value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return value;
}

std::string ToAscii(std::string_view text) {
    std::string ascii;
    ascii.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<std::uint8_t>(text[i]);
        if (byte < 0x80) {
            ascii.push_back(static_cast<char>(byte));
            ++i;
            continue;
        }
        // One "?" per character: a whole well-formed sequence, otherwise the single byte.
        std::size_t length = SequenceLength(byte);
        bool whole = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; whole && k < length; ++k) {
            whole = IsContinuation(static_cast<std::uint8_t>(text[i + k]));
        }
        ascii.push_back('?');
        i += whole ? length : 1;
    }
    return ascii;
}

std::string FromAscii(std::string_view bytes) {
    std::string text(bytes);
    for (char& c : text) {
        if (static_cast<std::uint8_t>(c) >= 0x80) c = '?';
    }
    return text;
}

std::string Frame(std::string_view line) {
    std::string ascii = ToAscii(line);
    return LengthField(ascii.size()) + ascii;
}

}  // namespace Framing
