/*
 * Picks where a frame's scene is drawn and brings it into the window, by a multisample blit or by
 * an FXAA pass over marked pixels. Begin binds the target and allocates storage when needed; the
 * draws follow, with MarkUnder and the BeginOutlines/EndOutlines pair choosing what they write
 * into the stencil; Resolve or ResolveRedrawn then ends the scene. The field mode_ ties these
 * together: MarkUnder acts only while it is SMOOTHED, and both resolves set it back to WINDOW.
 * CopyAndSmooth finishes its copies before it draws, so the pass never reads its own output.
 */
#include "engine/gl/scene_target.h"

#include <algorithm>

#include "engine/gl/gl_program.h"

namespace engine::gl {

namespace {

// One triangle that covers the screen, made from the vertex index alone.
const char* FULL_SCREEN_VERTEX = R"(#version 330 core
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// FXAA in its small form: flat areas (most of the screen) leave after five reads; on an edge
// the luma gradient gives the edge's direction and two to four reads along it blend the step.
const char* FXAA_FRAGMENT = R"(#version 330 core
uniform sampler2D uScene;
uniform vec2 uTexel;
uniform vec2 uOrigin;  // the logical screen's corner in the window
out vec4 fragColor;
const vec3 LUMA = vec3(0.299, 0.587, 0.114);
void main() {
    vec2 frag = gl_FragCoord.xy - uOrigin;
    ivec2 at = ivec2(frag);
    ivec2 top = textureSize(uScene, 0) - 1;
    vec3 m = texelFetch(uScene, at, 0).rgb;
    float lm = dot(m, LUMA);
    float nw = dot(texelFetch(uScene, clamp(at + ivec2(-1, 1), ivec2(0), top), 0).rgb, LUMA);
    float ne = dot(texelFetch(uScene, clamp(at + ivec2(1, 1), ivec2(0), top), 0).rgb, LUMA);
    float sw = dot(texelFetch(uScene, clamp(at + ivec2(-1, -1), ivec2(0), top), 0).rgb, LUMA);
    float se = dot(texelFetch(uScene, clamp(at + ivec2(1, -1), ivec2(0), top), 0).rgb, LUMA);
    float lo = min(lm, min(min(nw, ne), min(sw, se)));
    float hi = max(lm, max(max(nw, ne), max(sw, se)));
    if (hi - lo < max(0.04, hi * 0.125)) {
        fragColor = vec4(m, 1.0);
        return;
    }
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    vec2 uv = frag * uTexel;
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 a = 0.5 * (texture(uScene, uv - dir / 6.0).rgb + texture(uScene, uv + dir / 6.0).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uScene, uv - dir * 0.5).rgb +
                               texture(uScene, uv + dir * 0.5).rgb);
    float lb = dot(b, LUMA);
    fragColor = vec4(lb < lo || lb > hi ? a : b, 1.0);
}
)";

}  // namespace

// Needs a current GL context. A failed build returns before the vertex array is made, so there is
// then nothing to draw the pass with.
bool SceneTarget::Init(std::string* error) {
    fxaaProgram_ = BuildProgram(FULL_SCREEN_VERTEX, FXAA_FRAGMENT, error);
    if (!fxaaProgram_) return false;
    fxaaTexel_ = glGetUniformLocation(fxaaProgram_, "uTexel");
    fxaaOrigin_ = glGetUniformLocation(fxaaProgram_, "uOrigin");
    // glUniform1i writes to the program in use, so the program is bound first. Unit 0 matches the
    // GL_TEXTURE0 that CopyAndSmooth activates, and the value stays with the program.
    glUseProgram(fxaaProgram_);
    glUniform1i(glGetUniformLocation(fxaaProgram_, "uScene"), 0);
    // A core profile refuses to draw with no vertex array bound, even when the vertices come from
    // gl_VertexID alone.
    glGenVertexArrays(1, &emptyVao_);
    return true;
}

// Zeroing the names makes a second call delete nothing and lets a later Allocate make a new
// framebuffer.
void SceneTarget::Destroy() {
    Release();
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (fxaaProgram_) glDeleteProgram(fxaaProgram_);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    fbo_ = fxaaProgram_ = emptyVao_ = 0;
}

