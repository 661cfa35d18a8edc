// Runs frames without a window: a fixed frame time, a simulated clock behind the tick count
// (so that a run repeats exactly), replayed pointer events, and the local ad panel closed as
// soon as a player could close it.
#pragma once

#include <optional>

#include "app/app_options.h"
#include "app/replay.h"

namespace engine {
class Engine;
class DesktopPlatform;
}  // namespace engine

class HeadlessRunner {
public:
    HeadlessRunner(engine::Engine& engine, engine::DesktopPlatform& platform,
                   const AppOptions& options, std::optional<ReplayPlayer> replay);

    // Runs the requested frames; stops early when the app asks to quit.
    void Run();
    double SimulatedSeconds() const { return seconds_; }

private:
    engine::Engine& engine_;
    engine::DesktopPlatform& platform_;
    const AppOptions& options_;
    std::optional<ReplayPlayer> replay_;
    double seconds_ = 0.0;
};

// The frames a run asks for: --frames, or --seconds at the frame time, or one frame.
int RequestedFrames(const AppOptions& options, float frameSeconds);
float FrameSeconds(const AppOptions& options);
