// Replay files: a parse gives events in time order with finite, non-negative times and finite
// positions, or an error naming a line.
#include <cmath>

#include "app/replay.h"
#include "fuzz/fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ParsedReplay replay = ParseReplay(InputText(data, size));
    if (!replay.error.empty()) {
        FUZZ_CHECK(replay.error.rfind("line ", 0) == 0);
        return 0;
    }
    for (std::size_t i = 0; i < replay.events.size(); ++i) {
        const ReplayEvent& event = replay.events[i];
        FUZZ_CHECK(std::isfinite(event.seconds) && event.seconds >= 0.0f);
        FUZZ_CHECK(std::isfinite(event.x) && std::isfinite(event.y));
        if (i > 0) FUZZ_CHECK(replay.events[i - 1].seconds <= event.seconds);
    }
    return 0;
}
