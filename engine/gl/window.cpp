// SDL2 window and GL context. SDL synthesises mouse events from touches (and touches from
// the mouse, when hinted); touches arrive here as finger events, so the synthetic mouse
// events are dropped to keep one pointer per finger.
#include "engine/gl/window.h"

#include <SDL.h>
#include <SDL_syswm.h>  // for the X11 window behind an SDL window

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>  // for sleep_until, hardware_concurrency

#include "engine/core/debug_log.h"
#include "engine/core/time.h"
#include "engine/gl/sdl_keys.h"

namespace engine::gl {

namespace {

// An empty value counts as unset, so a variable exported as "" is treated the same as one that is
// missing.
bool EnvSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// The window's own framebuffer is single-sampled: the renderer multisamples, when it does,
// in a target of its own.
void SetContextAttributes() {
    // SDL reads these attributes when it creates a window and its context, so Open calls this
    // before SDL_CreateWindow; set later, they would not reach that window.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
}

// Rounds the window's area to the nearest whole number of 192k-pixel shares, then limits it. 1280
// x 720 is 921600 pixels: adding half a share and dividing by 196608 gives 5, which a four-core
// machine cuts to 4. 1920 x 1080 gives 11, clamped to 8. The core limit comes last, so a single
// core gets one thread despite the lower bound of two.
int SoftwareThreads(const WindowDef& def) {
    if (def.softwareThreads > 0) return def.softwareThreads;
    constexpr int PIXELS_PER_THREAD = 192 * 1024;
    // hardware_concurrency returns 0 when the count is unknown; that is taken as one core, so the
    // result never falls to zero threads.
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int pixels = def.width * def.height;
    const int wanted = std::clamp((pixels + PIXELS_PER_THREAD / 2) / PIXELS_PER_THREAD, 2, 8);
    return std::min(wanted, cores);
}

std::vector<DisplayArea> DisplayAreas() {
    std::vector<DisplayArea> areas;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r;
        // Usable bounds leave out task bars and docks. A display whose query fails is skipped, so
        // a position in this list need not be SDL's display index.
        if (SDL_GetDisplayUsableBounds(i, &r) == 0) areas.push_back({r.x, r.y, r.w, r.h});
    }
    return areas;
}

// SDL takes the size it asked the window system for as the window's size. Without a window
// manager a full-screen request is never carried out, and SDL then reports the display's size
// for a window that kept its own (and keeps reporting it after leaving full screen). On X11
// the server is asked for the window's true size instead.
bool TrueWindowSize(SDL_Window* window, int& width, int& height) {
#if defined(ARCADE_HAS_X11) && defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL requires the caller's version in the struct before the query and refuses to fill it in
    // otherwise.
    SDL_VERSION(&info.version);
    // A build with X11 support can still be running on Wayland or offscreen; the x11 member of the
    // union means something only when the subsystem says X11.
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) {
        return false;
    }
    width = attributes.width;
    height = attributes.height;
    // The outputs are already written here even when the answer is false, so callers must use them
    // only on true.
    return width > 0 && height > 0;
#else
    (void)window;
    (void)width;
    (void)height;
    return false;
#endif
}

}  // namespace

bool Window::HasDisplay() {
    return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY") || EnvSet("SDL_VIDEODRIVER");
}

