// Runs the app in a window: real-time frames, mouse and touch, sound, the local ad panel, Esc
// to go back. With --screenshot it renders the requested frames (a fixed frame time, as a
// headless run) once the run is over and saves a PNG; that works without a display too, on
// SDL's offscreen driver.
#pragma once

#include <optional>

#include "app/app_options.h"
#include "app/replay.h"

namespace engine {
class Engine;
class DesktopPlatform;
}  // namespace engine

// Exit code of the run: 0, or 1 with a one-line message on stderr when no window can open.
int RunDesktop(engine::Engine& engine, engine::DesktopPlatform& platform, const AppOptions& options,
               std::optional<ReplayPlayer> replay);
