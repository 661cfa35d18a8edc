// Where the cameras draw before the UI goes on top. On a hardware driver: a multisampled
// framebuffer, resolved into the window's. On a software driver multisampling shades every
// sample, so the cameras draw single-sampled; when the frame holds 3D shapes whose outlines
// would stair-step, they draw into a texture that one FXAA pass (a luma edge search that
// blends along the edge it finds) copies into the window, and otherwise straight into the
// window. The UI is never in the target: its shapes and text are soft in their textures.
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

private:
    void Allocate(Mode mode, int samples, int width, int height);

    Mode mode_ = Mode::WINDOW;
    Mode allocatedMode_ = Mode::WINDOW;
    int samples_ = 0;
    int width_ = 0;
    int height_ = 0;
    GLuint fbo_ = 0;
    GLuint color_ = 0;  // texture (SMOOTHED) or renderbuffer (MULTISAMPLED)
    GLuint depth_ = 0;  // renderbuffer
    GLuint fxaaProgram_ = 0;
    GLint fxaaTexel_ = -1;
    GLint fxaaOrigin_ = -1;
    GLuint emptyVao_ = 0;
};

}  // namespace engine::gl