// The order matters: the environment is set before SDL video starts, the attributes before the
// window, and the context is current before the swap interval. Failures go through `fail`, which
// writes the message only when the caller passed an `error`. Missing controllers are merely
// logged, since the window is usable without them.
std::unique_ptr<Window> Window::Open(const WindowDef& def, std::string* error) {
    auto fail = [error](const std::string& message) -> std::unique_ptr<Window> {
        if (error) *error = message;
        return nullptr;
    };
    const bool offscreen = !HasDisplay();
    if (offscreen) {
        if (!def.allowOffscreen) return fail("no display to open a window on");
        // The offscreen driver renders through an EGL pbuffer: a real GL context, no X.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    // Read once, when the driver starts: before the first context.
    if (!EnvSet("LP_NUM_THREADS")) {
        setenv("LP_NUM_THREADS", std::to_string(SoftwareThreads(def)).c_str(), 1);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return fail(std::string("cannot start SDL video: ") + SDL_GetError());
    }
    // Controllers already plugged in arrive as "added" events at the first poll.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        DebugLog::Log(std::string("No game controllers: ") + SDL_GetError());
    }
    // The constructor is private, so make_unique cannot reach it. From here on an early return
    // destroys this half-built object, and the destructor undoes whatever has been started.
    std::unique_ptr<Window> window(new Window());
    // SDL returns null when no driver is running, and a std::string must not be built from null.
    window->driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // Taken from the driver that actually started, not from the local flag:
    // SDL_VIDEODRIVER=offscreen set by the user makes HasDisplay true and yet runs offscreen.
    window->offscreen_ = window->driver_ == "offscreen";
    // Present divides by this value, so zero or a negative cap becomes 60.
    window->maxFps_ = def.maxFramesPerSecond > 0 ? def.maxFramesPerSecond : 60;

    // With high DPI allowed, the drawable can have more pixels than the window has points, which
    // is why the metrics keep both sizes.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
    WindowPlacement place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, def.width, def.height,
                          false};
    if (def.placement) place = PlaceOnDisplays(*def.placement, DisplayAreas());
    SetContextAttributes();
    window->window_ =
        SDL_CreateWindow(def.title.c_str(), place.x, place.y, place.width, place.height, flags);
    // Tried only when the window exists, so that after a failed SDL_CreateWindow the message below
    // still reports that error and not one about the context.
    if (window->window_) window->context_ = SDL_GL_CreateContext(window->window_);
    if (!window->window_) return fail(std::string("cannot open a window: ") + SDL_GetError());
    if (!window->context_) {
        return fail(std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError());
    }
    SDL_GL_MakeCurrent(window->window_, window->context_);
    // Must run before the switch to full screen: RememberWindowedPlace ignores a full-screen
    // window, and the place to return to would stay unset.
    window->RememberWindowedPlace();
    if (place.fullscreen) SDL_SetWindowFullscreen(window->window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Applies to the current context and returns 0 on success. If the driver refuses, vsync_ stays
    // false and Present paces the frames by the clock.
    window->vsync_ = def.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!window->vsync_) SDL_GL_SetSwapInterval(0);
    window->UpdateMetrics();
    window->lastPresent_ = std::chrono::steady_clock::now();
    DebugLog::Log("Window: " + std::to_string(window->metrics_.drawableWidth) + "x" +
                  std::to_string(window->metrics_.drawableHeight) + " on " + window->driver_ +
                  (window->vsync_ ? ", vsync" : ", frame cap"));
    return window;
}

// Also runs for a Window that Open gave up on, hence the checks. Controllers close before their
// subsystem quits, and the context goes before its window. Video needs no check, because a Window
// is only created once video has started.
Window::~Window() {
    for (const auto& [id, controller] : controllers_) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(controller));
    }
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Settles the window and drawable sizes first, since the screen fit, the dpi and the mapping of
// pointer positions are all worked out from them.
void Window::UpdateMetrics() {
    SDL_GetWindowSize(window_, &metrics_.windowWidth, &metrics_.windowHeight);
    SDL_GL_GetDrawableSize(window_, &metrics_.drawableWidth, &metrics_.drawableHeight);
    int trueWidth = 0;
    int trueHeight = 0;
    // X11 has no scaled points: window and drawable are the same pixels.
    if (TrueWindowSize(window_, trueWidth, trueHeight)) {
        metrics_.windowWidth = metrics_.drawableWidth = trueWidth;
        metrics_.windowHeight = metrics_.drawableHeight = trueHeight;
    }
    if (metrics_.drawableWidth <= 0 || metrics_.drawableHeight <= 0) {
        metrics_.drawableWidth = metrics_.windowWidth;
        metrics_.drawableHeight = metrics_.windowHeight;
    }
    Screen::FitInto(metrics_.drawableWidth, metrics_.drawableHeight);
    const int display = SDL_GetWindowDisplayIndex(window_);
    float ddpi = 0.0f;
    // The display's dpi is scaled by pixels per window point: 110 dpi with a 540-point window on a
    // 1080-pixel drawable gives 220. If the query fails, Screen::dpi keeps its earlier value.
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f) {
        Screen::dpi = ddpi * static_cast<float>(metrics_.drawableWidth) /
                      static_cast<float>(std::max(metrics_.windowWidth, 1));
    }
}

