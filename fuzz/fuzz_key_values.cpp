// The key=value text of server answers: a parse either fails on a repeated key or maps every
// piece, and every key and value it gives is a piece of the text.
#include "foundation/utils.h"
#include "fuzz/fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = InputText(data, size);
    std::map<std::string, std::string> map;
    try {
        map = Utils::ParseKeyValues(input);
    } catch (const Utils::FormatError&) {
        return 0;
    }
    const std::size_t pieces = Utils::Split(input, ";").size();
    FUZZ_CHECK(map.size() == pieces);
    for (const auto& [key, value] : map) {
        FUZZ_CHECK(input.find(key) != std::string::npos);
        FUZZ_CHECK(input.find(value) != std::string::npos);
        FUZZ_CHECK(key.find(';') == std::string::npos && key.find('=') == std::string::npos);
        FUZZ_CHECK(Utils::GetMapValue(map, key) == value);
    }
    return 0;
}
