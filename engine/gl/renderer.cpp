// The scene passes of the renderer. Opaque meshes are drawn instanced, grouped by shape and
// texture; everything with blending is sorted by sorting order, then back to front, then
// scene order, and drawn through one triangle batch (meshes among them one at a time).
#include "engine/gl/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <typeinfo>

#include "engine/core/debug_log.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/gl/gl_program.h"
#include "engine/gl/meshes.h"
#include "engine/gl/outline_on_screen.h"
#include "engine/gl/renderer_impl.h"
#include "engine/gl/word_hash.h"
#include "engine/physics/particle_emitter.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_view.h"
#include "engine/render/sprite_view.h"
#include "engine/render/text_view.h"
#include "engine/render/trail_view.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"

namespace engine::gl {

namespace {

// Must match the size of the uLightDir and uLightColor arrays in MESH_VERTEX: UseMeshProgram stops
// filling at this count, and Execute uploads as many entries as were filled.
constexpr int MAX_LIGHTS = 4;
// A mark along a face's edge lies on the face: pulled a hair toward the eye (depth units), it
// passes the depth test against its own face but not against what lies in front of it.
constexpr float OUTLINE_PULL = 32.0f / 16777216.0f;

// Where a mesh instance lies (its model matrix) and how its normals turn: the inputs both
// mesh programs place an instance with, after the version line and before their own source.
const char* INSTANCE_PLACEMENT = R"(#version 330 core
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec3 iNormal0;
layout(location = 9) in vec3 iNormal1;
layout(location = 10) in vec3 iNormal2;
)";

// Lighting is done per vertex: the lights are directional and have no highlight, so on a flat
// face it is the same at every pixel, and on a sphere the difference does not show. That keeps
// the per-pixel work to a colour and at most one texture read, which is what a software
// driver pays for most. A two-sided face turns its normal to the camera; the camera is on one
// side of a face's plane, so the vertices agree on the turn.
const char* MESH_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in float aFront;
layout(location = 11) in vec4 iColor;
layout(location = 12) in vec4 iUvRect;
layout(location = 13) in vec4 iFlags;
uniform mat4 uViewProj;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec3 uLightDir[4];
uniform vec3 uLightColor[4];
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform int uOrtho;
out vec2 vUv;
out vec4 vColor;
out float vTextured;
void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    vec4 color = iColor;
    if (iFlags.x > 0.5) {
        vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
        if (iFlags.z > 0.5) {
            vec3 toCamera = uOrtho == 1 ? -uCameraForward : uCameraPos - world.xyz;
            if (dot(n, toCamera) < 0.0) n = -n;
        }
        vec3 light = uAmbient;
        for (int i = 0; i < uLightCount; ++i) {
            light += uLightColor[i] * max(dot(n, -uLightDir[i]), 0.0);
        }
        color.rgb *= light;
    }
    vUv = iUvRect.xy + aUv * iUvRect.zw;
    vColor = color;
    vTextured = iFlags.y > 0.5 && (iFlags.y < 1.5 || aFront > 0.5) ? 1.0 : 0.0;
    gl_Position = uViewProj * world;
}
)";

// vTextured is 0 or 1 at a vertex and the same at the corners of a face, so the 0.5 test decides
// for a whole triangle. Untextured instances skip the texture read.
const char* MESH_FRAGMENT = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in float vTextured;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vTextured > 0.5 ? vColor * texture(uTexture, vUv) : vColor;
}
)";

// The outline marks: placed as the mesh program places a mesh, then moved by uOutline, and
// nothing else. They only set the stencil, and a program of their own leaves out the lighting
// and the colour, which the software driver would otherwise work out for every vertex and
// pixel of every mark.
const char* MARK_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;       // on an edge line, one face's normal
layout(location = 2) in vec3 aOtherNormal;  // on an edge line, the other face's
layout(location = 3) in vec3 aEdgeMiddle;   // on an edge line, the middle of the edge
uniform mat4 uViewProj;
// xy: how far the surface is pushed out on the screen, z: how far toward the eye (both in
// clip units).
uniform vec3 uOutline;
// 1: edge lines, of which only those on the outline are kept, where one of the two faces
// turns to the eye and the other away; the faces themselves mark the rest.
uniform int uSilhouettes;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform int uOrtho;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    mat3 normals = mat3(iNormal0, iNormal1, iNormal2);
    if (uSilhouettes == 1) {
        // Worked out at the edge's middle, which both ends share: they agree.
        vec3 middle = (model * vec4(aEdgeMiddle, 1.0)).xyz;
        vec3 toCamera = uOrtho == 1 ? -uCameraForward : uCameraPos - middle;
        bool one = dot(normals * aNormal, toCamera) > 0.0;
        bool other = dot(normals * aOtherNormal, toCamera) > 0.0;
        if (one == other) {
            gl_Position = vec4(0.0, 0.0, 2.0, 1.0);  // beyond the far plane: clipped away
            return;
        }
    }
    gl_Position = uViewProj * (model * vec4(aPosition, 1.0));
    if (uOutline.x > 0.0) {
        // Along the normal as it moves on the screen: the outline grows by the same amount
        // all round.
        vec4 clipNormal = uViewProj * vec4(normals * aNormal, 0.0);
        vec2 onScreen = clipNormal.xy * gl_Position.w - gl_Position.xy * clipNormal.w;
        float length2 = dot(onScreen, onScreen);
        if (length2 > 1e-12) {
            gl_Position.xy += onScreen * inversesqrt(length2) * uOutline.xy * gl_Position.w;
        }
    }
    gl_Position.z -= uOutline.z * gl_Position.w;
}
)";

// With no colour written, a draw still goes through the depth and stencil tests, which is what the
// marks need. Both the mark program and the outline program are linked with this.
const char* MARK_FRAGMENT = R"(#version 330 core
void main() {}
)";

// Marks already placed on the screen: the outlines of flat-faced shapes.
const char* OUTLINE_VERTEX = R"(#version 330 core
layout(location = 0) in vec3 aPosition;  // normalised device coordinates
void main() {
    gl_Position = vec4(aPosition, 1.0);
}
)";

// Positions arrive in world space, since the Emit methods place corners on the CPU; that lets
// sprites, lines, text and particles with different transforms share one draw under one matrix.
const char* BATCH_VERTEX = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// There is no untextured branch: things without a picture are drawn with the 1x1 white texture,
// and multiplying by white leaves the vertex colour as it is.
const char* BATCH_FRAGMENT = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

// For small textures made once at set-up. No mipmaps are built, so the minifying filter must be
// one that does not read them: GL's default does, and would leave the texture incomplete.
GLuint MakeTexture(int width, int height, const std::uint8_t* rgba, bool smooth) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    return id;
}

// A soft round dot for particles.
std::vector<std::uint8_t> SoftDot(int size) {
    // Starts as opaque white and then rewrites the alpha bytes alone, so the particle's own vertex
    // colour tints the dot when the two are multiplied.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size * size * 4), 255);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx =
                (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
            const float dy =
                (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Solid out to a radius of 0.6, then fading to nothing at 1, and squared for a softer
            // rim: r = 0.8 gives a = 0.5, so 0.25 of full alpha, stored as 64.
            const float a = std::clamp((1.0f - r) * 2.5f, 0.0f, 1.0f);
            pixels[static_cast<std::size_t>((y * size + x) * 4 + 3)] =
                static_cast<std::uint8_t>(std::lround(a * a * 255.0f));
        }
    }
    return pixels;
}

// A layer outside 0..31 has no bit in the mask and shifting by it would be undefined, so such an
// object counts as visible to every camera.
bool OnLayer(const Component& c, std::uint32_t mask) {
    const int layer = c.Object().Layer();
    return layer < 0 || layer >= 32 || (mask & (1u << static_cast<unsigned>(layer))) != 0;
}

// Where a sphere of the model's space (an ellipsoid in the world's) lies along one axis of
// the view, in normalised device units, seen through `modelViewProj`: between the two planes
// through the eye that touch it, found as the roots of the quadratic their tilt solves. False
// when the sphere reaches the eye's plane, where it has no such bound.
bool SphereSpan(const Mat4& modelViewProj, int axis, const Vec3& centre, float radius,
                float* low, float* high) {
    // glm stores matrices by column, so taking the same element of the four columns gives a row.
    // `row` yields the clip coordinate along the axis and `eye` yields w; the position on the
    // screen is the first divided by the second.
    const Vec4 row(modelViewProj[0][axis], modelViewProj[1][axis], modelViewProj[2][axis],
                   modelViewProj[3][axis]);
    const Vec4 eye(modelViewProj[0][3], modelViewProj[1][3], modelViewProj[2][3],
                   modelViewProj[3][3]);
    const Vec3 u(row);
    const Vec3 v(eye);
    const float a = glm::dot(u, centre) + row.w;
    const float b = glm::dot(v, centre) + eye.w;
    // w changes linearly through model space with gradient v, so its least value over the sphere
    // is b - radius * |v|. Past this test `squared` is above zero, and the divisions below are
    // defined.
    if (b - radius * glm::length(v) <= 0.0f) return false;
    const float r2 = radius * radius;
    // The plane at screen position t touches the sphere where (a - t*b)^2 = r2 * |u - t*v|^2;
    // these are that quadratic's coefficients. Without perspective v is 0 and b is 1, so the roots
    // are a plus and minus radius * |u|: a = 0.2, radius 0.5 and |u| = 0.1 give 0.15 and 0.25.
    const float squared = b * b - r2 * glm::dot(v, v);
    const float linear = a * b - r2 * glm::dot(u, v);
    const float constant = a * a - r2 * glm::dot(u, u);
    // Rounding can push a discriminant near zero slightly below it, and the square root would then
    // be NaN; the clamp turns that case into two equal roots.
    const float root = std::sqrt(std::max(linear * linear - squared * constant, 0.0f));
    *low = (linear - root) / squared;
    *high = (linear + root) / squared;
    return true;
}

}  // namespace

// --- Recording -------------------------------------------------------------------------

void FrameRecording::Clear() {
    // The lists are emptied together because commands hold indices into the others: a vertex
    // range, an instance range, a matrix or a set of mesh uniforms. Keeping one list while
    // dropping another would leave those indices pointing at the wrong entries.
    commands.clear();
    outlines.clear();
    smoothed.clear();
    vertices.clear();
    instances.clear();
    instanceBounds.clear();
    meshUniforms.clear();
    matrices.clear();
    drawCalls = 0;
}

// Covers what decides the picture, apart from texture contents, which appear here only as texture
// names; RenderIfChanged compares the upload count for those. The outlines and bounds follow from
// the hashed instances, matrices and screen size, and `smoothed` is filled in later, by
// MarkOutlines during Submit.
std::uint64_t FrameRecording::Hash() const {
    return WordHash()
        .Items(commands)
        .Items(vertices)
        .Items(instances)
        .Items(meshUniforms)
        .Items(matrices)
        .Value();
}

// --- TriangleBatch -----------------------------------------------------------------------

void TriangleBatch::Init() {
    // The vertex array remembers the buffer that was bound at each pointer call, so Draw needs to
    // bind the vertex array alone. Upload gives the same buffer name new storage, which leaves
    // these pointers valid. Locations 0 to 2 are the inputs of BATCH_VERTEX.
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(BatchVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BatchVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BatchVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BatchVertex, color)));
    glBindVertexArray(0);
}

// The names are zeroed afterwards, so a second call deletes nothing.
void TriangleBatch::Destroy() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    vbo_ = vao_ = 0;
}

// Unlike Begin, this does not flush: the recording has just been cleared, so an old `first_` would
// refer to vertices that no longer exist.
void TriangleBatch::Reset(FrameRecording& recording) {
    recording_ = &recording;
    first_ = recording.vertices.size();
    texture_ = 0;
}

// Starts a run of vertices under a new matrix. What is pending is flushed first so that it is
// drawn with the matrix it was meant for. The matrix goes into the recording and the command
// carries its index, which Execute uses to upload it.
void TriangleBatch::Begin(FrameRecording& recording, const Mat4& viewProj) {
    if (recording_) Flush();
    recording_ = &recording;
    recording.matrices.push_back(viewProj);
    DrawCommand command;
    command.op = DrawCommand::BATCH_PROGRAM;
    command.a = static_cast<std::uint32_t>(recording.matrices.size() - 1);
    recording.commands.push_back(command);
    first_ = recording.vertices.size();
    texture_ = 0;
}

void TriangleBatch::SetTexture(GLuint texture) {
    // Staying on the same texture lets neighbouring sprites from one sheet grow into a single
    // draw. On a change the flush has to come before the assignment, because Flush records the
    // pending vertices with the current `texture_`.
    if (texture == texture_) return;
    Flush();
    texture_ = texture;
}

void TriangleBatch::Quad(const Vec3 p[4], const Vec2 uv[4], const Color& color) {
    // The corners go round the quad in order and are split along the diagonal from 0 to 2. Shared
    // corners are written twice, as the batch is drawn without indices: six vertices a quad.
    for (int i : {0, 1, 2, 0, 2, 3}) recording_->vertices.push_back({p[i], uv[i], color});
}

void TriangleBatch::Triangle(const Vec3 p[3], const Vec2 uv[3], const Color& color) {
    for (int i = 0; i < 3; ++i) recording_->vertices.push_back({p[i], uv[i], color});
}

// Turns the vertices added since the last flush into one BATCH command; GL draws nothing until
// Execute. With `first_` at 12 and 24 vertices stored, the command gets b = 12 and c = 12, which
// is two quads. An empty run records no command and does not count as a draw.
void TriangleBatch::Flush() {
    if (!recording_) return;
    const std::size_t end = recording_->vertices.size();
    if (end > first_) {
        DrawCommand command;
        command.op = DrawCommand::BATCH;
        command.a = texture_;
        command.b = static_cast<std::uint32_t>(first_);
        command.c = static_cast<std::uint32_t>(end - first_);
        recording_->commands.push_back(command);
        ++recording_->drawCalls;
    }
    first_ = end;
}