// color_ names a texture or a renderbuffer depending on allocatedMode_, so this must run while
// that field still describes the old storage. The framebuffer object is kept, and Allocate
// attaches new renderbuffers to it.
void SceneTarget::Release() {
    if (allocatedMode_ == Mode::SMOOTHED && color_) glDeleteTextures(1, &color_);
    if (pixels_) glDeleteBuffers(1, &pixels_);
    if (allocatedMode_ == Mode::MULTISAMPLED && color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    color_ = depth_ = pixels_ = 0;
}

void SceneTarget::Allocate(Mode mode, int samples, int width, int height) {
    // A steady frame stops here. Release zeroes color_, so after it the storage is made anew even
    // when mode, samples and size all match.
    if (color_ && allocatedMode_ == mode && samples_ == samples && width_ == width &&
        height_ == height) {
        return;
    }
    Release();
    allocatedMode_ = mode;
    samples_ = samples;
    width_ = width;
    height_ = height;
    if (mode == Mode::SMOOTHED) {
        // Only the copy the FXAA pass reads from: the scene itself is drawn into the window.
        glGenTextures(1, &color_);
        glBindTexture(GL_TEXTURE_2D, color_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        // The pass reads between pixel centres and relies on linear filtering to blend neighbours.
        // The default minifying filter would also want mipmaps, which this texture does not have.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenBuffers(1, &pixels_);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, pixels_);
        // Room for the whole screen at four bytes a pixel, so 800 by 600 takes 1,920,000 bytes and
        // each rectangle within the screen fits from offset zero. The cast comes first so that the
        // products are worked out in the wider type.
        glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(width) * height * 4, nullptr,
                     GL_STREAM_COPY);
        // While a pack buffer is bound, glReadPixels takes its pointer as an offset into that
        // buffer, so the binding must not leak to other readers.
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        return;
    }
    if (!fbo_) glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    // The sample count must equal the colour buffer's, or the framebuffer is incomplete and Begin
    // falls back to the window.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
}

void SceneTarget::Begin(Mode mode, int samples, int width, int height) {
    // Set before MarkUnder is called below, since that does nothing in another mode.
    mode_ = mode;
    if (mode == Mode::WINDOW) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    Allocate(mode, samples, width, height);
    if (mode == Mode::SMOOTHED) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Only fragments that also pass the depth test write the reference value, so hidden faces
        // leave no mark. This is set each frame because CopyAndSmooth leaves the operation at
        // KEEP.
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        glStencilFunc(GL_ALWAYS, 0, 0xFF);
        MarkUnder(Marks::KEEP);
        return;
    }
    // Allocate returns without binding anything when it reuses its storage, so the framebuffer is
    // bound here in either case.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // A driver that cannot: draw as a plain window frame rather than not at all.
        mode_ = Mode::WINDOW;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

// Draws that keep the marks leave the stencil alone, so they pay no stencil work.
void SceneTarget::MarkUnder(Marks marks) {
    if (mode_ != Mode::SMOOTHED) return;
    if (marks == Marks::KEEP) {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    // The test always passes; the reference value matters because the REPLACE operation from Begin
    // writes it: 1 marks a pixel, 0 clears it.
    glStencilFunc(GL_ALWAYS, marks == Marks::SET ? 1 : 0, 0xFF);
}

// Relies on the REPLACE operation that Begin sets for a smoothed frame; mode_ is not looked at
// here.
void SceneTarget::BeginOutlines() {
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glLineWidth(OUTLINE_WIDTH);
}

// Leaves the stencil test off, as Marks::KEEP does, so faces drawn next that should set or clear
// marks need another MarkUnder call.
void SceneTarget::EndOutlines(bool depthWrites) {
    glLineWidth(1.0f);
    glDepthMask(depthWrites ? GL_TRUE : GL_FALSE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilFunc(GL_ALWAYS, 0, 0xFF);
    glDisable(GL_STENCIL_TEST);
}

void SceneTarget::Resolve(int offsetX, int offsetY, const std::vector<PixelRect>& regions) {
    // What follows (the UI) draws into the window as it is.
    const Mode mode = mode_;
    mode_ = Mode::WINDOW;
    if (mode == Mode::WINDOW) return;
    if (mode == Mode::MULTISAMPLED) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The scissor rectangle clips blits too, and a leftover one would cut the scene. It stays
        // off afterwards.
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(0, 0, width_, height_, offsetX, offsetY, offsetX + width_,
                          offsetY + height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    glDisable(GL_STENCIL_TEST);
    if (regions.empty()) return;
    // The pass's farthest read is half of a direction clamped to 8 pixels, so 4 away, and linear
    // filtering takes in one neighbour more: hence a reach of 5. One bounding rectangle serves all
    // regions, at the price of copying what lies between them.
    PixelRect copied;
    for (const PixelRect& region : regions) {
        // The copy holds as much more as the pass reads around the pixels it smooths.
        copied = copied.Union(region.Grown(SMOOTHING_REACH, width_, height_));
    }
    if (copied.Empty()) return;
    CopyAndSmooth(offsetX, offsetY, {copied}, regions);
}

void SceneTarget::ResolveRedrawn(int offsetX, int offsetY, const std::vector<PixelRect>& regions,
                                 const std::vector<PixelRect>& redrawn,
                                 const std::vector<PixelRect>& changed) {
    const Mode mode = mode_;
    mode_ = Mode::WINDOW;
    // Only smoothed frames are handled here; a multisampled one reaches the window through
    // Resolve.
    if (mode != Mode::SMOOTHED) return;
    glDisable(GL_STENCIL_TEST);
    // Pixels outside `redrawn` still hold their smoothed result from before, so the pass is
    // confined to the overlaps. Overlaps that share pixels do no harm, as each result comes from
    // the copy and replaces the pixel.
    std::vector<PixelRect> smoothed;
    for (const PixelRect& region : regions) {
        for (const PixelRect& part : redrawn) {
            const PixelRect both = region.Intersection(part);
            if (!both.Empty()) smoothed.push_back(both);
        }
    }
    // Runs even when nothing is to be smoothed, because later frames count on the copy holding
    // this frame's changes.
    CopyAndSmooth(offsetX, offsetY, changed, smoothed);
}

void SceneTarget::CopyAndSmooth(int offsetX, int offsetY, const std::vector<PixelRect>& copies,
                                const std::vector<PixelRect>& regions) {
    glDisable(GL_SCISSOR_TEST);
    // The copy goes through a pixel buffer: a software driver reads and writes those rows
    // as they are, where a texture copy from the window runs a drawing pass of its own, five
    // times the cost. It keeps the screen's coordinates, so the pass reads it where it reads
    // the screen.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_);
    for (const PixelRect& copied : copies) {
        if (copied.Empty()) continue;
        glBindBuffer(GL_PIXEL_PACK_BUFFER, pixels_);
        // The null pointer means offset zero in the bound buffer. With the screen at (100, 50), a
        // rectangle at (20, 30) is read from window position (120, 80) and stored at texel (20,
        // 30); the shader subtracts uOrigin to get back there.
        glReadPixels(offsetX + copied.x, offsetY + copied.y, copied.width, copied.height, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, pixels_);
        glTexSubImage2D(GL_TEXTURE_2D, 0, copied.x, copied.y, copied.width, copied.height, GL_RGBA,
                        GL_UNSIGNED_BYTE, nullptr);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    }
    // Only pixels marked 1 are shaded. The KEEP operations leave the marks in place, so a pixel
    // covered by two regions passes both times.
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glViewport(offsetX, offsetY, width_, height_);
    // The triangle lies at a fixed depth and would otherwise be tested against the scene's. Depth
    // test and culling stay off on return, while blending is turned on again.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(fxaaProgram_);
    glUniform2f(fxaaTexel_, 1.0f / static_cast<float>(width_), 1.0f / static_cast<float>(height_));
    glUniform2f(fxaaOrigin_, static_cast<float>(offsetX), static_cast<float>(offsetY));
    glBindVertexArray(emptyVao_);
    glEnable(GL_SCISSOR_TEST);
    for (const PixelRect& region : regions) {
        // Growing by zero only cuts the region to the screen.
        const PixelRect inside = region.Grown(0, width_, height_);
        if (inside.Empty()) continue;
        glScissor(offsetX + inside.x, offsetY + inside.y, inside.width, inside.height);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindVertexArray(0);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
}

}  // namespace engine::gl
