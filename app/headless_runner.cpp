/*
 * Steps the engine through a set number of equal frames, with the simulated time held in seconds_.
 * The constructor makes that value the platform's tick source, and Run advances it before each
 * frame, so ticks and replayed events follow the same clock. The tick source refers to this
 * object, which must live as long as ticks are asked for.
 */
#include "app/headless_runner.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "app/game_scenes.h"
#include "engine/core/engine.h"
#include "engine/platform/desktop_platform.h"

float FrameSeconds(const AppOptions& options) { return options.fixedDt.value_or(1.0f / 60.0f); }

int RequestedFrames(const AppOptions& options, float frameSeconds) {
    if (options.frames) return *options.frames;
    if (options.seconds) {
        // Rounds up to cover the whole time, less a little for float error: 0.3 seconds at 0.1
        // divides to about 3.00000007, which would otherwise give 4 frames.
        return static_cast<int>(std::ceil(static_cast<double>(*options.seconds) / frameSeconds - 1e-4));
    }
    return 1;
}

HeadlessRunner::HeadlessRunner(engine::Engine& engine, engine::DesktopPlatform& platform,
                               const AppOptions& options, std::optional<ReplayPlayer> replay)
    : engine_(engine), platform_(platform), options_(options), replay_(std::move(replay)) {
    platform_.SetTickSource([this] {
        return static_cast<std::int32_t>(
            static_cast<std::uint32_t>(static_cast<std::int64_t>(std::llround(seconds_ * 1000.0))));
    });
}

void HeadlessRunner::Run() {
    const float dt = FrameSeconds(options_);
    const int frames = RequestedFrames(options_, dt);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames && !platform_.QuitRequested(); ++i) {
        seconds_ += dt;
        engine::LocalAdsService& ads = platform_.LocalAds();
        if (ads.IsShowing()) {
            // The game stands still under the ad, as it would for a player.
            ads.Close();
        } else {
            if (replay_) replay_->QueueDue(static_cast<float>(seconds_));
            engine_.Frame(dt);
            if (engine_.TakeBackRequest()) GoBack(engine_, platform_);
        }
        if (options_.realtime) {
            // The wake time is counted from the start, so one slow frame does not delay all the
            // later ones.
            std::this_thread::sleep_until(start + std::chrono::duration<double>(seconds_));
        }
    }
}