// `more` is laid directly behind `vertices`, so more[i] is vertex number vertices.size() + i in
// the buffer. Commands that draw from the second list must count from there.
void TriangleBatch::Upload(const std::vector<BatchVertex>& vertices,
                           const std::vector<BatchVertex>& more) {
    if (vertices.empty() && more.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const std::size_t own = vertices.size() * sizeof(BatchVertex);
    const std::size_t bytes = own + more.size() * sizeof(BatchVertex);
    // Keeps the largest size asked for so far, so the storage requested from the driver stays the
    // same from frame to frame unless a bigger frame comes along.
    capacity_ = std::max(bytes, capacity_);
    // Fresh storage each time, so the driver need not wait for the previous frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(own), vertices.data());
    if (!more.empty()) {
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(own),
                        static_cast<GLsizeiptr>(bytes - own), more.data());
    }
}

// Expects the batch program to be in use already, set by an earlier BATCH_PROGRAM command. Texture
// unit 0 is the one its sampler was tied to in Init.
void TriangleBatch::Draw(GLuint texture, std::uint32_t first, std::uint32_t count) {
    glBindVertexArray(vao_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(count));
}

// --- Set-up ------------------------------------------------------------------------------

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
// Defined here and not in the header because deleting the Impl needs its complete type, which
// comes from renderer_impl.h.
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::Create(std::string* error) {
    return Create(RendererDef{}, error);
}

std::unique_ptr<Renderer> Renderer::Create(const RendererDef& def, std::string* error) {
    std::unique_ptr<Renderer> renderer(new Renderer());
    // When Init fails part way, the renderer is dropped here and Impl's destructor deletes the GL
    // objects made up to that point.
    if (!renderer->impl_->Init(def, error)) return nullptr;
    return renderer;
}

namespace {

// The edges of a flat-faced shape as lines for the outline marks (MARK_VERTEX's edge inputs),
// with the instance attributes of the shape's own vertex array.
void BuildEdgeLines(const MeshData& data, MeshBuffers& m) {
    struct EdgeVertex {
        Vec3 position, face, otherFace, middle;
    };
    std::vector<EdgeVertex> lines;
    // `edges` holds two corner indices an edge while `edgeFaces` holds one pair an edge, hence i /
    // 2. A cube has 24 entries in `edges`, 12 pairs of faces and so 24 line vertices here.
    for (std::size_t i = 0; i + 1 < data.edges.size(); i += 2) {
        const Vec3& from = data.corners[data.edges[i]];
        const Vec3& to = data.corners[data.edges[i + 1]];
        const auto& [face, otherFace] = data.edgeFaces[i / 2];
        const Vec3 middle = (from + to) * 0.5f;
        lines.push_back({from, face, otherFace, middle});
        lines.push_back({to, face, otherFace, middle});
    }
    // Zero for the curved shapes, which have no edges. DrawOpaqueMeshes and SubmitOutlines read
    // this count to choose between marking edge lines and marking the whole shape, so it is set
    // before the early return.
    m.edgeVertexCount = static_cast<GLsizei>(lines.size());
    if (lines.empty()) return;
    glGenVertexArrays(1, &m.edgeVao);
    glGenBuffers(1, &m.edgeVbo);
    glBindVertexArray(m.edgeVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.edgeVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lines.size() * sizeof(EdgeVertex)),
                 lines.data(), GL_STATIC_DRAW);
    constexpr GLsizei es = sizeof(EdgeVertex);
    const std::size_t offsets[] = {offsetof(EdgeVertex, position), offsetof(EdgeVertex, face),
                                   offsetof(EdgeVertex, otherFace), offsetof(EdgeVertex, middle)};
    for (GLuint location = 0; location < 4; ++location) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 3, GL_FLOAT, GL_FALSE, es,
                              reinterpret_cast<void*>(offsets[location]));
    }
    // The instance attributes are pointed at each draw's first instance before it.
    for (GLuint location = 4; location <= 13; ++location) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
}

}  // namespace

// Needs a current GL context. Returns false at the first stage that fails, leaving what was
// already made to the destructor. The driver is examined first, because the sample count chosen
// from it decides how scenes are drawn later on.
bool Renderer::Impl::Init(const RendererDef& def, std::string* error) {
    // epoxy gives the version as ten times the major number plus the minor, so 33 stands for 3.3.
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
        if (error) *error = "OpenGL 3.3 or newer is needed";
        return false;
    }
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string rendererName = name ? name : "";
    // Looks for the names of Mesa's software rasterisers anywhere in the renderer string, as it
    // carries more text after the name. The answer steers the default sample count, the mipmap
    // filter and whether a frame may be redrawn in parts.
    for (const char* software : {"llvmpipe", "softpipe", "SWR"}) {
        softwareDriver = softwareDriver || rendererName.find(software) != std::string::npos;
    }
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    redrawOnlyChanges = def.redrawOnlyChanges;
    // A negative msaa asks for the default: none on a software driver, 4 samples elsewhere. The
    // next line limits it to what the driver offers, so 8 on a driver with a maximum of 4 becomes
    // 4, and a request for 1 becomes 0.
    samples = def.msaa >= 0 ? def.msaa : (softwareDriver ? 0 : 4);
    samples = samples > 1 ? std::min(samples, static_cast<int>(maxSamples)) : 0;
    // The limit itself can be 1, which smooths nothing. Record tests for exactly 0 to tell that
    // multisampling is off, so 1 must not be left standing.
    if (samples == 1) samples = 0;
    if (!target.Init(error)) return false;
    meshProgram = BuildProgram((std::string(INSTANCE_PLACEMENT) + MESH_VERTEX).c_str(),
                               MESH_FRAGMENT, error);
    markProgram = BuildProgram((std::string(INSTANCE_PLACEMENT) + MARK_VERTEX).c_str(),
                               MARK_FRAGMENT, error);
    outlineProgram = BuildProgram(OUTLINE_VERTEX, MARK_FRAGMENT, error);
    batchProgram = BuildProgram(BATCH_VERTEX, BATCH_FRAGMENT, error);
    // Checked after the four builds together. BuildProgram writes `error` only when it fails, so a
    // later success does not wipe out an earlier message.
    if (!meshProgram || !markProgram || !outlineProgram || !batchProgram) return false;
    meshViewProj = glGetUniformLocation(meshProgram, "uViewProj");
    meshTexture = glGetUniformLocation(meshProgram, "uTexture");
    meshAmbient = glGetUniformLocation(meshProgram, "uAmbient");
    meshLightCount = glGetUniformLocation(meshProgram, "uLightCount");
    meshLightDir = glGetUniformLocation(meshProgram, "uLightDir");
    meshLightColor = glGetUniformLocation(meshProgram, "uLightColor");
    meshCameraPos = glGetUniformLocation(meshProgram, "uCameraPos");
    meshCameraForward = glGetUniformLocation(meshProgram, "uCameraForward");
    meshOrtho = glGetUniformLocation(meshProgram, "uOrtho");
    markViewProj = glGetUniformLocation(markProgram, "uViewProj");
    markOutline = glGetUniformLocation(markProgram, "uOutline");
    markSilhouettes = glGetUniformLocation(markProgram, "uSilhouettes");
    markCameraPos = glGetUniformLocation(markProgram, "uCameraPos");
    markCameraForward = glGetUniformLocation(markProgram, "uCameraForward");
    markOrtho = glGetUniformLocation(markProgram, "uOrtho");
    batchViewProj = glGetUniformLocation(batchProgram, "uViewProj");
    batchTexture = glGetUniformLocation(batchProgram, "uTexture");
    // glUniform acts on the program in use, hence the two glUseProgram calls. A program keeps its
    // uniform values, so pointing the samplers at unit 0 once is enough.
    glUseProgram(meshProgram);
    glUniform1i(meshTexture, 0);
    glUseProgram(batchProgram);
    glUniform1i(batchTexture, 0);

    glGenBuffers(1, &instanceVbo);
    glGenVertexArrays(1, &outlineVao);
    glGenBuffers(1, &outlineVbo);
    glBindVertexArray(outlineVao);
    glBindBuffer(GL_ARRAY_BUFFER, outlineVbo);
    // Tightly packed points, already in normalised device coordinates. The buffer gets its
    // contents in MarkOutlinesOnScreen, afresh for each draw.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    const MeshView::Shape shapes[] = {MeshView::Shape::CUBE,     MeshView::Shape::SPHERE,
                                      MeshView::Shape::CYLINDER, MeshView::Shape::QUAD,
                                      MeshView::Shape::PLANE,    MeshView::Shape::CAPSULE};
    for (MeshView::Shape shape : shapes) {
        const MeshData data = BuildMesh(shape);
        // The shape's enum value is the index into `meshes`, here and wherever a command carries a
        // shape. The quad and the plane are single faces seen from both sides, so they are not
        // closed: they are never culled, and their normals turn to the camera.
        MeshBuffers& m = meshes[static_cast<int>(shape)];
        m.closed = shape != MeshView::Shape::QUAD && shape != MeshView::Shape::PLANE;
        m.indexCount = static_cast<GLsizei>(data.indices.size());
        m.halfExtent = Vec3(0.0f);
        // The largest distance from the origin along each axis, giving a box centred on it that
        // ScreenBounds can project. The cylinder, with radius 0.5 and y from -1 to 1, gets (0.5,
        // 1, 0.5).
        for (const MeshVertex& vertex : data.vertices) {
            m.halfExtent = glm::max(m.halfExtent, glm::abs(vertex.position));
        }
        m.corners = data.corners;
        m.edges = data.edges;
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ebo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        // The index buffer binding is part of the vertex array's state, so it is made while m.vao
        // is bound; the instanced draws then find their indices through the vertex array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        const GLsizei vs = sizeof(MeshVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, vs,
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, vs,
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, vs,
                              reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, vs,
                              reinterpret_cast<void*>(offsetof(MeshVertex, front)));

        // Switching the bound buffer here does not disturb the four pointers above, as each keeps
        // the buffer that was bound when it was set. One instance buffer serves all the shapes.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        constexpr GLsizei is = sizeof(MeshInstance);
        auto instanceAttribute = [](GLuint location, GLint size, std::size_t offset) {
            glEnableVertexAttribArray(location);
            glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, is,
                                  reinterpret_cast<void*>(offset));
            glVertexAttribDivisor(location, 1);
        };
        // The model matrix does not fit one attribute: its four columns take locations 4 to 7,
        // which INSTANCE_PLACEMENT names iModel0 to iModel3.
        for (GLuint c = 0; c < 4; ++c) {
            instanceAttribute(4 + c, 4, offsetof(MeshInstance, model) + c * sizeof(Vec4));
        }
        instanceAttribute(8, 3, offsetof(MeshInstance, normal0));
        instanceAttribute(9, 3, offsetof(MeshInstance, normal1));
        instanceAttribute(10, 3, offsetof(MeshInstance, normal2));
        instanceAttribute(11, 4, offsetof(MeshInstance, color));
        instanceAttribute(12, 4, offsetof(MeshInstance, uvRect));
        instanceAttribute(13, 4, offsetof(MeshInstance, flags));
        BuildEdgeLines(data, m);
        glBindVertexArray(0);
    }
    batch.Init();
    GLint timerBits = 0;
    // A driver can accept the query type and yet have a counter of 0 bits, which means that it
    // measures nothing; the timer is left out then.
    glGetQueryiv(GL_TIME_ELAPSED, GL_QUERY_COUNTER_BITS, &timerBits);
    hasTimer = timerBits > 0;
    if (hasTimer) glGenQueries(TIMER_RING, timerQueries);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    // Stands in for "no texture". TextureFor returns it for a null picture, and the mesh code
    // compares against its name to recognise flat-coloured groups.
    whiteTexture = MakeTexture(1, 1, white, false);
    const auto dot = SoftDot(64);
    particleTexture = MakeTexture(64, 64, dot.data(), true);
    PlanWarmUp();
    // GL holds an error until it is asked for, so one check here catches a failure in the calls
    // above without testing each of them.
    const GLenum status = glGetError();
    if (status != GL_NO_ERROR) {
        if (error) *error = "GL error " + std::to_string(status) + " while setting up";
        return false;
    }
    return true;
}

// Has to run with the GL context still current. The names are tested before they are deleted
// because Init may have stopped half way and left some of them unmade.
Renderer::Impl::~Impl() {
    for (auto& [key, entry] : textures) {
        if (entry.id) glDeleteTextures(1, &entry.id);
    }
    for (MeshBuffers& m : meshes) {
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ebo) glDeleteBuffers(1, &m.ebo);
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.edgeVbo) glDeleteBuffers(1, &m.edgeVbo);
        if (m.edgeVao) glDeleteVertexArrays(1, &m.edgeVao);
    }
    if (instanceVbo) glDeleteBuffers(1, &instanceVbo);
    if (outlineVbo) glDeleteBuffers(1, &outlineVbo);
    if (outlineVao) glDeleteVertexArrays(1, &outlineVao);
    batch.Destroy();
    if (whiteTexture) glDeleteTextures(1, &whiteTexture);
    if (particleTexture) glDeleteTextures(1, &particleTexture);
    if (meshProgram) glDeleteProgram(meshProgram);
    if (markProgram) glDeleteProgram(markProgram);
    if (outlineProgram) glDeleteProgram(outlineProgram);
    if (batchProgram) glDeleteProgram(batchProgram);
    if (hasTimer) glDeleteQueries(TIMER_RING, timerQueries);
    for (GLuint text : warmTexts) glDeleteTextures(1, &text);
    target.Destroy();
}

// --- Textures ----------------------------------------------------------------------------

