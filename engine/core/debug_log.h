// The engine's debug log: one line per message to stderr, or to a sink that tests install.
// Safe to call from any thread; the sink is called under the log's lock, so it must not log.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class DebugLog {
public:
    using Sink = std::function<void(const std::string&)>;

    static void Log(std::string_view message);

    // Replaces where messages go; an empty sink restores stderr. Returns the previous sink.
    static Sink SetSink(Sink sink);

    // Quiet mode keeps messages away from stderr (a sink still receives them).
    static void SetQuiet(bool quiet);
};

}  // namespace engine
