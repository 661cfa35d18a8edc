// Where the cameras draw before the UI goes on top. On a hardware driver: a multisampled
// framebuffer, resolved into the window's. On a software driver multisampling shades every
// sample, so the cameras draw single-sampled, straight into the window. When the frame holds
// 3D shapes whose outlines would stair-step, their pixels near edges are marked in the
// stencil: a flat-coloured opaque face marks the pixels it leaves as it is drawn, and lines
// drawn into the stencil alone mark its outline, where the edge lies between it and what is
// behind (and every edge of a textured or see-through shape); then one FXAA pass (a luma edge
// search that blends along the edge it finds) reads a copy of the region around the edges and
// rewrites only the marked pixels there. The background, pictures, sprites and the UI keep what
// was drawn: FXAA would find no step inside them, and running it there was most of its cost.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "engine/gl/pixel_rect.h"

namespace engine::gl {

class SceneTarget {
public:
    enum class Mode { WINDOW, MULTISAMPLED, SMOOTHED };

    // Pixels: wide enough to take in the pixels on both sides of an edge, so that a step is
    // smoothed from both.
    static constexpr float OUTLINE_WIDTH = 3.0f;
    // Pixels the marks reach past an edge: half a line, and one for rounding; and the same in
    // whole pixels, for rectangles around a shape.
    static constexpr float MARK_REACH = OUTLINE_WIDTH * 0.5f + 1.0f;
    static constexpr int MARK_MARGIN =
        static_cast<int>(MARK_REACH) + (MARK_REACH > static_cast<int>(MARK_REACH) ? 1 : 0);
    // Pixels around a pixel the smoothing reads (FXAA searches at most four along an edge).
    static constexpr int SMOOTHING_REACH = 5;

    bool Init(std::string* error);
    void Destroy();

    // Binds what the cameras of this frame draw into, sized to the screen.
    void Begin(Mode mode, int samples, int width, int height);
    // Puts what was drawn into the window's framebuffer, which stays bound, with the logical
    // screen at (offsetX, offsetY) there. When smoothing, only the `regions` (logical screen
    // pixels), which hold every marked pixel, are copied and passed over.
    void Resolve(int offsetX, int offsetY, const std::vector<PixelRect>& regions);
    // The same for a frame redrawn only in `redrawn`, into a window that kept the frame
    // before: the copy the FXAA pass reads then holds the whole scene as the cameras drew it
    // (what was copied before, and now the `changed` rectangles, where the cameras' pixels
    // may differ from it), so that the pixels of the regions are smoothed alike wherever the
    // edges they read lie. Only after frames that all went through here, the first of them
    // redrawn and changed whole.
    void ResolveRedrawn(int offsetX, int offsetY, const std::vector<PixelRect>& regions,
                        const std::vector<PixelRect>& redrawn,
                        const std::vector<PixelRect>& changed);
    Mode Current() const { return mode_; }
    bool DrawsIntoWindow() const { return mode_ != Mode::MULTISAMPLED; }
    // What the next draws do to the marks of the pixels they leave: a blended thing drawn
    // over an edge hides it, or softens it in its own texture, and clears them; an opaque
    // face to smooth sets them.
    enum class Marks { KEEP, CLEAR, SET };
    void MarkUnder(Marks marks);
    // Between these, the draws (lines along edges, or widened shapes) mark the pixels they
    // cover, and change no colour or depth; the depth test keeps hidden edges out.
    // `depthWrites` is the state to go back to.
    void BeginOutlines();
    void EndOutlines(bool depthWrites);

private:
    void Allocate(Mode mode, int samples, int width, int height);
    // Copies the rectangles of the window into the copy the pass reads, then smooths the
    // marked pixels of the regions.
    void CopyAndSmooth(int offsetX, int offsetY, const std::vector<PixelRect>& copied,
                       const std::vector<PixelRect>& regions);
    void Release();

    Mode mode_ = Mode::WINDOW;
    Mode allocatedMode_ = Mode::WINDOW;
    int samples_ = 0;
    int width_ = 0;
    int height_ = 0;
    GLuint fbo_ = 0;
    GLuint color_ = 0;   // the copy the FXAA pass reads (SMOOTHED), or a renderbuffer
    GLuint depth_ = 0;   // renderbuffer (MULTISAMPLED)
    GLuint pixels_ = 0;  // the pixel buffer the copy goes through (SMOOTHED)
    GLuint fxaaProgram_ = 0;
    GLint fxaaTexel_ = -1;
    GLint fxaaOrigin_ = -1;
    GLuint emptyVao_ = 0;
};

}  // namespace engine::gl
