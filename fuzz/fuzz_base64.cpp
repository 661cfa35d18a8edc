// Base64 both ways: any bytes encode and decode back unchanged, and a text that decodes gives
// bytes whose own encoding decodes to them again.
#include "foundation/base64.h"
#include "foundation/utils.h"
#include "fuzz/fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = InputText(data, size);
    const std::optional<std::string> roundTrip = Base64::Decode(Base64::Encode(input));
    FUZZ_CHECK(roundTrip && *roundTrip == input);

    if (const std::optional<std::string> decoded = Base64::Decode(input)) {
        FUZZ_CHECK(decoded->size() <= input.size());
        FUZZ_CHECK(Base64::Decode(Base64::Encode(*decoded)) == decoded);
    }
    try {
        FUZZ_CHECK(Utils::Decrypt(Utils::Encrypt(input)) == input);
        Utils::Decrypt(input);
    } catch (const Utils::FormatError&) {
        // Bad Base64 after the prefix: the store moves such a file aside.
    }
    return 0;
}
