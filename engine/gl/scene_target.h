// Where the cameras draw before the UI goes on top. On a hardware driver: a multisampled
// framebuffer, resolved into the window's. On a software driver multisampling shades every
// sample, so the cameras draw single-sampled, straight into the window. When the frame holds
// 3D shapes whose outlines would stair-step, the flat-coloured ones and the background mark
// their pixels in the stencil, and one FXAA pass (a luma edge search that blends along the edge it
// finds) reads a copy of the screen and rewrites only the marked pixels. Textured surfaces, sprites
// and the UI are soft in their textures and left as drawn.
#pragma once

#include <epoxy/gl.h>

#include <string>

namespace engine::gl {

class SceneTarget {
public:
    enum class Mode { WINDOW, MULTISAMPLED, SMOOTHED };

    bool Init(std::string* error);
    void Destroy();

    // Binds what the cameras of this frame draw into, sized to the screen.
    void Begin(Mode mode, int samples, int width, int height);
    // Puts what was drawn into the window's framebuffer, which stays bound, with the logical
    // screen at (offsetX, offsetY) there.
    void Resolve(int offsetX, int offsetY);
    Mode Current() const { return mode_; }
    bool DrawsIntoWindow() const { return mode_ != Mode::MULTISAMPLED; }
    // Whether what is drawn next is a flat-coloured shape whose outline the pass smooths.
    void MarkOutlines(bool outlines);

private:
    void Allocate(Mode mode, int samples, int width, int height);
    void Release();

    Mode mode_ = Mode::WINDOW;
    Mode allocatedMode_ = Mode::WINDOW;
    int samples_ = 0;
    int width_ = 0;
    int height_ = 0;
    GLuint fbo_ = 0;
    GLuint color_ = 0;  // the copy the FXAA pass reads (SMOOTHED), or a renderbuffer
    GLuint depth_ = 0;  // renderbuffer (MULTISAMPLED)
    GLuint fxaaProgram_ = 0;
    GLint fxaaTexel_ = -1;
    GLint fxaaOrigin_ = -1;
    GLuint emptyVao_ = 0;
};

}  // namespace engine::gl
