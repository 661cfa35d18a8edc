#include "app/desktop_runner.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/frame_stats.h"
#include "app/game_scenes.h"
#include "app/headless_runner.h"
#include "app/pause_control.h"
#include "app/window_memory.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/mixer_audio_backend.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/gl/ad_overlay.h"
#include "engine/gl/renderer.h"
#include "engine/gl/window.h"
#include "engine/platform/desktop_platform.h"

namespace {

// A frame longer than this is a stall (a dragged window, a breakpoint): the game takes it as
// this long rather than jump.
constexpr float LONGEST_FRAME_SECONDS = 0.1f;
// The loop's pace when a frame is not drawn (nothing on screen changed): the game clock
// still runs at the display's rate, the window just keeps the frame it shows.
constexpr auto UNDRAWN_FRAME = std::chrono::microseconds(1000000 / 60);
// A paused loop wakes this often at most when no window event comes.
constexpr int PAUSED_WAKE_MILLISECONDS = 250;

int Fail(const std::string& message) {
    std::cerr << "arcade-four: " << message << "\n";
    return 1;
}

int SaveScreenshotAfterRun(engine::Engine& engine, engine::DesktopPlatform& platform,
                           const AppOptions& options, std::optional<ReplayPlayer> replay,
                           engine::gl::Renderer& renderer) {
    HeadlessRunner runner(engine, platform, options, std::move(replay));
    runner.Run();
    renderer.Render(engine);
    if (platform.LocalAds().IsShowing()) renderer.DrawAdOverlay(platform.LocalAds());
    return renderer.SaveScreenshot(options.screenshotFile) ? 0 : 1;
}

// True once a run given --seconds or --frames has had them; a plain run goes on until quit.
bool RunIsOver(const AppOptions& options, double runSeconds, int frames) {
    if (options.frames) return frames >= *options.frames;
    if (options.seconds) return runSeconds >= static_cast<double>(*options.seconds);
    return false;
}

void RunInteractive(engine::Engine& engine, engine::DesktopPlatform& platform,
                    const AppOptions& options, std::optional<ReplayPlayer> replay,
                    engine::gl::Window& window, engine::gl::Renderer& renderer) {
    engine::LocalAdsService& ads = platform.LocalAds();
    FrameStats stats;
    bool overlay = false;
    std::string overlayShown;
    bool adShown = false;
    bool soundPaused = false;
    double runSeconds = 0.0;
    int frames = 0;
    auto last = std::chrono::steady_clock::now();
    PauseControl pause;
    while (!window.QuitRequested() && !platform.QuitRequested() &&
           !RunIsOver(options, runSeconds, frames)) {
        const std::vector<engine::PointerEvent> events = window.PollEvents();
        pause.Update(window.IsPaused());
        const bool exposed = window.TakeExposed();
        if (exposed) pause.RequestRedraw();
        for (const engine::PointerEvent& event : events) {
            if (pause.TakePointer(event)) continue;
            if (!engine::gl::HandleAdOverlayPointer(ads, event, engine::Screen::width,
                                                    engine::Screen::height)) {
                engine.QueuePointerEvent(event);
            }
        }
        for (const engine::KeyEvent& key : window.TakeKeyEvents()) {
            if (pause.TakeKey(key)) continue;
            engine.QueueKeyEvent(key);
        }
        if (window.TakeOverlayToggle()) overlay = !overlay;
        engine.QueueStick(window.StickPosition());
        if (engine.TakeBackRequest()) GoBack(engine, platform);
        const auto now = std::chrono::steady_clock::now();
        const float elapsed =
            std::min(std::chrono::duration<float>(now - last).count(), LONGEST_FRAME_SECONDS);
        last = now;

        // Paused or under an ad, the game's clock and its sound stand still.
        const bool paused = pause.Paused() || ads.IsShowing();
        if (paused != soundPaused) {
            if (paused) {
                engine::Audio::Backend().PauseAll();
            } else {
                engine::Audio::Backend().ResumeAll();
            }
            soundPaused = paused;
        }
        if (!paused) {
            runSeconds += elapsed;
            if (replay) replay->QueueDue(static_cast<float>(runSeconds));
            engine.Frame(elapsed);
            ++frames;
        }
        // Paused, the pause panel is drawn once and then nothing until the window needs it.
        if (!pause.TakeRedraw()) {
            window.WaitForEvent(PAUSED_WAKE_MILLISECONDS);
            continue;
        }
        // A frame is drawn only when it differs from the one on screen; the ad panel and the
        // figures line are drawn over it, so the frame is drawn whenever they show, change or
        // have just gone.
        const std::string overlayText = overlay ? stats.OverlayText() : "";
        const bool adShowing = ads.IsShowing();
        const bool mustDraw = exposed || adShowing || adShown || overlayText != overlayShown;
        bool drawn = true;
        if (mustDraw) {
            renderer.Render(engine);
        } else {
            drawn = renderer.RenderIfChanged(engine);
        }
        if (!drawn) {
            // Time the screen does not need goes to compiling the driver's shaders ahead.
            renderer.WarmUpShaders();
            std::this_thread::sleep_until(now + UNDRAWN_FRAME);
            continue;
        }
        if (adShowing) renderer.DrawAdOverlay(ads);
        if (overlay) renderer.DrawFrameOverlay(overlayText);
        adShown = adShowing;
        overlayShown = overlayText;
        window.Present();
        stats.AddFrame(renderer.FramesDrawn(), renderer.LastStats().drawCalls);
        for (const auto& [frame, ms] : renderer.TakeGpuTimes()) stats.SetGpuMs(frame, ms);
    }
    if (!options.frameStatsFile.empty() && !stats.WriteCsv(options.frameStatsFile)) {
        std::cerr << "arcade-four: cannot write " << options.frameStatsFile << "\n";
    }
}

}  // namespace

