// Standard Base64 (RFC 4648 alphabet, with padding, no line breaks) for the stored text files.
// Decoding is strict about the alphabet and the padding but skips white space, so a file
// that an editor ended with a line feed still reads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct Base64 {
    static std::string Encode(std::string_view bytes);
    // The decoded bytes, or nothing when the text is not valid Base64.
    static std::optional<std::string> Decode(std::string_view text);
};
