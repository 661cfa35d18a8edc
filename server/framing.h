// The game server's framing, shared by the app and the server and free of the engine: every
// line travels as its length in 15 zero-padded decimal digits followed by that many ASCII
// bytes. Text that is not ASCII goes out with one "?" per character; bytes above 127 that
// arrive read as "?" too, so both sides only ever hold plain ASCII.
//
//   std::string frame = Framing::Frame("GamePlaySendMessageG4");  // "000000000000021Game..."
//   std::optional<std::size_t> n = Framing::ParseLengthField(first15Bytes);
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Framing {

// Width in characters of a frame's length field.
inline constexpr std::size_t LENGTH_FIELD_WIDTH = 15;

// The length field of `length`. Throws std::length_error for a length of more than 15 digits.
std::string LengthField(std::size_t length);

// The length a field announces, or nothing unless `field` is exactly 15 decimal digits.
std::optional<std::size_t> ParseLengthField(std::string_view field);

// UTF-8 text to ASCII: one "?" per character outside ASCII, and per byte that is not valid
// UTF-8.
std::string ToAscii(std::string_view text);

// Received bytes to text: every byte above 127 reads as "?".
std::string FromAscii(std::string_view bytes);

// The whole frame of one line: its length field and its ASCII bytes.
std::string Frame(std::string_view line);

}  // namespace Framing