int RunDesktop(engine::Engine& engine, engine::DesktopPlatform& platform, const AppOptions& options,
               std::optional<ReplayPlayer> replay) {
    const bool screenshot = !options.screenshotFile.empty();
    if (!screenshot && !engine::gl::Window::HasDisplay()) {
        return Fail(
            "no display to open a window on; run with --headless, or with "
            "--screenshot FILE to render a picture without one");
    }
    engine::gl::WindowDef def = engine::gl::DefaultWindowDef();
    def.width = options.width;
    def.height = options.height;
    def.allowOffscreen = screenshot;
    // A picture is made at the size asked for; a window opens where the player left it.
    if (!screenshot && !options.sizeGiven) {
        def.placement = WindowMemory::Load(platform.PersistentDataPath());
    }
    std::string error;
    std::unique_ptr<engine::gl::Window> window = engine::gl::Window::Open(def, &error);
    if (!window) return Fail("cannot open a window: " + error);
    engine::gl::RendererDef rendererDef;
    if (options.msaa) rendererDef.msaa = *options.msaa;
    rendererDef.redrawOnlyChanges = !options.wholeFrames;
    std::unique_ptr<engine::gl::Renderer> renderer =
        engine::gl::Renderer::Create(rendererDef, &error);
    if (!renderer) return Fail("cannot draw: " + error);

    int code = 0;
    if (screenshot) {
        code = SaveScreenshotAfterRun(engine, platform, options, std::move(replay), *renderer);
    } else {
        engine::Audio::SetBackend(std::make_shared<engine::MixerAudioBackend>());
        RunInteractive(engine, platform, options, std::move(replay), *window, *renderer);
        WindowMemory::Save(platform.PersistentDataPath(), window->Placement());
    }
    // GL objects live in the window's context, voices in the device: both go first.
    renderer.reset();
    engine::Audio::SetBackend(nullptr);
    return code;
}