GLuint Renderer::Impl::TextureFor(const std::shared_ptr<Texture>& texture) {
    if (!texture) return whiteTexture;
    TextureEntry& entry = textures[texture.get()];
    // The cache is keyed by address, and a new Texture can be allocated where a dead one used to
    // be. The weak pointer tells them apart: for the dead one it locks to null, the comparison
    // fails and the pixels are uploaded again.
    const std::shared_ptr<Texture> known = entry.texture.lock();
    if (entry.id && known == texture && entry.version == texture->Version() &&
        entry.filter == texture->GetFilter()) {
        return entry.id;
    }
    const bool smooth = texture->GetFilter() == Texture::Filter::LINEAR;
    // With the same picture object at an unchanged size, the pixels can be written into the
    // storage GL already has. A new size, or another object at the same address, gets new storage
    // under the same texture name.
    const bool sameStorage = entry.id && known == texture && entry.width == texture->Width() &&
                             entry.height == texture->Height();
    // New pixels under an old name leave the recorded commands as they were. RenderIfChanged
    // watches this count to notice that the frame has to be drawn all the same.
    ++uploads;
    if (!entry.id) glGenTextures(1, &entry.id);
    glBindTexture(GL_TEXTURE_2D, entry.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows go bottom row first, as GL's texture coordinates count them.
    if (sameStorage) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture->Width(), texture->Height(), GL_RGBA,
                        GL_UNSIGNED_BYTE, texture->Bytes().data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width(), texture->Height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, texture->Bytes().data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A software driver pays for every texel read: one mip level, filtered, instead of two.
    const GLint minified = softwareDriver ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? minified : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    // The smaller levels are computed from the largest, so they have to be rebuilt after every
    // upload. With the NEAREST filter they are not read, and the work is saved.
    if (smooth) glGenerateMipmap(GL_TEXTURE_2D);
    pictureStamps[entry.id] = uploads;
    const std::vector<std::uint8_t>& bytes = texture->Bytes();
    // Alpha is every fourth byte, starting at index 3, and the scan stops at the first texel that
    // is not fully solid. IsOpaqueSprite and DrawOpaqueMeshes read the result, after a call to
    // this method has brought it up to date.
    entry.opaque = true;
    for (std::size_t i = 3; i < bytes.size() && entry.opaque; i += 4) {
        entry.opaque = bytes[i] == 255;
    }
    entry.texture = texture;
    entry.version = texture->Version();
    entry.width = texture->Width();
    entry.height = texture->Height();
    entry.filter = texture->GetFilter();
    return entry.id;
}

std::uint64_t Renderer::Impl::TextureStamp(GLuint texture) const {
    // The number of the upload that last filled this texture name, so the stamp changes whenever
    // the pixels behind the name do.
    const auto picture = pictureStamps.find(texture);
    if (picture != pictureStamps.end()) return picture->second;
    // Text's own count, apart from the pictures'.
    return text.Stamp(texture) | (std::uint64_t{1} << 63);
}

// Frees the GL textures of pictures that no longer exist. The stamp has to go with the name: GL
// may hand the name out again, and TextureStamp would then take another texture for the old
// picture.
void Renderer::Impl::SweepTextures() {
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.texture.expired()) {
            if (it->second.id) glDeleteTextures(1, &it->second.id);
            pictureStamps.erase(it->second.id);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

// --- Frame -------------------------------------------------------------------------------

void Renderer::Impl::BeginGpuTimer() {
    if (!hasTimer) return;
    // Asking for GL_QUERY_RESULT waits until the result is there, so the loop below asks about
    // availability first. Nanoseconds times 1e-6 are milliseconds: 4,000,000 become 4.
    auto take = [this](int i) {
        GLuint64 nanoseconds = 0;
        glGetQueryObjectui64v(timerQueries[i], GL_QUERY_RESULT, &nanoseconds);
        const double ms = static_cast<double>(nanoseconds) * 1e-6;
        // A driver may answer a first query with its clock since start-up: a frame's GPU time
        // cannot be longer than the wall time since its query began, else it cannot say.
        const double since = std::chrono::duration<double, std::milli>(
                                 std::chrono::steady_clock::now() - timerStart[i])
                                 .count();
        if (ms <= since) gpuTimes.emplace_back(timerFrame[i], ms);
        timerPending[i] = false;
    };
    // Results are picked up by slot and not by age, so they can be appended out of frame order;
    // each one is stored with the number of the frame it belongs to.
    for (int i = 0; i < TIMER_RING; ++i) {
        GLint ready = 0;
        if (timerPending[i]) glGetQueryObjectiv(timerQueries[i], GL_QUERY_RESULT_AVAILABLE, &ready);
        if (ready) take(i);
    }
    // The slots are used in turn: with a ring of eight, frame 19 takes slot 3. A slot that is
    // still pending has to be read before its query is begun again, or its result would be lost.
    const int slot = static_cast<int>(frame % TIMER_RING);
    // Eight frames on, the query is done on any sane driver; waiting here is the fallback.
    if (timerPending[slot]) take(slot);
    // GL allows one active query of this kind at a time, so EndGpuTimer has to run before the next
    // call to this method.
    glBeginQuery(GL_TIME_ELAPSED, timerQueries[slot]);
    timerStart[slot] = std::chrono::steady_clock::now();
    timerFrame[slot] = frame;
    timerPending[slot] = true;
}

void Renderer::Impl::EndGpuTimer() {
    if (hasTimer) glEndQuery(GL_TIME_ELAPSED);
}

void Renderer::Render(Engine& engine) {
    // Recording describes the frame as data and submitting turns the data into GL calls. No hash
    // is handed over here, so Submit works it out itself for a later RenderIfChanged to compare
    // with.
    impl_->Record(engine);
    impl_->Submit();
}

bool Renderer::WarmUpShaders() { return impl_->WarmUpStep(); }

bool Renderer::RenderIfChanged(Engine& engine) {
    impl_->Record(engine);
    const std::uint64_t hash = impl_->recording.Hash();
    // Compared after Record, which may itself upload pictures and raise the count. If everything
    // matches, no draw is submitted, and the return value tells the caller so.
    const bool same = hash == impl_->lastDrawnHash && impl_->uploads == impl_->uploadsAtLastDraw &&
                      impl_->lastDrawnWidth == Screen::width &&
                      impl_->lastDrawnHeight == Screen::height;
    if (same) return false;
    // Kept for Submit, which would otherwise hash the same recording a second time.
    impl_->recordingHash = hash;
    impl_->Submit();
    return true;
}

void Renderer::Impl::SetState(bool blend, bool depthTest, bool depthWrites, bool cullBackFaces,
                              bool clockwise) {
    DrawCommand command;
    command.op = DrawCommand::STATE;
    command.a = blend;
    command.b = depthTest;
    command.c = depthWrites;
    command.d = cullBackFaces;
    command.e = clockwise;
    // A state equal to the current one is dropped, which also spares the batch a flush and lets
    // its run of vertices grow. An op other than STATE in `recordedState` means that GL's state is
    // not known, and the comparison then fails on purpose.
    if (recordedState.op == DrawCommand::STATE && recordedState.a == command.a &&
        recordedState.b == command.b && recordedState.c == command.c &&
        recordedState.d == command.d && recordedState.e == command.e) {
        return;
    }
    // The pending vertices were added under the old state, so their draw has to be recorded before
    // the change.
    batch.Flush();
    recording.commands.push_back(command);
    recordedState = command;
}

// Appends the clear without flushing the batch, so a caller with vertices pending has to flush
// first. Alpha is set to 1 whatever the colour says.
void Renderer::Impl::RecordClear(GLbitfield mask, const Color& color) {
    DrawCommand command;
    command.op = DrawCommand::CLEAR;
    command.a = mask;
    command.f[0] = color.r;
    command.f[1] = color.g;
    command.f[2] = color.b;
    command.f[3] = 1.0f;
    recording.commands.push_back(command);
}

// Builds the whole frame as commands: a target, the cameras' scenes, a resolve into the window,
// then the canvases. The canvases are collected first, because an image that covers the screen
// decides whether the scene is looked at. No draw is issued, but pictures may be uploaded, so the
// GL context must be current.
void Renderer::Impl::Record(Engine& engine) {
    recording.Clear();
    recordedState = {};
    // Marks the state as unknown, so the first SetState of the frame is recorded whatever it asks
    // for.
    recordedState.op = DrawCommand::RESOLVE;
    stats = {};
    clipActive = false;
    const int width = std::max(Screen::width, 1);
    const int height = std::max(Screen::height, 1);
    batch.Reset(recording);
    SetState(true, false, true, false);
    // Begins with every tile of the screen marked; NoteCover then unmarks those that lie inside
    // something opaque.
    bareTiles.Reset(width, height);
    bareTiles.AddRect({0, 0, width, height});

    CollectCanvases();
    const bool covered = FindCoveringImage();
    // Under a full-screen opaque image (a menu, a map) nothing of the scenes would show.
    const std::vector<Camera*> cameras = covered ? std::vector<Camera*>{} : Camera::AllActive();
    if (!covered) CollectScene(engine);
    DrawCommand targetCommand;
    targetCommand.op = DrawCommand::TARGET;
    targetCommand.a =
        static_cast<std::uint32_t>(covered ? SceneTarget::Mode::WINDOW : ChooseTarget(cameras));
    targetCommand.b = static_cast<std::uint32_t>(samples);
    targetCommand.c = static_cast<std::uint32_t>(width);
    targetCommand.d = static_cast<std::uint32_t>(height);
    recording.commands.push_back(targetCommand);
    // One clear a frame: the first camera's own, when it clears to a colour; none under a
    // covering image, which sets every pixel.
    if (!covered &&
        (cameras.empty() || cameras.front()->clearMode != Camera::ClearMode::SOLID_COLOR)) {
        RecordClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT,
                    {0.0f, 0.0f, 0.0f, 1.0f});
    }
    for (Camera* camera : cameras) {
        // Only a kept frame, on a software driver, leaves the colour out where it is covered.
        notingCover =
            camera == cameras.front() && softwareDriver && samples == 0 && redrawOnlyChanges;
        DrawCamera(*camera);
    }
    notingCover = false;
    // Vertices still waiting belong to the scene, so they have to be drawn before the resolve,
    // after which drawing goes into the window.
    batch.Flush();
    DrawCommand resolve;
    resolve.op = DrawCommand::RESOLVE;
    recording.commands.push_back(resolve);
    recordedState.op = DrawCommand::RESOLVE;  // the resolve leaves GL's state its own way
    DrawCanvases(true);
    DrawCanvases(false);
    batch.Flush();
    stats.drawCalls = recording.drawCalls;
    text.EndFrame();
    // The text cache keeps a running total; the part added since the last frame counts as uploads,
    // so newly rasterised text makes RenderIfChanged draw. The total is remembered to keep it from
    // being counted twice.
    uploads += text.Rasterised() - textRasterisedSeen;
    textRasterisedSeen = text.Rasterised();
}

// Sends the recording to GL. With `wholeFrame` false, as for overlays on top of a frame already
// drawn, there is no timer, no new frame number and no update of the last drawn hash, so the
// comparison in RenderIfChanged still refers to the scene's own frame.
void Renderer::Impl::Submit(bool wholeFrame) {
    if (wholeFrame) {
        ++frame;
        BeginGpuTimer();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The clip starts as the whole logical screen, in its own pixels and at least 1x1.
    // ScissorOnScreen cuts to it, so it has to be set before DrawOnScreen runs.
    passClip = {0, 0, std::max(Screen::width, 1), std::max(Screen::height, 1)};
    // PlanKeptFrame comes last in the chain, so it runs only when a partial redraw is possible at
    // all: a whole frame, a software driver, no multisampling and the option switched on.
    keptFrame =
        wholeFrame && softwareDriver && samples == 0 && redrawOnlyChanges && PlanKeptFrame();
    // A kept frame keeps the backdrop too, unless it is resolved whole. Anything else drawn
    // into the window (a whole frame, the overlays over one) leaves the next frame to be drawn
    // whole.
    if (!keptFrame) {
        ClearBackdrop();
        windowTouched = true;
    }
    DrawOnScreen(true);
    // Alpha gets its own factors so that drawing over an opaque pixel keeps it opaque: a source
    // alpha of 0.5 over 1 gives 0.5 + 0.5 * 1 = 1. With the colour's factors it would be 0.25 +
    // 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Equal depth passes, so of two things in the same plane the one drawn later shows, as the
    // sorting intends.
    glDepthFunc(GL_LEQUAL);
    glCullFace(GL_BACK);
    if (wholeFrame && !keptFrame) stats.redrawnPixels = passClip.width * passClip.height;
    // The commands hold offsets into the vertex and instance buffers, so both are filled before a
    // command runs.
    batch.Upload(recording.vertices, keptFrame ? passVertices : std::vector<BatchVertex>{});
    const std::size_t instances =
        recording.instances.size() + (keptFrame ? passInstances.size() : 0);
    // Laid out like the vertices: the recording's instances, then those of the kept frame's
    // passes. MarkOutlinesOnScreen splits an instance index at the same point, so the two places
    // have to agree.
    if (instances > 0) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        const std::size_t bytes = instances * sizeof(MeshInstance);
        instanceCapacity = std::max(bytes, instanceCapacity);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr,
                     GL_STREAM_DRAW);
        const std::size_t own = recording.instances.size() * sizeof(MeshInstance);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(own),
                        recording.instances.data());
        if (keptFrame && !passInstances.empty()) {
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(own),
                            static_cast<GLsizeiptr>(bytes - own), passInstances.data());
        }
    }
    if (keptFrame) {
        // Has to come before the commands, since resolving the scene reads the tiles this leaves
        // in `recording.smoothed`. A kept frame limits them to the outlines that touch a redrawn
        // region.
        MarkOutlines(&redrawnRegions);
        SubmitKeptFrame();
    } else {
        MarkOutlines(nullptr);
        Execute(recording.commands.data(), recording.commands.data() + recording.commands.size());
    }
    glBindVertexArray(0);
    // glClear obeys the scissor, so it is switched off and not left to cut what is next cleared in
    // the window.
    glDisable(GL_SCISSOR_TEST);
    if (!wholeFrame) return;
    EndGpuTimer();
    // Takes the hash RenderIfChanged left behind, if there is one. It is dropped straight after,
    // so that a later plain Render cannot pick up the value of an older frame.
    lastDrawnHash = recordingHash ? *recordingHash : recording.Hash();
    recordingHash.reset();
    uploadsAtLastDraw = uploads;
    lastDrawnWidth = Screen::width;
    lastDrawnHeight = Screen::height;
    // Counted in drawn frames, so about every two seconds at 60 frames a second; frames skipped as
    // unchanged do not bring it closer.
    if (frame % 120 == 0) SweepTextures();
    // A GL error means a renderer bug; say so once rather than every frame.
    if (const GLenum status = glGetError(); status != GL_NO_ERROR && !glErrorLogged) {
        glErrorLogged = true;
        DebugLog::Log("Renderer: GL error " + std::to_string(status) + " in a frame");
    }
}