// Only pointer events are returned. Keys are queued for TakeKeyEvents, and sticks, focus, exposure
// and quit requests are left in members for their accessors. The mouse is pointer 0 and fingers
// count from 1.
std::vector<PointerEvent> Window::PollEvents() {
    std::vector<PointerEvent> events;
    auto push = [this, &events](PointerEvent event) {
        // The filter may answer with nothing, in which case the event is dropped.
        if (std::optional<PointerEvent> mapped = pointerFilter_.Map(event)) {
            events.push_back(*mapped);
        }
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quitRequested_ = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        // Done while the queue is still being read, so pointer events behind the
                        // resize are mapped with the new size.
                        UpdateMetrics();
                        RememberWindowedPlace();
                        exposed_ = true;
                        break;
                    case SDL_WINDOWEVENT_MOVED:
                        RememberWindowedPlace();
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        minimised_ = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        minimised_ = false;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        focused_ = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        focused_ = false;
                        // The releases would go to another window.
                        ReleaseAllKeys();
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        exposed_ = true;
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        quitRequested_ = true;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
                // Without this, holding F11 would keep flipping full screen and a held key would
                // queue repeated downs.
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_F11) ToggleFullscreen();
                if (e.key.keysym.sym == SDLK_F3) overlayToggled_ = true;
                OnKey(KeyFromSdlKeycode(e.key.keysym.sym), true);
                break;
            case SDL_KEYUP:
                OnKey(KeyFromSdlKeycode(e.key.keysym.sym), false);
                break;
            case SDL_CONTROLLERDEVICEADDED:
                // For an added device `which` is a device index, but for a removed one it is the
                // instance id; the two must not be mixed.
                OnControllerAdded(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                OnControllerRemoved(e.cdevice.which);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                OnKey(KeyFromControllerButton(e.cbutton.button),
                      e.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            case SDL_CONTROLLERAXISMOTION: {
                // Raw values run from -32768 to 32767, so full right is exactly 1 and full left
                // lands a hair beyond -1.
                const float value = static_cast<float>(e.caxis.value) / 32767.0f;
                // Each axis arrives in its own event, so one coordinate changes and the other
                // keeps its last value.
                Vec2& stick = sticks_[e.caxis.which];
                // SDL counts the vertical axis downwards.
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stick.x = value;
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stick.y = -value;
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                mouseDown_ = true;
                push({PointerEvent::Kind::DOWN,
                      MouseToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y),
                                    metrics_),
                      0});
                break;
            case SDL_MOUSEMOTION:
                // Motion counts only between a press and its release; plain hovering yields no
                // events.
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
                push({PointerEvent::Kind::DRAG,
                      MouseToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y),
                                    metrics_),
                      0});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    !mouseDown_) {
                    break;
                }
                mouseDown_ = false;
                push({PointerEvent::Kind::UP,
                      MouseToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y),
                                    metrics_),
                      0});
                break;
            case SDL_FINGERDOWN: {
                // Finds the smallest pointer id not in use. With fingers 1 and 2 down, lifting the
                // first frees 1, and the next finger gets 1 again.
                int id = 1;
                while (true) {
                    bool taken = false;
                    for (const auto& [finger, pointer] : fingers_) taken = taken || pointer == id;
                    if (!taken) break;
                    ++id;
                }
                fingers_[static_cast<long long>(e.tfinger.fingerId)] = id;
                push({PointerEvent::Kind::DOWN, TouchToScreen(e.tfinger.x, e.tfinger.y, metrics_),
                      id});
                break;
            }
            case SDL_FINGERMOTION: {
                auto it = fingers_.find(static_cast<long long>(e.tfinger.fingerId));
                // A finger whose press was not recorded has no pointer id, so its motion is
                // ignored.
                if (it == fingers_.end()) break;
                push({PointerEvent::Kind::DRAG, TouchToScreen(e.tfinger.x, e.tfinger.y, metrics_),
                      it->second});
                break;
            }
            case SDL_FINGERUP: {
                auto it = fingers_.find(static_cast<long long>(e.tfinger.fingerId));
                if (it == fingers_.end()) break;
                push({PointerEvent::Kind::UP, TouchToScreen(e.tfinger.x, e.tfinger.y, metrics_),
                      it->second});
                // Erased only after the push, which still reads the id from the entry.
                fingers_.erase(it);
                break;
            }
            default:
                break;
        }
    }
    return events;
}

// Keeps keysHeld_ in step with the queued events. Keys the engine does not map arrive as an empty
// optional and are dropped.
void Window::OnKey(std::optional<Key> key, bool down) {
    if (!key) return;
    const auto index = static_cast<std::size_t>(*key);
    // An up without its down (the key went down in another window) is nobody's business.
    if (!down && !keysHeld_[index]) return;
    keysHeld_[index] = down;
    keyEvents_.push_back({down ? KeyEvent::Kind::DOWN : KeyEvent::Kind::UP, *key});
}

// Goes through OnKey so that each held key gets its UP event in the queue. With the sticks
// cleared, StickPosition reads zero until an axis moves again.
void Window::ReleaseAllKeys() {
    for (int i = 0; i < KEY_COUNT; ++i) {
        if (keysHeld_[static_cast<std::size_t>(i)]) OnKey(static_cast<Key>(i), false);
    }
    sticks_.clear();
}

