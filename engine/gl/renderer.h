// Draws the running scene with OpenGL 3.3 core: every active camera's view (lit meshes,
// sprites, lines, trails, 3D text, particles; transparent things back to front), then every
// UI canvas on top in sort order. Needs a current GL context (Window::Open makes one). On a
// software driver a frame is redrawn only where it differs from the one before, when the
// window keeps its pixels through a swap (frame_pieces.cpp).
//
//   auto renderer = Renderer::Create(&error);
//   renderer->Render(engine);          // each frame, after Engine::Frame
//   renderer->DrawAdOverlay(ads);      // when the local ad shows
//   renderer->SaveScreenshot(path);    // before Window::Present: reads the back buffer
// Destroy the renderer before the window: its GL objects live in the window's context.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Engine;
class LocalAdsService;
}  // namespace engine

namespace engine::gl {

// What the last frame drew, for benchmarks and tests.
struct RenderStats {
    int drawCalls = 0;
    int meshes = 0;
    int sprites = 0;
    int texts = 0;
    int lines = 0;
    int particles = 0;
    int uiItems = 0;
    // Pixels of the screen the frame redrew: all of them, but on a software driver when only
    // a part changed, where the frame is redrawn only there.
    int redrawnPixels = 0;
};

struct RendererDef {
    // Samples a pixel for the cameras' drawing; below 0 the renderer chooses: 4 on a hardware
    // driver, none on a software one (whose 3D edges are smoothed by a post pass instead).
    int msaa = -1;
    // On a software driver: keep the frame between frames and redraw only where the next
    // differs from it. Off, every frame is drawn whole (which tests compare against).
    bool redrawOnlyChanges = true;
};

class Renderer {
public:
    // nullptr with `error` set when the context is older than 3.3 or a shader fails.
    static std::unique_ptr<Renderer> Create(std::string* error);
    static std::unique_ptr<Renderer> Create(const RendererDef& def, std::string* error);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // One frame of the engine's scenes at engine::Screen's size.
    void Render(Engine& engine);
    // The same, drawn only when it would differ from the frame drawn last (anything moved,
    // changed colour, text or picture, or the screen's size changed); false when it would not,
    // and then nothing is drawn and the window's frame should not be swapped.
    bool RenderIfChanged(Engine& engine);
    // On a software driver: compiles one more of the shader mixes the passes use, so that a
    // game's first frames do not wait for them; for a frame that is not drawn. False when
    // none is left (at once on a hardware driver).
    bool WarmUpShaders();
    // The local ad stand-in over whatever was drawn: a dark full-screen panel with
    // "Advertisement", a countdown and, once allowed, a "Close" button (see ad_overlay.h).
    void DrawAdOverlay(const LocalAdsService& ads);
    // A line of frame figures in the top-left corner, over whatever was drawn.
    void DrawFrameOverlay(const std::string& text);

    // What has been drawn so far this frame, RGBA bytes, top row first; false without GL.
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
    // Writes what has been drawn as a PNG; false (and a log line) when it cannot.
    bool SaveScreenshot(const std::string& path) const;

    const RenderStats& LastStats() const;
    // Frames drawn so far; the id of the frame Render last drew.
    std::int64_t FramesDrawn() const;
    // GPU times of drawn frames whose timer queries have finished since the last call, as
    // (frame id, milliseconds); always empty when the driver has no timer.
    std::vector<std::pair<std::int64_t, double>> TakeGpuTimes();
    // GL_RENDERER and GL_VERSION, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    std::string GlRendererName() const;
    std::string GlVersion() const;
    // True on a driver that shades on the CPU (llvmpipe, softpipe, SWR).
    bool SoftwareDriver() const;
    // The multisampling in use: 0 or the samples a pixel.
    int Samples() const;

    struct Impl;

private:
    Renderer();
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::gl