// Reads single pixels at logical screen positions, adding the screen's offset in the window. Red
// goes into the lowest byte: (16, 32, 48) becomes 0x302010. The points are read one by one, each a
// round trip to the driver, so this suits a handful of them.
std::vector<std::uint32_t> Renderer::Impl::ReadWindow(
    const std::vector<std::pair<int, int>>& points) const {
    std::vector<std::uint32_t> colours;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (const auto& [x, y] : points) {
        unsigned char rgba[4] = {};
        glReadPixels(Screen::offsetX + x, Screen::offsetY + y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba);
        // The window may hold no alpha: the colour is what shows.
        colours.push_back(static_cast<std::uint32_t>(rgba[0]) | (rgba[1] << 8) | (rgba[2] << 16));
    }
    return colours;
}

// Redraws parts of the screen over what the window already holds: the scene passes first, then the
// resolve of the redrawn regions, then the passes that go on top of it.
void Renderer::Impl::SubmitKeptFrame() {
    const PixelRect screen{0, 0, std::max(Screen::width, 1), std::max(Screen::height, 1)};
    // A single region as large as the screen means that everything is drawn anew, and then the
    // backdrop is cleared with it.
    if (redrawnRegions.size() == 1 && redrawnRegions.front() == screen) ClearBackdrop();
    // One clear serves all the passes. It obeys both the scissor and the depth mask, so the
    // scissor is taken off and depth writes are turned on first.
    if (depthClearedOnce) {
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    // A pass is a range of `passCommands`. Setting its clip first confines each scissor the
    // commands ask for to the region being redrawn.
    for (const Pass& pass : scenePasses) {
        passClip = pass.clip;
        Execute(passCommands.data() + pass.begin, passCommands.data() + pass.end);
    }
    passClip = screen;
    target.ResolveRedrawn(Screen::offsetX, Screen::offsetY, recording.smoothed, redrawnRegions,
                          sceneChanged);
    for (const Pass& pass : overPasses) {
        // The clip only takes effect when a scissor is set, so DrawOnScreen runs again for each
        // pass.
        passClip = pass.clip;
        DrawOnScreen(true);
        Execute(passCommands.data() + pass.begin, passCommands.data() + pass.end);
    }
    passClip = screen;
    DrawOnScreen(true);
    // From here the window holds a complete frame for the next one to build on. The drawable's
    // size is noted along with it, as that frame is tied to it.
    windowTouched = false;
    resolvedWidth = Screen::drawableWidth;
    resolvedHeight = Screen::drawableHeight;
    // Some of what this frame drew, to look for in the window at the next.
    if (windowKeeps == WindowKeeps::UNKNOWN && !redrawnRegions.empty()) {
        checkPoints.clear();
        for (const PixelRect& r : redrawnRegions) {
            for (const auto& [fx, fy] : {std::pair{1, 1}, std::pair{1, 3}, std::pair{3, 1},
                                         std::pair{3, 3}, std::pair{2, 2}}) {
                checkPoints.emplace_back(r.x + r.width * fx / 4, r.y + r.height * fy / 4);
            }
        }
        checkColours = ReadWindow(checkPoints);
    }
}

// Replays recorded commands in order. The blend and depth-write settings are followed in two
// locals, because clears change the depth mask and the outline marks are told which setting is in
// force.
void Renderer::Impl::Execute(const DrawCommand* begin, const DrawCommand* end) {
    bool depthWrites = true;
    bool blending = true;
    for (const DrawCommand* command = begin; command != end; ++command) {
        const DrawCommand& c = *command;
        switch (c.op) {
            case DrawCommand::CLEAR:
                glClearColor(c.f[0], c.f[1], c.f[2], c.f[3]);
                // A depth clear does nothing while depth writes are off, which they can be after
                // blended things. They are turned on for the clear and then put back to what the
                // recorded state asked for.
                glDepthMask(GL_TRUE);
                glClear(c.a);
                glDepthMask(depthWrites ? GL_TRUE : GL_FALSE);
                break;
            case DrawCommand::STATE:
                blending = c.a != 0;
                if (c.a)
                    glEnable(GL_BLEND);
                else
                    glDisable(GL_BLEND);
                if (c.b)
                    glEnable(GL_DEPTH_TEST);
                else
                    glDisable(GL_DEPTH_TEST);
                depthWrites = c.c != 0;
                glDepthMask(depthWrites ? GL_TRUE : GL_FALSE);
                if (c.d)
                    glEnable(GL_CULL_FACE);
                else
                    glDisable(GL_CULL_FACE);
                // A mesh mirrored by a negative scale has its triangles turned round on the
                // screen, so its front faces are the clockwise ones.
                glFrontFace(c.e ? GL_CW : GL_CCW);
                break;
            case DrawCommand::SCISSOR:
                if (c.a) {
                    ScissorOnScreen(static_cast<int>(c.b), static_cast<int>(c.c),
                                    static_cast<int>(c.d), static_cast<int>(c.e));
                } else {
                    // A command with a = 0 lifts the clip, which means going back to the whole
                    // screen; ScissorOnScreen still holds it inside the current pass's clip.
                    ScissorOnScreen(0, 0, Screen::width, Screen::height);
                }
                break;
            case DrawCommand::TARGET:
                target.Begin(static_cast<SceneTarget::Mode>(c.a), static_cast<int>(c.b),
                             static_cast<int>(c.c), static_cast<int>(c.d));
                // Where the logical screen lies depends on the target: at its offset in the
                // window, at the origin in the scene's own target. The viewport and scissor are
                // therefore set again after each switch.
                DrawOnScreen(target.DrawsIntoWindow());
                break;
            case DrawCommand::RESOLVE:
                target.Resolve(Screen::offsetX, Screen::offsetY, recording.smoothed);
                DrawOnScreen(true);
                break;
            case DrawCommand::MESH_PROGRAM: {
                const MeshUniforms& u = recording.meshUniforms[c.a];
                // Remembered for the MESHES and OUTLINES commands that follow: their marks use
                // another program, which needs the same matrix and camera.
                meshUniformsInUse = c.a;
                glUseProgram(meshProgram);
                glUniformMatrix4fv(meshViewProj, 1, GL_FALSE, &u.viewProj[0][0]);
                glUniform3fv(meshAmbient, 1, &u.ambient[0]);
                glUniform1i(meshLightCount, u.lightCount);
                if (u.lightCount > 0) {
                    glUniform3fv(meshLightDir, u.lightCount, &u.lightDirections[0][0]);
                    glUniform3fv(meshLightColor, u.lightCount, &u.lightColours[0][0]);
                }
                glUniform3fv(meshCameraPos, 1, &u.cameraPosition[0]);
                glUniform3fv(meshCameraForward, 1, &u.cameraForward[0]);
                glUniform1i(meshOrtho, u.orthographic);
                break;
            }
            case DrawCommand::MESHES:
                target.MarkUnder(MeshMarks(c, blending));
                SubmitMeshes(c, depthWrites);
                break;
            case DrawCommand::OUTLINES:
                // The first way works the outline out on the CPU. It declines for curved shapes
                // and when a corner is at or behind the eye, and the second then draws the edges
                // or the shape through the mark program.
                if (!MarkOutlinesOnScreen(c, depthWrites)) SubmitOutlines(c, depthWrites);
                break;
            case DrawCommand::BATCH_PROGRAM:
                glUseProgram(batchProgram);
                glUniformMatrix4fv(batchViewProj, 1, GL_FALSE, &recording.matrices[c.a][0][0]);
                break;
            case DrawCommand::BATCH:
                target.MarkUnder(blending ? SceneTarget::Marks::CLEAR : SceneTarget::Marks::KEEP);
                batch.Draw(c.a, c.b, c.c);
                break;
        }
    }
}

// The logical screen lies centred in the drawable; the backdrop beside it is cleared once and
// everything after draws inside the screen only (camera clears included). A window the
// screen fills has no backdrop, and spends no clear on it.
void Renderer::Impl::ClearBackdrop() {
    if (Screen::drawableWidth == Screen::width && Screen::drawableHeight == Screen::height) return;
    // The backdrop lies outside the logical screen, where the scissor would keep the clear away.
    // DrawOnScreen turns it on again.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(LETTERBOX_BACKDROP.r, LETTERBOX_BACKDROP.g, LETTERBOX_BACKDROP.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// The window's frame holds the logical screen at its offset; the scene's own target is the
// logical screen's size and holds it at its origin.
void Renderer::Impl::DrawOnScreen(bool window) {
    // Set before the scissor, because ScissorOnScreen reads it to decide whether to add the window
    // offset.
    drawingIntoWindow = window;
    const int x = window ? Screen::offsetX : 0;
    const int y = window ? Screen::offsetY : 0;
    glViewport(x, y, std::max(Screen::width, 1), std::max(Screen::height, 1));
    ScissorOnScreen(0, 0, Screen::width, Screen::height);
}

void Renderer::Impl::ScissorOnScreen(int x, int y, int w, int h) {
    // Inside the pass's clip, which is the whole screen but when a kept frame is redrawn in
    // parts.
    const int left = std::clamp(x, passClip.x, passClip.x + passClip.width);
    // Clamping the far edges to no less than the near ones turns a rectangle outside the clip into
    // an empty one: x = 600 and w = 50 in a 540 wide clip give left = right = 540. A negative size
    // would be a GL error, and the old scissor would stay.
    const int bottom = std::clamp(y, passClip.y, passClip.y + passClip.height);
    const int right = std::clamp(x + w, left, passClip.x + passClip.width);
    const int top = std::clamp(y + h, bottom, passClip.y + passClip.height);
    const int offsetX = drawingIntoWindow ? Screen::offsetX : 0;
    const int offsetY = drawingIntoWindow ? Screen::offsetY : 0;
    glEnable(GL_SCISSOR_TEST);
    // The offset is added after the cutting, since the clip is given in logical screen pixels.
    glScissor(offsetX + left, offsetY + bottom, right - left, top - bottom);
}

// Fills the lists afresh for this recording, in scene order. They hold bare pointers into the
// scene, so they are good only until an object or component is destroyed.
void Renderer::Impl::CollectScene(Engine& engine) {
    meshViews.clear();
    spriteViews.clear();
    lineViews.clear();
    trailViews.clear();
    textViews.clear();
    emitters.clear();
    for (SceneObject* root : engine.AllRoots()) CollectObject(*root);
}

Renderer::Impl::Drawn Renderer::Impl::KindOf(const Component& c) {
    // A component's kind follows from its class alone: worked out once per class, since the
    // casts cost more than the rest of collecting a scene of a thousand objects.
    // Keyed by the class's type_info, whose address is cheap to hash; a class with two of them
    // (one per shared library) only takes two entries. A small table by address bits answers
    // first: it takes no division, and a scene has a few dozen classes.
    const std::type_info* type = &typeid(c);
    // The address is shifted because its lowest bits hardly differ from one type_info to another.
    // Two classes can share a slot; the later one then takes it over, and the full map still
    // answers for the earlier one.
    KindSlot& slot = kindSlots[(reinterpret_cast<std::uintptr_t>(type) >> 4) % kindSlots.size()];
    if (slot.type == type) return slot.kind;
    // A class not seen before is entered as NOTHING, and the casts below change that if one
    // succeeds. Components that draw nothing are thus remembered as well and do not go through the
    // casts again.
    auto [it, added] = drawnKinds.try_emplace(type, Drawn::NOTHING);
    slot.type = type;
    if (!added) return slot.kind = it->second;
    if (dynamic_cast<const Canvas*>(&c) || dynamic_cast<const UiRect*>(&c)) {
        it->second = Drawn::UI;
    } else if (dynamic_cast<const MeshView*>(&c)) {
        it->second = Drawn::MESH;
    } else if (dynamic_cast<const SpriteView*>(&c)) {
        it->second = Drawn::SPRITE;
    } else if (dynamic_cast<const LineView*>(&c)) {
        it->second = Drawn::LINE;
    } else if (dynamic_cast<const TrailView*>(&c)) {
        it->second = Drawn::TRAIL;
    } else if (dynamic_cast<const TextView*>(&c)) {
        it->second = Drawn::TEXT;
    } else if (dynamic_cast<const ParticleEmitter*>(&c)) {
        it->second = Drawn::PARTICLES;
    }
    return slot.kind = it->second;
}

void Renderer::Impl::CollectObject(SceneObject& object) {
    // An inactive object takes its whole subtree out of the frame, because the children are
    // visited from here alone.
    if (!object.ActiveSelf()) return;
    const auto& components = object.Components();
    // Kinds are gathered for all components before one is collected, as a UI component late in the
    // list must keep out those before it too. The list is a shared member that each child's call
    // overwrites, so it must not be read after the recursion at the end.
    collectedKinds.clear();
    for (const auto& component : components) {
        const Drawn kind = KindOf(*component);
        // A UI tree is drawn by its canvas, in the UI pass.
        if (kind == Drawn::UI) return;
        // Disabled components get an entry as well, so that index i means the same component in
        // both lists.
        collectedKinds.push_back(kind);
    }
    for (std::size_t i = 0; i < components.size(); ++i) {
        const Component* c = components[i].get();
        if (!c->Enabled()) continue;
        switch (collectedKinds[i]) {
            case Drawn::MESH:
                // A static cast is enough here, since KindOf has already proved the type with a
                // dynamic one.
                meshViews.push_back(static_cast<const MeshView*>(c));
                break;
            case Drawn::SPRITE:
                spriteViews.push_back(static_cast<const SpriteView*>(c));
                break;
            case Drawn::LINE:
                lineViews.push_back(static_cast<const LineView*>(c));
                break;
            case Drawn::TRAIL:
                trailViews.push_back(static_cast<const TrailView*>(c));
                break;
            case Drawn::TEXT:
                textViews.push_back(static_cast<const TextView*>(c));
                break;
            case Drawn::PARTICLES:
                emitters.push_back(static_cast<const ParticleEmitter*>(c));
                break;
            case Drawn::NOTHING:
            case Drawn::UI:
                break;
        }
    }
    for (Transform* child : object.GetTransform().Children()) CollectObject(child->Object());
}

// Picks the cheapest target that still gives smooth edges. Multisampling, when on, covers
// everything; otherwise a scene needs the smoothing pass only if some mesh can show an outline,
// and draws straight into the window if none can.
SceneTarget::Mode Renderer::Impl::ChooseTarget(const std::vector<Camera*>& cameras) const {
    if (samples > 1) return SceneTarget::Mode::MULTISAMPLED;
    // A single perspective camera is enough to make flat shapes count, as the same target serves
    // all the cameras of the frame.
    bool perspective = false;
    for (const Camera* camera : cameras) {
        perspective = perspective || camera->projection == Camera::Projection::PERSPECTIVE;
    }
    // Sprites, lines and text have soft edges in their textures; a flat backdrop seen straight
    // on has no outline in view. Solid shapes and anything seen in perspective have them.
    for (const MeshView* mesh : meshViews) {
        if (perspective || meshes[static_cast<int>(mesh->shape)].closed) {
            return SceneTarget::Mode::SMOOTHED;
        }
    }
    return SceneTarget::Mode::WINDOW;
}

// The distance along the view direction, larger being farther away. It is not the depth buffer's
// value, but it is in the same order, which is what the sorting needs.
float Renderer::Impl::ViewDepth(const Vec3& world) const {
    return (viewInfo.view * Vec4(world, 1.0f)).z;
}

void Renderer::Impl::DrawCamera(Camera& camera) {
    switch (camera.clearMode) {
        case Camera::ClearMode::SOLID_COLOR:
            // Without this, vertices of the camera before would be recorded after the clear and
            // drawn into this camera's picture.
            batch.Flush();
            RecordClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT,
                        camera.backgroundColor);
            break;
        case Camera::ClearMode::DEPTH_ONLY:
            batch.Flush();
            // The colours of earlier cameras stay, while their depths go, so this camera draws
            // over them whatever the distances.
            RecordClear(GL_DEPTH_BUFFER_BIT, {});
            break;
        case Camera::ClearMode::NOTHING:
            break;
    }
    const Transform& t = camera.GetTransform();
    viewInfo.view = camera.ViewMatrix();
    viewInfo.viewProj = camera.ViewProjectionMatrix();
    viewInfo.position = t.Position();
    viewInfo.forward = glm::normalize(t.Forward());
    // Up and right are made unit length because EmitParticles scales them by half a particle's
    // size; a scaled camera would otherwise change the size of the dots.
    viewInfo.up = glm::normalize(t.Up());
    viewInfo.right = glm::normalize(t.Right());
    viewInfo.orthographic = camera.projection == Camera::Projection::ORTHOGRAPHIC;
    viewInfo.orthographicSize = camera.orthographicSize;
    // Half the height of the view at a depth of 1. A field of 60 degrees gives 0.577, so at depth
    // 10 the view reaches 5.77 above and below its middle. EmitText uses it to find the size of a
    // unit in pixels.
    viewInfo.tanHalfFov = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    viewInfo.screenHeight = camera.PixelHeight();
    viewInfo.cullingMask = camera.cullingMask;

    SetState(true, true, true, false);
    // Emptied before the three steps that share it: DrawOpaqueMeshes puts the blended meshes in,
    // and DrawTransparent adds the rest and draws the lot. DrawOpaqueSprites has to come before
    // DrawTransparent too, as it notes which sprites are already done.
    transparent.clear();
    DrawOpaqueSprites();
    DrawOpaqueMeshes();
    DrawTransparent();
}

// Records a snapshot of the camera and lights and a command with its index. The flush comes first,
// because pending vertices have to be drawn while the batch program is still in use.
void Renderer::Impl::UseMeshProgram() {
    batch.Flush();
    MeshUniforms u;
    u.viewProj = viewInfo.viewProj;
    const Color ambient = Light::ambientColor;
    u.ambient = {ambient.r, ambient.g, ambient.b};
    for (Light* light : Light::AllActive()) {
        // The shader has room for no more; further lights are ignored, in the order AllActive
        // lists them.
        if (u.lightCount == MAX_LIGHTS) break;
        u.lightDirections[u.lightCount] = light->Direction();
        u.lightColours[u.lightCount] = Vec3(light->color) * light->intensity;
        ++u.lightCount;
    }
    u.cameraPosition = viewInfo.position;
    u.cameraForward = viewInfo.forward;
    u.orthographic = viewInfo.orthographic ? 1 : 0;
    recording.meshUniforms.push_back(u);
    DrawCommand command;
    command.op = DrawCommand::MESH_PROGRAM;
    command.a = static_cast<std::uint32_t>(recording.meshUniforms.size() - 1);
    recording.commands.push_back(command);
}

// Packs what the shaders need for one mesh. It reads `meshes` for whether the shape is closed, so
// it works only once Init has built the shapes.
MeshInstance Renderer::Impl::MakeInstance(const MeshView& mesh) const {
    MeshInstance instance;
    instance.model = mesh.GetTransform().LocalToWorldMatrix();
    // Normals need the inverse transpose to stay at right angles to a stretched surface: with a
    // scale of (2, 1, 1) positions double along x while normals halve there. The shader makes them
    // unit length again.
    glm::mat3 linear(instance.model);
    // A mesh scaled to nothing on an axis has no inverse; its normals do not matter then.
    const glm::mat3 normal = std::abs(glm::determinant(linear)) > 1e-12f
                                 ? glm::transpose(glm::inverse(linear))
                                 : glm::mat3(1.0f);
    instance.normal0 = normal[0];
    instance.normal1 = normal[1];
    instance.normal2 = normal[2];
    instance.color = mesh.color;
    instance.uvRect = mesh.uvRect;
    // MESH_VERTEX compares this with 0.5 and 1.5: 0 is no texture, 1 is a texture on all faces, 2
    // is a texture only where the vertex's `front` is 1.
    const float textureMode = !mesh.texture ? 0.0f : (mesh.textureOnFrontFaceOnly ? 2.0f : 1.0f);
    const bool twoSided = !meshes[static_cast<int>(mesh.shape)].closed;
    instance.flags = {mesh.lit ? 1.0f : 0.0f, textureMode, twoSided ? 1.0f : 0.0f, 0.0f};
    return instance;
}

PixelRect Renderer::Impl::ScreenBounds(MeshView::Shape shape, const Mat4& modelViewProj,
                                       bool* spansTheView) const {
    const Vec3& half = meshes[static_cast<int>(shape)].halfExtent;
    // The edges start on opposite sides of the view, so real points move them. A shape wholly off
    // to the right leaves `left` at 1, which is the pixel just past the screen, and the final cut
    // leaves nothing of it.
    float left = 1.0f;
    float right = -1.0f;
    float bottom = 1.0f;
    float top = -1.0f;
    // A round shape's own outline is much smaller than its box's once the box turns: a sphere,
    // or a capsule (two spheres and what lies between them).
    bool round = false;
    if (shape == MeshView::Shape::SPHERE || shape == MeshView::Shape::CAPSULE) {
        // How far a capsule's two sphere centres lie from its middle: half extents of (0.5, 1,
        // 0.5) give 0.5, with a radius of 0.5. For a sphere it is 0, and both turns of the loop
        // measure the same ball.
        const float ends = shape == MeshView::Shape::CAPSULE ? half.y - half.x : 0.0f;
        round = true;
        for (const float y : {-ends, ends}) {
            float low[2];
            float high[2];
            for (int axis = 0; axis < 2 && round; ++axis) {
                // When a sphere reaches the eye's plane there is no bound of this kind; `round`
                // goes false, and the box below is projected instead.
                round = SphereSpan(modelViewProj, axis, {0.0f, y, 0.0f}, half.x, &low[axis],
                                   &high[axis]);
            }
            if (!round) break;
            left = std::min(left, low[0]);
            right = std::max(right, high[0]);
            bottom = std::min(bottom, low[1]);
            top = std::max(top, high[1]);
        }
    }
    bool behindTheEye = false;
    for (int i = 0; i < 8 && !round; ++i) {
        const Vec4 corner((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                          (i & 4) ? half.z : -half.z, 1.0f);
        const Vec4 clip = modelViewProj * corner;
        if (clip.w <= 0.0f) {
            behindTheEye = true;
            continue;
        }
        left = std::min(left, clip.x / clip.w);
        right = std::max(right, clip.x / clip.w);
        bottom = std::min(bottom, clip.y / clip.w);
        top = std::max(top, clip.y / clip.w);
    }
    // Corners behind the eye show nowhere, but the edges from them to the others may cross
    // the whole view.
    *spansTheView = left <= -1.0f && right >= 1.0f;
    const int width = std::max(Screen::width, 1);
    const int height = std::max(Screen::height, 1);
    // Checked after `spansTheView` has been set, so the caller gets a value on this path as well.
    if (behindTheEye) return {0, 0, width, height};
    // Takes -1..1 to 0..size: 0.5 on a 540 wide screen gives 405. Width and height below get one
    // more, as both end pixels belong to the rectangle.
    auto pixel = [](float ndc, int size) {
        return static_cast<int>(std::floor((ndc * 0.5f + 0.5f) * static_cast<float>(size)));
    };
    const PixelRect bounds{pixel(left, width), pixel(bottom, height),
                           pixel(right, width) - pixel(left, width) + 1,
                           pixel(top, height) - pixel(bottom, height) + 1};
    return bounds.Grown(0, width, height);
}

void Renderer::Impl::AddOutline(MeshView::Shape shape, const Mat4& modelViewProj,
                                const PixelRect& bounds) {
    const MeshBuffers& m = meshes[static_cast<int>(shape)];
    // Curved shapes have no edge list, so the whole bounding rectangle is marked, with a margin.
    // Flat-faced ones mark just the tiles along their edges.
    if (m.edges.empty()) {
        outlineTiles.AddRect(bounds.Grown(SceneTarget::MARK_MARGIN, std::max(Screen::width, 1),
                                          std::max(Screen::height, 1)));
        return;
    }
    Vec4 clip[MeshBuffers::MOST_CORNERS];
    // The corners stay in clip space, undivided, as AddSegment wants them: it can then leave out
    // the part of an edge that lies behind the eye.
    m.PlaceCorners(modelViewProj, clip);
    for (std::size_t i = 0; i + 1 < m.edges.size(); i += 2) {
        outlineTiles.AddSegment(clip[m.edges[i]], clip[m.edges[i + 1]], SceneTarget::MARK_REACH);
    }
}

void Renderer::Impl::MarkOutlines(const std::vector<PixelRect>* within) {
    const int width = std::max(Screen::width, 1);
    const int height = std::max(Screen::height, 1);
    outlineTiles.Reset(width, height);
    for (const FrameRecording::Outline& outline : recording.outlines) {
        const PixelRect marked = outline.bounds.Grown(SceneTarget::MARK_MARGIN, width, height);
        // A null `within` means the whole screen. Otherwise a shape is skipped when its bounds,
        // margin included, meet none of the regions.
        if (within && std::none_of(within->begin(), within->end(),
                                   [&marked](const PixelRect& r) { return r.Overlaps(marked); })) {
            continue;
        }
        // A shape no bigger than a few tiles marks the same tiles with its box as with its
        // edges, at a fraction of the work.
        constexpr int SMALL = 2 * ScreenTiles::TILE;
        if (marked.width <= SMALL && marked.height <= SMALL) {
            outlineTiles.AddRect(marked);
            continue;
        }
        AddOutline(outline.shape, outline.modelViewProj, outline.bounds);
    }
    recording.smoothed = outlineTiles.Rects();
}

// Records one instanced draw and works out what its outlines need. The MESHES command is the last
// thing pushed, and DrawOpaqueMeshes relies on finding it at the back of the list.
void Renderer::Impl::DrawMeshInstances(MeshView::Shape shape, GLuint texture,
                                       const MeshInstance* instances, std::size_t count,
                                       bool cullBackFaces, bool clockwise) {
    if (count == 0) return;
    // An open shape shows its back when seen from behind, so it is not culled even when the caller
    // asks for it.
    const bool cull = cullBackFaces && meshes[static_cast<int>(shape)].closed;
    // Blending and depth writes are carried over from the state in force, so the caller has to set
    // those first; the depth test, culling and winding are decided here.
    SetState(recordedState.a != 0, true, recordedState.c != 0, cull, clockwise);
    DrawCommand command;
    command.op = DrawCommand::MESHES;
    command.a = static_cast<std::uint32_t>(shape);
    command.b = texture;
    command.c = static_cast<std::uint32_t>(recording.instances.size());
    command.d = static_cast<std::uint32_t>(count);
    // A surface that reaches past both sides of the view (a ground, a backdrop) has no edge in
    // view that could stair-step; a flat-coloured one still may, where it meets another face.
    bool smoothed = false;
    const MeshBuffers& m = meshes[static_cast<int>(shape)];
    // Only a flat-faced shape drawn without blending can be counted on to hide what is behind it;
    // a curved one has no corners to take a hull of.
    const bool covers = notingCover && recordedState.a == 0 && !m.corners.empty();
    for (std::size_t i = 0; i < count; ++i) {
        const Mat4 modelViewProj = viewInfo.viewProj * instances[i].model;
        if (covers) {
            Vec4 corners[MeshBuffers::MOST_CORNERS];
            NoteCover(corners, m.PlaceCorners(modelViewProj, corners), m.edges);
        }
        bool spans = false;
        const PixelRect bounds = ScreenBounds(shape, modelViewProj, &spans);
        // One entry for each instance, in the same order as `recording.instances`. It has to be
        // pushed before the `continue` below, or later entries would shift out of step.
        recording.instanceBounds.push_back(bounds);
        if (spans && texture != whiteTexture) continue;
        smoothed = true;
        recording.outlines.push_back({shape, modelViewProj, bounds});
    }
    command.e = smoothed ? DrawCommand::MARKS_EDGES : DrawCommand::UNMARKED;
    recording.instances.insert(recording.instances.end(), instances, instances + count);
    recording.commands.push_back(command);
    ++recording.drawCalls;
}

int MeshBuffers::PlaceCorners(const Mat4& modelViewProj, Vec4* clip) const {
    // Callers pass arrays of MOST_CORNERS entries, so the count is held to that.
    const int count = static_cast<int>(std::min<std::size_t>(corners.size(), MOST_CORNERS));
    for (int k = 0; k < count; ++k) clip[k] = modelViewProj * Vec4(corners[k], 1.0f);
    return count;
}

// Unmarks the screen tiles that an opaque convex shape hides entirely. Each doubtful case returns
// early and leaves the tiles marked, so an uncertain cover is treated as no cover.
void Renderer::Impl::NoteCover(const Vec4* corners, int count,
                               const std::vector<std::uint32_t>& edges) {
    // Drawn whole, its faces turned to the eye cover its hull: no corner past the far plane,
    // and none behind the near one, so the eye is outside the shape too. A solid that reaches
    // behind the near plane (a floor under the eye) is cut there; it still covers the hull of
    // what is left when the cut is off the screen, where no pixel looks into it through the cut.
    constexpr int MOST = 16;
    // Sixteen is also the most HullOnScreen takes; a longer list would be cut short there.
    Vec4 points[MOST];
    int kept = 0;
    bool cut = false;
    for (int i = 0; i < count && kept < MOST; ++i) {
        const Vec4& c = corners[i];
        // Written as a negated comparison so that a corner that is not a number returns here as
        // well.
        if (!(c.z <= c.w)) return;
        if (c.z < -c.w) {
            cut = true;
            continue;
        }
        points[kept++] = c;
    }
    // The points where the near plane cuts the shape are found along its edges; without an edge
    // list, as for a sprite, they cannot be, and the shape is given up.
    if (cut && edges.empty()) return;
    for (std::size_t e = 0; cut && e + 1 < edges.size(); e += 2) {
        const Vec4& a = corners[edges[e]];
        const Vec4& b = corners[edges[e + 1]];
        // These are the ends' distances from the near plane in clip units, with opposite signs
        // where the edge crosses it. With da = 3 and db = -1 the crossing lies 3 / 4 of the way
        // from a to b.
        const float da = a.z + a.w;
        const float db = b.z + b.w;
        if ((da < 0.0f) == (db < 0.0f)) continue;
        const Vec4 onPlane = a + (b - a) * (da / (da - db));
        if (kept == MOST || !(onPlane.w > 0.0f)) return;
        points[kept++] = onPlane;
    }
    if (cut) {
        // Off the screen on one side, every point of the cut: the cut is convex.
        bool sides[4] = {true, true, true, true};
        for (int i = 0; i < kept; ++i) {
            const Vec4& p = points[i];
            // Crossing points have z + w close to 0, allowing for rounding in proportion to w. The
            // corners that were kept lie farther in front and do not count for this test.
            if (std::abs(p.z + p.w) > 1e-4f * p.w) continue;  // a corner kept, not on the cut
            // Inside the view x runs from -w to w, so x < -w is off to the left. A flag stays true
            // only if all the points of the cut are beyond that same side.
            sides[0] = sides[0] && p.x < -p.w;
            sides[1] = sides[1] && p.x > p.w;
            sides[2] = sides[2] && p.y < -p.w;
            sides[3] = sides[3] && p.y > p.w;
        }
        if (!(sides[0] || sides[1] || sides[2] || sides[3])) return;
    }
    Vec3 hull[MOST];
    const int size = HullOnScreen(points, kept, hull);
    // Covers both answers without a usable hull: -1 for a corner at the eye's plane and 0 for a
    // shape seen edge on.
    if (size < 3) return;
    const float width = static_cast<float>(std::max(Screen::width, 1));
    const float height = static_cast<float>(std::max(Screen::height, 1));
    Vec2 polygon[MOST];
    for (int i = 0; i < size; ++i) {
        polygon[i] = {(hull[i].x * 0.5f + 0.5f) * width, (hull[i].y * 0.5f + 0.5f) * height};
    }
    bareTiles.UnmarkInside(polygon, size);
}

void Renderer::Impl::BindInstances(GLuint vao, const DrawCommand& c) {
    glBindVertexArray(vao);
    // A pointer call takes the buffer bound at that moment, so the instance buffer has to be bound
    // before the pointers are set. They stay as set in the vertex array, so a later draw of other
    // instances has to call this again.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // GL 3.3 has no base instance: the instance attributes point at this draw's first one.
    const std::size_t base = static_cast<std::size_t>(c.c) * sizeof(MeshInstance);
    constexpr GLsizei is = sizeof(MeshInstance);
    auto point = [base](GLuint location, GLint size, std::size_t offset) {
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, is,
                              reinterpret_cast<void*>(base + offset));
    };
    for (GLuint column = 0; column < 4; ++column) {
        point(4 + column, 4, offsetof(MeshInstance, model) + column * sizeof(Vec4));
    }
    point(8, 3, offsetof(MeshInstance, normal0));
    point(9, 3, offsetof(MeshInstance, normal1));
    point(10, 3, offsetof(MeshInstance, normal2));
    point(11, 4, offsetof(MeshInstance, color));
    point(12, 4, offsetof(MeshInstance, uvRect));
    point(13, 4, offsetof(MeshInstance, flags));
}

// The marks follow the nearest opaque surface, whichever order the opaque groups come in. A
// blended mesh hides or softens what is under it, and marks only its own edges after it.
SceneTarget::Marks Renderer::Impl::MeshMarks(const DrawCommand& c, bool blending) {
    // Only a flat-coloured opaque group, whose command says MARKS_FACES, sets marks with its own
    // faces; the others take away the marks beneath them.
    if (blending) return SceneTarget::Marks::CLEAR;
    return c.e == DrawCommand::MARKS_FACES ? SceneTarget::Marks::SET : SceneTarget::Marks::CLEAR;
}

void Renderer::Impl::SubmitMeshes(const DrawCommand& c, bool depthWrites) {
    const MeshBuffers& m = meshes[c.a];
    BindInstances(m.vao, c);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, c.b);
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(c.d));
    // This is the case for blended meshes, whose edges are marked straight after their own draw.
    // Opaque groups carry another value here and get OUTLINES commands of their own after the last
    // group.
    if (c.e == DrawCommand::MARKS_EDGES) SubmitOutlines(c, depthWrites);
}