void Window::OnControllerAdded(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        DebugLog::Log(std::string("Cannot open the game controller: ") + SDL_GetError());
        return;
    }
    // The device index shifts as controllers come and go, while the instance id stays with the
    // device; both maps are keyed by the id.
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (controllers_.count(id)) {
        SDL_GameControllerClose(controller);  // already open: SDL counts each open
        return;
    }
    controllers_[id] = controller;
    const char* name = SDL_GameControllerName(controller);
    DebugLog::Log(std::string("Game controller connected: ") + (name ? name : "unnamed"));
}

void Window::OnControllerRemoved(int instanceId) {
    auto it = controllers_.find(instanceId);
    if (it == controllers_.end()) return;
    SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
    controllers_.erase(it);
    // Otherwise StickPosition would go on reporting the last push of a controller that is gone.
    sticks_.erase(instanceId);
    // Its buttons cannot come up any more.
    for (int i = static_cast<int>(Key::GAMEPAD_A); i <= static_cast<int>(Key::GAMEPAD_RIGHT); ++i) {
        if (keysHeld_[static_cast<std::size_t>(i)]) OnKey(static_cast<Key>(i), false);
    }
    DebugLog::Log("Game controller disconnected");
}

std::vector<KeyEvent> Window::TakeKeyEvents() {
    std::vector<KeyEvent> events = std::move(keyEvents_);
    // A moved-from vector has no guaranteed contents, so it is emptied explicitly.
    keyEvents_.clear();
    return events;
}

// Returns zero when no stick has moved. Of (0.3, 0.4), length 0.5, and (0.6, 0), the second wins;
// on a tie the lower instance id is kept, since the map is ordered and the comparison strict.
Vec2 Window::StickPosition() const {
    Vec2 furthest(0.0f);
    for (const auto& [id, stick] : sticks_) {
        if (glm::length(stick) > glm::length(furthest)) furthest = stick;
    }
    return furthest;
}

void Window::WaitForEvent(int timeoutMilliseconds) {
    // With a null event pointer SDL leaves the event in the queue, so the next PollEvents still
    // receives it.
    SDL_WaitEventTimeout(nullptr, timeoutMilliseconds);
}

bool Window::IsFullscreen() const {
    // The mask includes SDL's plain full-screen bit, so either full-screen mode counts.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::ToggleFullscreen() {
    SDL_SetWindowFullscreen(window_, IsFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Refreshed at once, so that input handled before SDL's own size event already uses the new
    // metrics.
    UpdateMetrics();
}

void Window::RememberWindowedPlace() {
    // Full screen and maximised sizes are the display's, not the player's choice of size.
    const Uint32 flags = SDL_GetWindowFlags(window_);
    // Leaving early keeps the last windowed place in windowed_, which Placement then returns even
    // while the window is full screen.
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
}

WindowPlacement Window::Placement() const {
    WindowPlacement placement = windowed_;
    placement.fullscreen = IsFullscreen();
    return placement;
}

void Window::Present() {
    SDL_GL_SwapWindow(window_);
    using clock = std::chrono::steady_clock;
    // In whole microseconds: a cap of 60 gives 16666.
    const auto frame = std::chrono::microseconds(1000000 / maxFps_);
    auto now = clock::now();
    // A driver may accept a swap interval and still not wait (offscreen, some compositors):
    // when frames keep coming much faster than the cap, pace them ourselves.
    if (vsync_) {
        // Counts consecutive frames shorter than half the cap's period, about 8.3 ms at 60; one
        // slower frame resets the count.
        fastFrames_ = now - lastPresent_ < frame / 2 ? fastFrames_ + 1 : 0;
        // The 31st fast frame in a row turns vsync pacing off for good, and the branch below
        // already paces this same frame.
        if (fastFrames_ > 30) vsync_ = false;
    }
    if (!vsync_) {
        // Frames are timed from the previous due time, so oversleeping does not add up. With a
        // period of 16.7 ms, waking at 17.5 still records 16.7 and the next frame is due at 33.3.
        // Finishing at 40 is more than a whole period late, so counting restarts from 40.
        const auto due = lastPresent_ + frame;
        if (now < due) {
            std::this_thread::sleep_until(due);
            now = clock::now();
        }
        // After a stall, start counting again from now instead of rushing to catch up.
        lastPresent_ = now - due > frame ? now : due;
        return;
    }
    lastPresent_ = now;
}

}  // namespace engine::gl
