// The desktop window (SDL2) with its OpenGL 3.3 core context. It turns mouse and touch input
// into engine pointer events, keys and game-controller buttons into engine key events (game
// controllers come and go while it runs), fits engine::Screen into the drawable, toggles
// fullscreen on F11 and reports focus, minimising and close to the app loop. With no display it can
// open on SDL's offscreen driver, which still gives a real GL context (screenshots, CI).
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/key.h"
#include "engine/core/pointer_event.h"
#include "engine/core/screen_pointer_filter.h"
#include "engine/gl/input.h"
#include "engine/gl/window_placement.h"

struct SDL_Window;

namespace engine::gl {

struct WindowDef {
    std::string title = "Arcade Four";
    int width = 540;  // window points; portrait by default
    int height = 960;
    bool resizable = true;
    bool vsync = true;
    // Frame cap used when vsync is unavailable or off, so the loop never spins a core.
    int maxFramesPerSecond = 60;
    // With no display, open on the offscreen driver instead of failing.
    bool allowOffscreen = false;
    // Where the window stood last time (it replaces width and height); brought back onto a
    // display when it would not lie wholly on one. Unset: centred.
    std::optional<WindowPlacement> placement;
    // Threads of Mesa's software driver (llvmpipe) when LP_NUM_THREADS does not say; 0 fits
    // them to the window: one per 192k pixels (three for 540 x 960), two to eight, at most one
    // per core. A frame is mostly redrawn only where it changed, a part of the window that
    // three keep up with at 60 frames a second even on a busy machine (two miss frames then),
    // while each thread more costs handing out the work. Hardware drivers never read it.
    int softwareThreads = 0;
};

inline WindowDef DefaultWindowDef() { return WindowDef{}; }

class Window {
public:
    // Opens the window and makes its GL context current; nullptr with `error` set when it
    // cannot (no display and offscreen not allowed, no GL 3.3 context, ...).
    static std::unique_ptr<Window> Open(const WindowDef& def, std::string* error);
    // True when an X11 or Wayland display is named in the environment (or a video driver is
    // forced with SDL_VIDEODRIVER).
    static bool HasDisplay();

    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Takes the pending window events; returns the pointer events among them, in order, on
    // the logical screen (see engine/core/screen.h). Also fits engine::Screen on resize.
    std::vector<PointerEvent> PollEvents();
    // Shows the frame (swap), then waits out the rest of the frame when vsync is not pacing.
    void Present();
    // Sleeps until a window event arrives or `timeoutMilliseconds` pass (a paused loop).
    void WaitForEvent(int timeoutMilliseconds);

    // The key and controller-button events since the last call, in order. Key repeats are left
    // out; losing the focus lets go of every key held.
    std::vector<KeyEvent> TakeKeyEvents();
    // The left stick of the controller pushed furthest, -1..1 each way, y up.
    Vec2 StickPosition() const;

    bool QuitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }
    // True once per F3 press: the frame-figures overlay goes on or off.
    bool TakeOverlayToggle() { return std::exchange(overlayToggled_, false); }
    // True once after the window system lost what the window showed (uncovered, restored,
    // resized): the frame must be drawn again even when nothing in it changed.
    bool TakeExposed() { return std::exchange(exposed_, false); }
    // Minimised or without focus: the app pauses its clock and sound.
    bool IsPaused() const { return minimised_ || !focused_; }
    bool IsOffscreen() const { return offscreen_; }
    bool IsFullscreen() const;
    void ToggleFullscreen();
    // Where the window stands now; its size and place out of full screen, to open it the same
    // way next time.
    WindowPlacement Placement() const;

    int DrawableWidth() const { return metrics_.drawableWidth; }
    int DrawableHeight() const { return metrics_.drawableHeight; }
    const std::string& VideoDriver() const { return driver_; }

private:
    Window() = default;
    void UpdateMetrics();
    void OnKey(std::optional<Key> key, bool down);
    void OnControllerAdded(int deviceIndex);
    void OnControllerRemoved(int instanceId);
    void ReleaseAllKeys();
    void RememberWindowedPlace();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    WindowMetrics metrics_;
    std::string driver_;
    bool offscreen_ = false;
    bool vsync_ = false;
    int maxFps_ = 60;
    bool quitRequested_ = false;
    std::vector<KeyEvent> keyEvents_;
    std::vector<bool> keysHeld_ = std::vector<bool>(KEY_COUNT, false);
    std::map<int, void*> controllers_;  // SDL joystick instance id -> SDL_GameController
    std::map<int, Vec2> sticks_;        // by instance id
    WindowPlacement windowed_;          // the last place out of full screen
    bool overlayToggled_ = false;
    bool exposed_ = true;
    bool minimised_ = false;
    bool focused_ = true;
    bool mouseDown_ = false;
    std::map<long long, int> fingers_;  // SDL finger id -> pointer id
    ScreenPointerFilter pointerFilter_;
    std::chrono::steady_clock::time_point lastPresent_{};
    int fastFrames_ = 0;
};

}  // namespace engine::gl