bool Renderer::Impl::MarkOutlinesOnScreen(const DrawCommand& c, bool depthWrites) {
    const MeshBuffers& m = meshes[c.a];
    // Marks matter only where the smoothing pass will read them, and this way works just for
    // flat-faced groups that marked themselves. In the other cases the answer is false, and
    // SubmitOutlines decides.
    if (target.Current() != SceneTarget::Mode::SMOOTHED || c.e != DrawCommand::MARKS_FACES ||
        m.corners.empty()) {
        return false;
    }
    const Mat4& viewProj = recording.meshUniforms[meshUniformsInUse].viewProj;
    outlineLines.clear();
    Vec4 corners[MeshBuffers::MOST_CORNERS];
    for (std::uint32_t i = c.c; i < c.c + c.d; ++i) {
        // Indices past the recording's own instances belong to the kept frame's passes, in the
        // order Submit placed them in the buffer.
        const MeshInstance& instance = i < recording.instances.size()
                                           ? recording.instances[i]
                                           : passInstances[i - recording.instances.size()];
        const int count = m.PlaceCorners(viewProj * instance.model, corners);
        // One shape that cannot be placed hands the whole command to SubmitOutlines. Nothing has
        // been drawn by then, so no outline is marked twice.
        if (!AppendOutlineOnScreen(corners, count, OUTLINE_PULL, outlineLines)) return false;
    }
    // Shapes seen edge on add no lines; that still counts as done.
    if (outlineLines.empty()) return true;
    glUseProgram(outlineProgram);
    glBindVertexArray(outlineVao);
    glBindBuffer(GL_ARRAY_BUFFER, outlineVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(outlineLines.size() * sizeof(Vec3)),
                 outlineLines.data(), GL_STREAM_DRAW);
    target.BeginOutlines();
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(outlineLines.size()));
    target.EndOutlines(depthWrites);
    // The MESHES commands that follow do not choose a program themselves, so the mesh program has
    // to be back in use on leaving.
    glUseProgram(meshProgram);
    return true;
}

void Renderer::Impl::SubmitOutlines(const DrawCommand& c, bool depthWrites) {
    if (target.Current() != SceneTarget::Mode::SMOOTHED) return;
    const MeshBuffers& m = meshes[c.a];
    const MeshUniforms& u = recording.meshUniforms[meshUniformsInUse];
    glUseProgram(markProgram);
    glUniformMatrix4fv(markViewProj, 1, GL_FALSE, &u.viewProj[0][0]);
    target.BeginOutlines();
    if (m.edgeVertexCount > 0) {
        // After the opaque groups, faces that marked themselves need only their outline.
        BindInstances(m.edgeVao, c);
        // With 1 the shader keeps only edges between a face turned to the eye and one turned away;
        // with 0 it keeps them all, as a textured or blended group needs, whose faces left no
        // marks.
        glUniform1i(markSilhouettes, c.e == DrawCommand::MARKS_FACES ? 1 : 0);
        glUniform3fv(markCameraPos, 1, &u.cameraPosition[0]);
        glUniform3fv(markCameraForward, 1, &u.cameraForward[0]);
        glUniform1i(markOrtho, u.orthographic);
        glUniform3f(markOutline, 0.0f, 0.0f, OUTLINE_PULL);
        glDrawArraysInstanced(GL_LINES, 0, m.edgeVertexCount, static_cast<GLsizei>(c.d));
    } else {
        // A curved shape's outline is where it turns away, which moves with the view: the
        // shape itself is marked, widened by as much as a line reaches past an edge.
        if (c.op == DrawCommand::OUTLINES) BindInstances(m.vao, c);
        // The screen runs from -1 to 1, so one pixel of a 540 wide one is 2 / 540 of that range.
        // Half the line width matches how far a line drawn along an edge reaches to either side.
        const float pixels = SceneTarget::OUTLINE_WIDTH * 0.5f;
        glUniform1i(markSilhouettes, 0);
        glUniform3f(markOutline, pixels * 2.0f / static_cast<float>(std::max(Screen::width, 1)),
                    pixels * 2.0f / static_cast<float>(std::max(Screen::height, 1)), OUTLINE_PULL);
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(c.d));
    }
    target.EndOutlines(depthWrites);
    glUseProgram(meshProgram);
}

bool Renderer::Impl::IsOpaqueSprite(const SpriteView& view) {
    if (!view.sprite || !view.sprite->texture || view.color.a < 1.0f) return false;
    // Called for its effect and not its result: it brings the cached entry up to date, and the
    // next line reads `opaque` from that. The flag is for the whole picture, so one see-through
    // texel outside the sprite's part rules it out as well.
    TextureFor(view.sprite->texture);
    return textures[view.sprite->texture.get()].opaque;
}

// Draws early, nearest first and without blending, the solid sprites whose place in the sorted
// order the depth test can reproduce. What they hide is then rejected by depth instead of being
// drawn under them.
void Renderer::Impl::DrawOpaqueSprites() {
    // Runs in step with `spriteViews` and is reset for each camera. DrawTransparent reads it to
    // leave out what was drawn here.
    spriteDrawnOpaque.assign(spriteViews.size(), false);
    const int width = std::max(Screen::width, 1);
    const int height = std::max(Screen::height, 1);
    const PixelRect everywhere{0, 0, width, height};
    // Everything drawn blended, by sorting order: where it lies on the screen (the whole of it
    // when that is not worked out) and how deep.
    struct Blended {
        float nearest, farthest;
        PixelRect rect;
    };
    std::map<int, std::vector<Blended>> blended;
    std::vector<PixelRect> spriteRects(spriteViews.size());
    // Enters one thing the camera can see, with its depth at its transform's position. The near
    // and far values start equal and spread only if a crowded order is merged below.
    auto note = [&](const Component& c, int sortingOrder, const PixelRect& rect) {
        if (!OnLayer(c, viewInfo.cullingMask)) return;
        const float depth = ViewDepth(c.GetTransform().Position());
        blended[sortingOrder].push_back({depth, depth, rect});
    };
    // Solid sprites are entered too, since one that fails the test below ends up among the blended
    // things and can stand in the way of another.
    for (std::size_t i = 0; i < spriteViews.size(); ++i) {
        const SpriteView& v = *spriteViews[i];
        if (!v.sprite) continue;
        spriteRects[i] = SpriteScreenBounds(v);
        note(v, v.sortingOrder, spriteRects[i]);
    }
    for (const LineView* v : lineViews) note(*v, v->sortingOrder, everywhere);
    for (const TrailView* v : trailViews) note(*v, v->sortingOrder, everywhere);
    for (const TextView* v : textViews) note(*v, v->sortingOrder, everywhere);
    for (const MeshView* v : meshViews) {
        if (!v->IsTransparent()) continue;
        bool spans = false;
        const Mat4 modelViewProj = viewInfo.viewProj * v->GetTransform().LocalToWorldMatrix();
        note(*v, v->sortingOrder, ScreenBounds(v->shape, modelViewProj, &spans));
    }
    // Emitters count as sorting order 0, the same as DrawTransparent gives them.
    for (const ParticleEmitter* e : emitters) note(*e, 0, everywhere);
    // A sorting order with many things in it is checked as one, by its depth range over the
    // rectangle holding them all, to keep the check short.
    constexpr std::size_t ONE_BY_ONE = 32;
    // Forty things at depths 3 to 9 become one entry with that range over their joint rectangle.
    // The merged entry covers at least as much as its parts, so it may turn down a sprite that
    // would have passed, but does not let through one that would have failed.
    for (auto& [order, items] : blended) {
        if (items.size() <= ONE_BY_ONE) continue;
        Blended whole = items.front();
        for (const Blended& item : items) {
            whole.nearest = std::min(whole.nearest, item.nearest);
            whole.farthest = std::max(whole.farthest, item.farthest);
            whole.rect = whole.rect.Union(item.rect);
        }
        items = {whole};
    }
    // Drawn early, a sprite keeps its place when what sorts after it and overlaps it is in
    // front of it, and what sorts before it and overlaps it is behind it.
    auto keepsItsPlace = [&blended](int order, float depth, const PixelRect& rect) {
        for (const auto& [other, items] : blended) {
            // Within one sorting order things are drawn back to front, which is also what the
            // depth test brings about, so only other orders are compared.
            if (other == order) continue;
            for (const Blended& item : items) {
                if (!item.rect.Overlaps(rect)) continue;
                // Take a sprite of order 1 at depth 5. Something of order 0 at depth 4 belongs
                // under it, but drawn later it would pass the depth test and cover it. Equal depth
                // passes as well, hence the equals sign.
                if (other < order && item.nearest <= depth) return false;
                // The opposite case: something meant to lie on top but farther away would fail
                // against the depth the sprite has written, and vanish.
                if (other > order && item.farthest >= depth) return false;
            }
        }
        return true;
    };
    std::vector<std::pair<float, std::size_t>> front;
    for (std::size_t i = 0; i < spriteViews.size(); ++i) {
        const SpriteView& v = *spriteViews[i];
        if (!OnLayer(v, viewInfo.cullingMask) || !IsOpaqueSprite(v)) continue;
        const float depth = ViewDepth(v.GetTransform().Position());
        if (!keepsItsPlace(v.sortingOrder, depth, spriteRects[i])) continue;
        front.emplace_back(depth, i);
        spriteDrawnOpaque[i] = true;
    }
    if (front.empty()) return;
    // Sorts by depth, nearest first, and by index where depths are equal, so the later of two
    // sprites in one plane is drawn second and shows.
    std::sort(front.begin(), front.end());
    SetState(false, true, true, false);
    batch.Begin(recording, viewInfo.viewProj);
    for (const auto& [depth, index] : front) {
        EmitSprite(*spriteViews[index]);
        if (!notingCover) continue;
        Vec3 world[4];
        // A sprite has just four corners and no edge list, so NoteCover counts it only when the
        // near plane does not cut it.
        SpriteCorners(*spriteViews[index], world);
        Vec4 corners[4];
        for (int k = 0; k < 4; ++k) corners[k] = viewInfo.viewProj * Vec4(world[k], 1.0f);
        NoteCover(corners, 4);
    }
    batch.Flush();
    SetState(true, true, true, false);
}

// Draws the opaque meshes as one instanced draw for each mix of shape, texture and winding, and
// hands the blended ones on to DrawTransparent. Outline commands follow after the last group.
void Renderer::Impl::DrawOpaqueMeshes() {
    // Key: shape, texture, mirrored (a negative scale turns the winding inside out).
    std::map<std::tuple<int, GLuint, bool>, std::vector<MeshInstance>> groups;
    std::map<std::tuple<int, GLuint, bool>, std::vector<float>> depths;
    std::set<std::tuple<int, GLuint, bool>> blended;
    // Numbers the blended meshes from 0 in scene order; DrawTransparent goes on from there, so the
    // tie-break stays unique.
    int sequence = 0;
    for (const MeshView* mesh : meshViews) {
        if (!OnLayer(*mesh, viewInfo.cullingMask)) continue;
        ++stats.meshes;
        if (mesh->IsTransparent()) {
            transparent.push_back({TransparentItem::Kind::MESH, mesh, mesh->sortingOrder,
                                   ViewDepth(mesh->GetTransform().Position()), sequence++});
            continue;
        }
        MeshInstance instance = MakeInstance(*mesh);
        // A determinant below zero means that the triangles' winding is reversed: a scale of (-1,
        // 1, 1) gives -1, while (-1, -1, 1) gives 1 and needs no change.
        const bool mirrored = glm::determinant(glm::mat3(instance.model)) < 0.0f;
        // TextureFor has to run before `opaque` is read from the cache further down, since it is
        // what fills that in.
        const GLuint texture = mesh->texture ? TextureFor(mesh->texture) : whiteTexture;
        const std::tuple<int, GLuint, bool> key{static_cast<int>(mesh->shape), texture, mirrored};
        groups[key].push_back(instance);
        // An opaque mesh blends only where its picture has see-through texels.
        if (mesh->texture && !textures[mesh->texture.get()].opaque) blended.insert(key);
        depths[key].push_back(ViewDepth(Vec3(instance.model[3])));
    }
    if (groups.empty()) return;
    // Front to back, so that what is hidden fails the depth test before it is shaded: the
    // instances of a group by their centres, the groups by their nearest instance.
    struct Group {
        float nearest;
        const std::tuple<int, GLuint, bool>* key;
        std::vector<MeshInstance> instances;
    };
    std::vector<Group> ordered;
    ordered.reserve(groups.size());
    std::vector<std::size_t> order;
    // `groups` and `depths` were filled in step, so one list of indices, sorted by depth, puts the
    // instances in order. The stored key pointer stays good because map entries do not move.
    for (auto& [key, instances] : groups) {
        const std::vector<float>& d = depths[key];
        order.resize(instances.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&d](std::size_t a, std::size_t b) { return d[a] < d[b]; });
        Group group{d[order.front()], &key, {}};
        group.instances.reserve(instances.size());
        for (std::size_t i : order) group.instances.push_back(instances[i]);
        ordered.push_back(std::move(group));
    }
    std::sort(ordered.begin(), ordered.end(),
              [](const Group& a, const Group& b) { return a.nearest < b.nearest; });
    UseMeshProgram();
    // A flat-coloured opaque face marks the pixels it leaves as it is drawn; the outlines
    // around such faces, and every edge of a textured group, are marked after all the groups,
    // against the depth they leave. Either way the marks follow what is nearest, not the
    // order the groups are drawn in, which changes as things move while what shows stays the
    // same.
    std::vector<DrawCommand> outlines;
    for (const Group& group : ordered) {
        const auto& [shape, texture, mirrored] = *group.key;
        const bool blends = blended.count(*group.key) > 0;
        // What blends from here on shows the clear colour under it where nothing opaque was
        // drawn before it.
        if (blends) notingCover = false;
        SetState(blends, true, true, false);
        DrawMeshInstances(static_cast<MeshView::Shape>(shape), texture, group.instances.data(),
                          group.instances.size(), true, mirrored);
        // The draw just recorded. The reference is used only until the next command is pushed,
        // which may move the list.
        DrawCommand& drawn = recording.commands.back();
        if (!blends && drawn.op == DrawCommand::MESHES && drawn.e) {
            drawn.e =
                texture == whiteTexture ? DrawCommand::MARKS_FACES : DrawCommand::MARKS_EDGES_LATER;
            // A round shape's outline would be marked by drawing the whole shape again,
            // widened: where its faces mark themselves, smoothing their side of the outline is
            // enough, as the shading darkens toward it.
            if (drawn.e == DrawCommand::MARKS_FACES && meshes[shape].edgeVertexCount == 0) continue;
            // A copy with the same shape and instance range under another op: the instances are
            // drawn again for their marks alone.
            outlines.push_back(drawn);
            outlines.back().op = DrawCommand::OUTLINES;
        }
    }
    // Added straight to the list; the batch has nothing pending here, as UseMeshProgram flushed it
    // and no vertices were added since.
    recording.commands.insert(recording.commands.end(), outlines.begin(), outlines.end());
    SetState(true, true, true, false);
}

// Gathers what still has to be blended from the lists, sorts it and draws it one after another.
// Neighbours that share a texture merge in the batch; a mesh in between ends the run, because
// order comes before the number of draws.
void Renderer::Impl::DrawTransparent() {
    notingCover = false;
    // Goes on after the blended meshes: with three of them, numbered 0 to 2, the first sprite here
    // gets 3. At equal order and depth, meshes are thus drawn before sprites, and sprites before
    // lines.
    int sequence = static_cast<int>(transparent.size());
    for (std::size_t i = 0; i < spriteViews.size(); ++i) {
        const SpriteView* s = spriteViews[i];
        if (spriteDrawnOpaque[i] || !s->sprite || !OnLayer(*s, viewInfo.cullingMask)) continue;
        transparent.push_back({TransparentItem::Kind::SPRITE, s, s->sortingOrder,
                               ViewDepth(s->GetTransform().Position()), sequence++});
    }
    for (const LineView* l : lineViews) {
        // Fewer than two points make no segment; leaving such a line out also keeps the division
        // below from being by zero.
        if (l->points.size() < 2 || !OnLayer(*l, viewInfo.cullingMask)) continue;
        // A line's points can lie far from its transform, so it is sorted by the middle of the
        // points and not by the object's position.
        Vec3 centre{0.0f};
        for (const Vec3& p : l->WorldPoints()) centre += p;
        centre /= static_cast<float>(l->points.size());
        transparent.push_back(
            {TransparentItem::Kind::LINE, l, l->sortingOrder, ViewDepth(centre), sequence++});
    }
    for (const TrailView* t : trailViews) {
        if (!OnLayer(*t, viewInfo.cullingMask)) continue;
        transparent.push_back({TransparentItem::Kind::TRAIL, t, t->sortingOrder,
                               ViewDepth(t->GetTransform().Position()), sequence++});
    }
    for (const TextView* x : textViews) {
        if (x->text.empty() || !OnLayer(*x, viewInfo.cullingMask)) continue;
        transparent.push_back({TransparentItem::Kind::TEXT, x, x->sortingOrder,
                               ViewDepth(x->GetTransform().Position()), sequence++});
    }
    for (const ParticleEmitter* e : emitters) {
        if (e->ParticleCount() == 0 || !OnLayer(*e, viewInfo.cullingMask)) continue;
        transparent.push_back({TransparentItem::Kind::PARTICLES, e, 0,
                               ViewDepth(e->GetTransform().Position()), sequence++});
    }
    if (transparent.empty()) return;
    std::sort(transparent.begin(), transparent.end(),
              [](const TransparentItem& a, const TransparentItem& b) {
                  // Lower orders first, then the farther thing, then the earlier one. std::sort
                  // does not keep equal items in place, so the sequence number has to settle ties,
                  // or the drawing order could change between frames.
                  if (a.order != b.order) return a.order < b.order;
                  if (a.depth != b.depth) return a.depth > b.depth;
                  return a.sequence < b.sequence;
              });

    // Depth is tested but not written: opaque things still hide what is behind them, while blended
    // things do not cut into one another.
    SetState(true, true, false, false);
    bool batchBound = false;
    for (const TransparentItem& item : transparent) {
        if (item.kind == TransparentItem::Kind::MESH) {
            // The mesh has to land between its neighbours in the order, so the vertices gathered
            // so far are recorded first. It also switches programs, so the next item must begin
            // the batch again.
            batch.Flush();
            batchBound = false;
            const auto* mesh = static_cast<const MeshView*>(item.component);
            UseMeshProgram();
            const MeshInstance instance = MakeInstance(*mesh);
            DrawMeshInstances(mesh->shape, mesh->texture ? TextureFor(mesh->texture) : whiteTexture,
                              &instance, 1, false);
            continue;
        }
        if (!batchBound) {
            batch.Begin(recording, viewInfo.viewProj);
            batchBound = true;
        }
        switch (item.kind) {
            case TransparentItem::Kind::SPRITE:
                EmitSprite(*static_cast<const SpriteView*>(item.component));
                break;
            case TransparentItem::Kind::LINE:
                EmitLine(*static_cast<const LineView*>(item.component));
                break;
            case TransparentItem::Kind::TRAIL:
                EmitTrail(*static_cast<const TrailView*>(item.component));
                break;
            case TransparentItem::Kind::TEXT:
                EmitText(*static_cast<const TextView*>(item.component));
                break;
            case TransparentItem::Kind::PARTICLES:
                EmitParticles(*static_cast<const ParticleEmitter*>(item.component));
                break;
            case TransparentItem::Kind::MESH:
                break;
        }
    }
    batch.Flush();
    SetState(true, true, true, false);
}

// The pivot is a fraction of the size, counted from the lower left: pivot (0.5, 0) and size (2, 4)
// give x from -1 to 1 and y from 0 to 4. The corners go lower left, lower right, upper right,
// upper left, and EmitSprite's texture coordinates follow the same order.
void Renderer::Impl::SpriteCorners(const SpriteView& view, Vec3 world[4]) {
    const Sprite& sprite = *view.sprite;
    const Mat4 model = view.GetTransform().LocalToWorldMatrix();
    const float x0 = -sprite.pivot.x * view.size.x;
    const float y0 = -sprite.pivot.y * view.size.y;
    const Vec3 local[4] = {{x0, y0, 0},
                           {x0 + view.size.x, y0, 0},
                           {x0 + view.size.x, y0 + view.size.y, 0},
                           {x0, y0 + view.size.y, 0}};
    for (int i = 0; i < 4; ++i) world[i] = Vec3(model * Vec4(local[i], 1.0f));
}

PixelRect Renderer::Impl::ProjectedBounds(const Vec4* clip, int count, int width, int height) {
    Vec2 low{1e9f};
    Vec2 high{-1e9f};
    for (int i = 0; i < count; ++i) {
        // A corner at or behind the eye has no usable place on the screen, so the whole screen is
        // returned as the cautious answer.
        if (clip[i].w <= 0.0f) return {0, 0, width, height};
        const Vec2 pixel((clip[i].x / clip[i].w * 0.5f + 0.5f) * static_cast<float>(width),
                         (clip[i].y / clip[i].w * 0.5f + 0.5f) * static_cast<float>(height));
        low = glm::min(low, pixel);
        high = glm::max(high, pixel);
    }
    // Rounds outward and adds one: pixels from 10.2 to 19.5 give left 10 and width 20 - 10 + 1 =
    // 11. Grown with no margin then just cuts the result to the screen.
    const int left = static_cast<int>(std::floor(low.x));
    const int bottom = static_cast<int>(std::floor(low.y));
    return PixelRect{left, bottom, static_cast<int>(std::ceil(high.x)) - left + 1,
                     static_cast<int>(std::ceil(high.y)) - bottom + 1}
        .Grown(0, width, height);
}

PixelRect Renderer::Impl::SpriteScreenBounds(const SpriteView& view) const {
    Vec3 world[4];
    SpriteCorners(view, world);
    Vec4 clip[4];
    for (int i = 0; i < 4; ++i) clip[i] = viewInfo.viewProj * Vec4(world[i], 1.0f);
    return ProjectedBounds(clip, 4, std::max(Screen::width, 1), std::max(Screen::height, 1));
}

void Renderer::Impl::EmitSprite(const SpriteView& view) {
    const Sprite& sprite = *view.sprite;
    Vec3 world[4];
    SpriteCorners(view, world);
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
    if (sprite.texture) {
        // The sprite's rectangle is in texels, with z and w as its width and height. In a texture
        // 256 wide, x = 64 and z = 32 give u from 0.25 to 0.375.
        const float tw = static_cast<float>(sprite.texture->Width());
        const float th = static_cast<float>(sprite.texture->Height());
        u0 = sprite.rect.x / tw;
        v0 = sprite.rect.y / th;
        u1 = (sprite.rect.x + sprite.rect.z) / tw;
        v1 = (sprite.rect.y + sprite.rect.w) / th;
    }
    // Flipping swaps the texture coordinates and leaves the corners alone, so the sprite keeps its
    // place and its bounds even with an off-centre pivot.
    if (view.flipX) std::swap(u0, u1);
    if (view.flipY) std::swap(v0, v1);
    const Vec2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    batch.SetTexture(TextureFor(sprite.texture));
    batch.Quad(world, uv, view.color);
    ++stats.sprites;
}

// Draws a strip that turns its flat side to the camera. `widths` and `colors` need an entry for
// each point; EmitLine and EmitTrail build them that way.
void Renderer::Impl::EmitRibbon(const std::vector<Vec3>& points, const std::vector<float>& widths,
                                const std::vector<Color>& colors, bool loop) {
    const std::size_t n = points.size();
    if (n < 2) return;
    batch.SetTexture(whiteTexture);
    std::vector<Vec3> sides(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Adds the segments on both sides of the point, so the strip bends halfway at a corner:
        // for (0,0), (1,0), (1,1) the middle tangent is (1,1). An end of an open strip has one
        // segment to go by; a loop wraps round.
        Vec3 tangent{0.0f};
        if (i + 1 < n)
            tangent += points[i + 1] - points[i];
        else if (loop)
            tangent += points[0] - points[i];
        if (i > 0)
            tangent += points[i] - points[i - 1];
        else if (loop)
            tangent += points[0] - points[n - 1];
        const Vec3 toCamera =
            viewInfo.orthographic ? -viewInfo.forward : viewInfo.position - points[i];
        // At right angles to both the strip and the line of sight. The product is near zero when
        // the strip points straight at the camera or two points coincide; the view's up direction
        // is used then, so as not to divide by zero.
        Vec3 side = glm::cross(tangent, toCamera);
        const float length = glm::length(side);
        side = length > 1e-8f ? side / length : viewInfo.up;
        sides[i] = side * (widths[i] * 0.5f);
    }
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // A loop of four points has four segments, the last joining point 3 to point 0 through the
    // modulo below; an open strip has three.
    const std::size_t segments = loop ? n : n - 1;
    for (std::size_t s = 0; s < segments; ++s) {
        const std::size_t a = s;
        const std::size_t b = (s + 1) % n;
        // Colours run along the ribbon, so each segment is two triangles with its own ends.
        const Vec3 q[4] = {points[a] - sides[a], points[b] - sides[b], points[b] + sides[b],
                           points[a] + sides[a]};
        batch.Vertex(q[0], uv[0], colors[a]);
        batch.Vertex(q[1], uv[1], colors[b]);
        batch.Vertex(q[2], uv[2], colors[b]);
        batch.Vertex(q[0], uv[0], colors[a]);
        batch.Vertex(q[2], uv[2], colors[b]);
        batch.Vertex(q[3], uv[3], colors[a]);
    }
    ++stats.lines;
}

void Renderer::Impl::EmitLine(const LineView& line) {
    const std::vector<Vec3> points = line.WorldPoints();
    std::vector<float> widths(points.size());
    std::vector<Color> colours(points.size());
    // Spreads t from 0 to 1 along the points: five of them get 0, 0.25, 0.5, 0.75 and 1. The lower
    // limit of 1 avoids dividing by zero for a single point.
    const float last = static_cast<float>(std::max<std::size_t>(points.size() - 1, 1));
    for (std::size_t i = 0; i < points.size(); ++i) {
        const float t = static_cast<float>(i) / last;
        widths[i] = line.WidthAt(t);
        colours[i] = line.ColorAt(t);
    }
    EmitRibbon(points, widths, colours, line.loop);
}

void Renderer::Impl::EmitTrail(const TrailView& trail) {
    const auto draw = trail.DrawPoints();
    if (draw.size() < 2) return;
    std::vector<Vec3> points;
    std::vector<float> widths;
    std::vector<Color> colours;
    // Width and colour follow each point's age and not its place in the list, which is the
    // difference from EmitLine.
    for (const auto& p : draw) {
        points.push_back(p.position);
        widths.push_back(trail.WidthAt(p.age01));
        colours.push_back(trail.ColorAt(p.age01));
    }
    EmitRibbon(points, widths, colours, false);
}

void Renderer::Impl::EmitText(const TextView& view) {
    if (!text.Available()) return;
    const Transform& t = view.GetTransform();
    const Mat4 model = t.LocalToWorldMatrix();
    // Rasterise near the size the text covers on screen, in steps so the cache keeps hits.
    const float scale = std::max(std::abs(t.LossyScale().y), 1e-6f);
    // How many pixels one world unit takes: a screen 960 high with an orthographic size of 5 gives
    // 96. In perspective it depends on the depth: at 10, with a half-field tangent of 0.5, it is
    // 960 / (2 * 10 * 0.5) = 96 as well.
    float pixelsPerUnit =
        static_cast<float>(viewInfo.screenHeight) / (2.0f * viewInfo.orthographicSize);
    if (!viewInfo.orthographic) {
        // The lower limit keeps text at or behind the eye from dividing by zero or giving a
        // negative size.
        const float depth = std::max(ViewDepth(t.Position()), 0.01f);
        pixelsPerUnit =
            static_cast<float>(viewInfo.screenHeight) / (2.0f * depth * viewInfo.tanHalfFov);
    }
    const float wanted = view.fontSize * scale * pixelsPerUnit;
    // Takes the first step that is large enough, so 40 wanted pixels use 48. Past the last step it
    // stays at 256, and the text is enlarged instead.
    int pixels = 256;
    for (int step : {16, 24, 32, 48, 64, 96, 128, 192, 256}) {
        if (static_cast<float>(step) >= wanted) {
            pixels = step;
            break;
        }
    }
    // The font's line spacing at the chosen step is made to equal fontSize units. The text
    // therefore keeps its size in the world when it moves to another step and only gets sharper or
    // softer.
    const float skip = static_cast<float>(text.LineSkip(pixels, view.bold));
    const float unitsPerPixel = view.fontSize / skip;
    const std::vector<std::string> lines = SplitLines(view.text);
    const float blockHeight = view.fontSize * static_cast<float>(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TextCache::Line& line = text.GetLine(lines[i], pixels, view.bold);
        // A line without a texture draws nothing but still takes up its row, as the rows are
        // placed by index.
        if (!line.texture) continue;
        const float w = static_cast<float>(line.width) * unitsPerPixel;
        const float h = static_cast<float>(line.height) * unitsPerPixel;
        float x0 = -w * 0.5f;
        if (view.alignment == TextView::Alignment::LEFT) x0 = 0.0f;
        if (view.alignment == TextView::Alignment::RIGHT) x0 = -w;
        // Centres the block on the object: three lines at a font size of 1 have their tops at 1.5,
        // 0.5 and -0.5.
        const float top = blockHeight * 0.5f - view.fontSize * static_cast<float>(i);
        const Vec3 local[4] = {
            {x0, top - h, 0}, {x0 + w, top - h, 0}, {x0 + w, top, 0}, {x0, top, 0}};
        Vec3 world[4];
        for (int k = 0; k < 4; ++k) world[k] = Vec3(model * Vec4(local[k], 1.0f));
        // Rendered text has its top row first.
        const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        batch.SetTexture(line.texture);
        batch.Quad(world, uv, view.color);
    }
    ++stats.texts;
}

void Renderer::Impl::EmitParticles(const ParticleEmitter& emitter) {
    // Camera-facing soft dots, `size` across.
    const ParticleEmitter::ParticleData& data = emitter.Particles();
    batch.SetTexture(particleTexture);
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (std::size_t i = 0; i < data.Count(); ++i) {
        // Built from the camera's own axes, so the dots face it however the emitter is turned. The
        // positions are used as world positions, without the emitter's transform.
        const Vec3 right = viewInfo.right * (data.sizes[i] * 0.5f);
        const Vec3 up = viewInfo.up * (data.sizes[i] * 0.5f);
        const Vec3& c = data.positions[i];
        const Vec3 p[4] = {c - right - up, c + right - up, c + right + up, c - right + up};
        batch.Quad(p, uv, data.colors[i]);
    }
    stats.particles += static_cast<int>(data.Count());
}

// --- Read-back ---------------------------------------------------------------------------

bool Renderer::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    // The whole drawable, backdrop included.
    width = std::max(Screen::drawableWidth, 1);
    // Both sizes are at least 1, and they are written before the reading, so they are set even
    // when it fails; `rgba` is touched only after it succeeded.
    height = std::max(Screen::drawableHeight, 1);
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The back buffer holds the frame until the window's buffers are swapped, after which its
    // contents are undefined, so this belongs between drawing and swapping.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (glGetError() != GL_NO_ERROR) return false;
    rgba.resize(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // GL returns the bottom row first, while image files start at the top: row 0 of the result
    // comes from row height - 1.
    for (int y = 0; y < height; ++y) {
        std::copy_n(bottomUp.data() + static_cast<std::size_t>(height - 1 - y) * row, row,
                    rgba.data() + static_cast<std::size_t>(y) * row);
    }
    // The window is opaque; blending leaves partial alpha that a PNG viewer would show.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

bool Renderer::SaveScreenshot(const std::string& path) const {
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    if (!ReadPixels(pixels, width, height)) {
        DebugLog::Log("Screenshot: cannot read the frame back");
        return false;
    }
    // The surface uses the pixel memory without copying it, so `pixels` has to outlive it. On a
    // little-endian machine this format means the bytes R, G, B, A in that order, as GL delivered
    // them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) {
        DebugLog::Log(std::string("Screenshot: ") + SDL_GetError());
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) DebugLog::Log("Screenshot: cannot write " + path + ": " + IMG_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

const RenderStats& Renderer::LastStats() const { return impl_->stats; }

std::int64_t Renderer::FramesDrawn() const { return impl_->frame; }

std::vector<std::pair<std::int64_t, double>> Renderer::TakeGpuTimes() {
    // Hands the collected times over and leaves an empty list, so a time is reported once.
    return std::exchange(impl_->gpuTimes, {});
}

std::string Renderer::GlRendererName() const {
    // GL gives null when it cannot answer, and building a string from null is undefined, hence the
    // test.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

bool Renderer::SoftwareDriver() const { return impl_->softwareDriver; }

int Renderer::Samples() const { return impl_->samples; }

std::string Renderer::GlVersion() const {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version ? version : "";
}

void Renderer::DrawAdOverlay(const LocalAdsService& ads) { impl_->DrawAdOverlay(ads); }

void Renderer::DrawFrameOverlay(const std::string& text) { impl_->DrawFrameOverlay(text); }

}  // namespace engine::gl
