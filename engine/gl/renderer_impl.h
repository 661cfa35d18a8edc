// Inside the renderer: GL objects, caches and the per-frame lists. Shared by renderer.cpp
// (scene passes) and ui_pass.cpp (canvases and the ad panel); not part of the public face.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/gl/frame_damage.h"
#include "engine/gl/renderer.h"
#include "engine/gl/scene_target.h"
#include "engine/gl/screen_tiles.h"
#include "engine/gl/text_cache.h"
#include "engine/render/mesh_view.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"

namespace engine {
class Camera;
class SpriteView;
class LineView;
class TrailView;
class TextView;
class ParticleEmitter;
class SceneObject;
struct UiDrawItem;
}  // namespace engine

namespace engine::gl {

struct BatchVertex {
    Vec3 position;
    Vec2 uv;
    Color color;
};

// Per-instance data of a mesh draw; matches the attribute layout in renderer.cpp.
struct MeshInstance {
    Mat4 model;
    Vec3 normal0, normal1, normal2;  // columns of the normal matrix
    Color color;
    Vec4 uvRect;
    Vec4 flags;  // lit, texture mode (0 none, 1 all faces, 2 front face), two-sided, unused
};

// What the mesh program needs of the camera and the lights. Four-byte fields only, so the
// bytes hash without padding.
struct MeshUniforms {
    Mat4 viewProj{1.0f};
    Vec3 ambient{0.0f};
    std::int32_t lightCount = 0;
    Vec3 lightDirections[4] = {};
    Vec3 lightColours[4] = {};
    Vec3 cameraPosition{0.0f};
    Vec3 cameraForward{0.0f};
    std::int32_t orthographic = 0;
};

// One step of a frame's GL work. Four-byte fields only, for the same reason.
struct DrawCommand {
    enum Op : std::uint32_t {
        CLEAR,         // a: GL clear mask, f: colour
        STATE,         // a: blend, b: depth test, c: depth writes, d: cull back faces, e: clockwise
        SCISSOR,       // a: on, b..e: x, y, width, height
        TARGET,        // a: SceneTarget::Mode, b: samples, c: width, d: height
        RESOLVE,       // the scene target into the window
        MESH_PROGRAM,  // a: index of the MeshUniforms
        MESHES,        // a: shape, b: texture, c: first instance, d: instances,
                       // e: how its pixels are marked for smoothing (Marking)
        BATCH_PROGRAM,  // a: index of the view-projection matrix
        BATCH,          // a: texture, b: first vertex, c: vertices
        OUTLINES,       // a..e as MESHES: the outlines or edges to smooth of opaque meshes
                        // drawn before, marked once all the opaque ones are in the depth buffer
    };
    // How a MESHES command's pixels are marked for smoothing.
    enum Marking : std::uint32_t {
        UNMARKED,           // nothing to smooth: the marks under it are taken off
        MARKS_EDGES,        // see-through: its edges are marked right after it is drawn
        MARKS_FACES,        // opaque, flat-coloured: its faces mark the pixels they leave, and
                            // an OUTLINES command marks the outline around them later
        MARKS_EDGES_LATER,  // opaque, textured: an OUTLINES command marks all its edges
                            // later; marking its faces would smooth its picture
    };
    std::uint32_t op = CLEAR;
    std::uint32_t a = 0, b = 0, c = 0, d = 0, e = 0;
    float f[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// A frame as data: recorded first, then submitted to GL in one go. Two frames with the same
// recording (and no texture uploaded in between) look the same, which is how the renderer
// tells that a frame need not be drawn.
struct FrameRecording {
    std::vector<DrawCommand> commands;
    std::vector<BatchVertex> vertices;
    std::vector<MeshInstance> instances;
    std::vector<PixelRect> instanceBounds;  // each instance's box on the screen, by instance
    std::vector<MeshUniforms> meshUniforms;
    std::vector<Mat4> matrices;
    // The outlines to smooth, as the meshes were recorded, and where they lie in tiles (worked
    // out when the frame is submitted, for the part of the screen it redraws).
    struct Outline {
        MeshView::Shape shape;
        Mat4 modelViewProj;
        PixelRect bounds;  // of the shape on the screen
    };
    std::vector<Outline> outlines;
    std::vector<PixelRect> smoothed;
    int drawCalls = 0;

    void Clear();
    std::uint64_t Hash() const;
};

// Coloured, textured triangles gathered until the texture or clip changes, then recorded as
// one draw. Everything flat (sprites, lines, trails, text, particles, UI) goes through it.
class TriangleBatch {
public:
    void Init();
    void Destroy();
    // Records into `recording` from now on, with no program bound yet.
    void Reset(FrameRecording& recording);
    void Begin(FrameRecording& recording, const Mat4& viewProj);
    void SetTexture(GLuint texture);
    // Corners in drawing order bottom-left, bottom-right, top-right, top-left.
    void Quad(const Vec3 p[4], const Vec2 uv[4], const Color& color);
    void Triangle(const Vec3 p[3], const Vec2 uv[3], const Color& color);
    void Vertex(const Vec3& p, const Vec2& uv, const Color& c) {
        recording_->vertices.push_back({p, uv, c});
    }
    void Flush();

    // GL side: the frame's vertices into the buffer (`more` after them), then draws from it.
    void Upload(const std::vector<BatchVertex>& vertices,
                const std::vector<BatchVertex>& more = {});
    void Draw(GLuint texture, std::uint32_t first, std::uint32_t count);

private:
    FrameRecording* recording_ = nullptr;
    std::size_t first_ = 0;
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    GLuint texture_ = 0;
    std::size_t capacity_ = 0;
};

struct MeshBuffers {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ebo = 0;
    GLsizei indexCount = 0;
    // The edges as lines, each end carrying the normals of the faces that meet there.
    GLuint edgeVao = 0;
    GLuint edgeVbo = 0;
    GLsizei edgeVertexCount = 0;
    bool closed = true;          // a solid whose back faces never show
    Vec3 halfExtent{0.5f};       // the box around the shape, centred on its origin
    std::vector<Vec3> corners;   // the flat-faced shape's corners and edges (MeshData's)
    std::vector<std::uint32_t> edges;

    static constexpr int MOST_CORNERS = 8;
    // Writes the corners placed by `modelViewProj` (clip space) to `clip`, which has room for
    // MOST_CORNERS, and returns how many.
    int PlaceCorners(const Mat4& modelViewProj, Vec4* clip) const;
};

struct TextureEntry {
    std::weak_ptr<Texture> texture;
    GLuint id = 0;
    std::uint64_t version = 0;
    int width = 0;
    int height = 0;
    Texture::Filter filter = Texture::Filter::LINEAR;
    bool opaque = false;  // every texel's alpha is full
};

// A thing to draw with blending, sorted back to front before drawing.
struct TransparentItem {
    enum class Kind { MESH, SPRITE, LINE, TRAIL, TEXT, PARTICLES };
    Kind kind;
    const void* component;
    int order;
    float depth;  // along the camera's forward axis
    int sequence;
};

// How the current camera sees: what flat geometry needs to face it and to size text.
struct ViewInfo {
    Mat4 view{1.0f};
    Mat4 viewProj{1.0f};
    Vec3 position{0.0f};
    Vec3 forward{0.0f, 0.0f, 1.0f};
    Vec3 up{0.0f, 1.0f, 0.0f};
    Vec3 right{1.0f, 0.0f, 0.0f};
    bool orthographic = false;
    float orthographicSize = 5.0f;
    float tanHalfFov = 0.577f;
    int screenHeight = 960;
    std::uint32_t cullingMask = 0xFFFFFFFFu;
};

// The quiet colour beside the portrait screen in a wider or taller window.
inline constexpr Color LETTERBOX_BACKDROP{0.055f, 0.06f, 0.085f, 1.0f};

struct Renderer::Impl {
    // Set-up and tear-down.
    bool Init(const RendererDef& def, std::string* error);
    ~Impl();

    // Frame: recorded, then submitted.
    void Record(Engine& engine);
    // `wholeFrame` false: an overlay over the frame, which is neither timed nor counted.
    void Submit(bool wholeFrame = true);
    // Runs recorded commands; their clips are cut to `passClip`.
    void Execute(const DrawCommand* begin, const DrawCommand* end);
    // On a software driver: whether this frame redraws only where it differs from the kept
    // one, and if so the passes that do it (frame_pieces.cpp).
    bool PlanKeptFrame();
    // The commands of [begin, end) that draw inside `clip`, with the instances and triangles
    // outside it left out, as one pass.
    void PlanPass(std::size_t begin, std::size_t end, const PixelRect& clip);
    void SubmitKeptFrame();
    // The frame's one clear in a pass of a kept frame: its colour where the pass may show it.
    // The depth and stencil are cleared for all the passes at once (`depthClearedOnce`) unless
    // they are small: a software driver does that cheaply for the whole window, where it
    // clears a rectangle by drawing it.
    void PlanFrameClear(const DrawCommand& clear, const PixelRect& clip);
    void SetState(bool blend, bool depthTest, bool depthWrites, bool cullBackFaces,
                  bool clockwise = false);
    void RecordClear(GLbitfield mask, const Color& color);
    // The backdrop beside the logical screen (when the window is not the screen's shape).
    void ClearBackdrop();
    // Viewport and scissor on the logical screen, in the window (at the screen's offset) or in
    // the scene's own target (at its origin).
    void DrawOnScreen(bool window);
    // Limits drawing to a rectangle of the logical screen (its pixels, bottom-left origin).
    void ScissorOnScreen(int x, int y, int w, int h);
    void CollectScene(Engine& engine);
    void CollectObject(SceneObject& object);
    enum class Drawn { NOTHING, UI, MESH, SPRITE, LINE, TRAIL, TEXT, PARTICLES };
    Drawn KindOf(const Component& component);
    // Multisampled on hardware; on software smoothed only when 3D outlines are in view.
    SceneTarget::Mode ChooseTarget(const std::vector<Camera*>& cameras) const;
    void DrawCamera(Camera& camera);
    void DrawOpaqueMeshes();
    // Sprites that cover what is behind them, drawn front to back with depth writes before the
    // meshes, so the meshes they hide are never shaded. Only when every transparent thing of
    // the camera shares one sorting order: then the blended order is back to front alone,
    // which the depth test reproduces.
    void DrawOpaqueSprites();
    bool IsOpaqueSprite(const SpriteView& sprite);
    void DrawTransparent();
    // Where a shape lies on the screen, in pixels, seen through `modelViewProj`: its box, or
    // for a round shape its own outline; the whole screen when the box reaches behind the eye.
    // `spansTheView` says whether it reaches past the left and right edges.
    PixelRect ScreenBounds(MeshView::Shape shape, const Mat4& modelViewProj,
                           bool* spansTheView) const;
    // Notes where the edges of a mesh to smooth lie.
    void AddOutline(MeshView::Shape shape, const Mat4& modelViewProj, const PixelRect& bounds);
    // The recording's outlines into its smoothed tiles; only those that reach into `within`
    // (logical screen pixels) when it is given.
    void MarkOutlines(const std::vector<PixelRect>* within);
    void DrawMeshInstances(MeshView::Shape shape, GLuint texture, const MeshInstance* instances,
                           std::size_t count, bool cullBackFaces, bool clockwise = false);
    // Takes the screen's tiles that an opaque flat-faced shape, its corners in clip space (and
    // its edges, pairs of indices into them, when it has more than a face), wholly covers out
    // of the bare ones, while its camera is the first (`notingCover`).
    void NoteCover(const Vec4* corners, int count, const std::vector<std::uint32_t>& edges = {});
    void SubmitMeshes(const DrawCommand& command, bool depthWrites = true);
    // Marks the edges of the meshes of a MESHES or OUTLINES command, when smoothing.
    void SubmitOutlines(const DrawCommand& command, bool depthWrites);
    // Marks the outline of flat-coloured faces that marked themselves (an OUTLINES command)
    // when their shape has corners: the edges of each instance's hull on the screen, worked out
    // here, drawn as lines. The driver then sets up only the lines that show, where lines along
    // every edge would each be placed and tested on the outline in the vertex program. False,
    // having drawn nothing, where those must do it (a curved shape, a corner behind the eye).
    bool MarkOutlinesOnScreen(const DrawCommand& command, bool depthWrites);
    // What an opaque or blended MESHES command does to the marks under it.
    static SceneTarget::Marks MeshMarks(const DrawCommand& command, bool blending);
    // Binds the vertex array and points its instance attributes at the command's first
    // instance.
    void BindInstances(GLuint vao, const DrawCommand& command);
    MeshInstance MakeInstance(const MeshView& mesh) const;
    void UseMeshProgram();
    static void SpriteCorners(const SpriteView& sprite, Vec3 world[4]);
    // Where the sprite lies on the screen, in pixels; the whole screen when a corner is behind
    // the eye.
    PixelRect SpriteScreenBounds(const SpriteView& sprite) const;
    // Where points in clip space lie on a screen of this size, in pixels, cut to it; the whole
    // screen when one is behind the eye.
    static PixelRect ProjectedBounds(const Vec4* clip, int count, int width, int height);
    void EmitSprite(const SpriteView& sprite);
    void EmitLine(const LineView& line);
    void EmitTrail(const TrailView& trail);
    void EmitText(const TextView& text);
    void EmitParticles(const ParticleEmitter& emitter);
    // A ribbon through points facing the camera.
    void EmitRibbon(const std::vector<Vec3>& points, const std::vector<float>& widths,
                    const std::vector<Color>& colors, bool loop);
    float ViewDepth(const Vec3& world) const;

    // UI (ui_pass.cpp).
    // Every active canvas's items, in drawing order: camera canvases, then overlays.
    void CollectCanvases();
    // Finds the last full-screen opaque image among them; true when there is one, and then
    // nothing before it is drawn.
    bool FindCoveringImage();
    bool CoversTheScreen(const UiDrawItem& item);
    void DrawCanvases(bool cameraCanvases);
    void DrawUiImage(const UiDrawItem& item);
    void DrawUiLabel(const UiDrawItem& item);
    void SetClip(bool clipped, const Vec4& rect);
    void DrawAdOverlay(const LocalAdsService& ads);
    // A line of text centred on a point, in screen pixels (UI projection bound).
    void DrawScreenText(const std::string& text, Vec2 centre, float pixels, bool bold,
                        const Color& color);
    void DrawScreenRect(const Vec4& rect, const Color& color);
    void BeginScreenSpace();
    // The ad panel and the figures line: recorded and drawn at once, over the frame.
    void BeginOverlay();
    void EndOverlay();

    // GPU timing: a small ring of timer queries read back once finished.
    void BeginGpuTimer();
    void EndGpuTimer();
    void DrawFrameOverlay(const std::string& line);

    // Shader warm-up on a software driver (shader_warmup.cpp).
    struct WarmStep {
        SceneTarget::Mode mode;
        bool mesh, blend, depthTest, depthWrites;
        GLuint texture;
        bool resolve;  // the smoothing pass itself
    };
    void PlanWarmUp();
    bool WarmUpStep();

    // The recorded frame as pieces for the damage check (frame_pieces.cpp).
    void NoteDamage();

    // Resources.
    GLuint TextureFor(const std::shared_ptr<Texture>& texture);
    // Changes whenever the texture's pixels do (GL names of freed textures are reused).
    std::uint64_t TextureStamp(GLuint texture) const;
    void SweepTextures();

    GLuint meshProgram = 0;
    GLint meshViewProj = -1, meshTexture = -1, meshAmbient = -1, meshLightCount = -1,
          meshLightDir = -1, meshLightColor = -1, meshCameraPos = -1, meshCameraForward = -1,
          meshOrtho = -1;
    GLuint markProgram = 0;
    GLint markViewProj = -1, markOutline = -1, markSilhouettes = -1, markCameraPos = -1,
          markCameraForward = -1, markOrtho = -1;
    GLuint outlineProgram = 0;
    GLuint outlineVao = 0;
    GLuint outlineVbo = 0;
    std::vector<Vec3> outlineLines;       // the outlines on the screen being drawn
    std::uint32_t meshUniformsInUse = 0;  // the MeshUniforms the mesh program was last given
    GLuint batchProgram = 0;
    GLint batchViewProj = -1, batchTexture = -1;
    MeshBuffers meshes[6];
    GLuint instanceVbo = 0;
    std::size_t instanceCapacity = 0;
    TriangleBatch batch;
    FrameRecording recording;
    DrawCommand recordedState;  // the last STATE recorded; op RESOLVE when unknown
    std::uint64_t lastDrawnHash = 0;
    std::optional<std::uint64_t> recordingHash;  // the frame's, when worked out already
    std::uint64_t uploads = 0;                   // textures sent to GL, text included
    std::uint64_t uploadsAtLastDraw = 0;
    std::uint64_t textRasterisedSeen = 0;
    int lastDrawnWidth = 0;
    int lastDrawnHeight = 0;
    SceneTarget target;
    std::vector<WarmStep> warmSteps;
    std::size_t warmNext = 0;
    std::vector<std::shared_ptr<Texture>> warmPictures;
    std::vector<GLuint> warmTexts;
    bool softwareDriver = false;
    bool redrawOnlyChanges = true;
    int samples = 0;
    GLuint whiteTexture = 0;
    GLuint particleTexture = 0;
    std::unordered_map<const Texture*, TextureEntry> textures;
    std::unordered_map<GLuint, std::uint64_t> pictureStamps;  // the upload that filled each
    TextCache text;
    RenderStats stats;
    std::int64_t frame = 0;
    static constexpr int TIMER_RING = 8;
    bool hasTimer = false;
    GLuint timerQueries[TIMER_RING] = {};
    std::int64_t timerFrame[TIMER_RING] = {};
    std::chrono::steady_clock::time_point timerStart[TIMER_RING] = {};
    bool timerPending[TIMER_RING] = {};
    std::vector<std::pair<std::int64_t, double>> gpuTimes;
    bool clipActive = false;
    ScreenTiles outlineTiles;  // where this frame's smoothed edges lie
    // Where the frame's one clear colour may show: the tiles that nothing opaque the first
    // camera draws before anything blended is sure to cover.
    ScreenTiles bareTiles;
    bool notingCover = false;
    std::vector<PixelRect> bareRects;  // the bare tiles, for the kept frame's passes
    std::size_t frameClear = 0;        // the frame's one clear in the recording; none: past it
    bool depthClearedOnce = false;
    FrameDamage damage;        // where this frame differs from the one drawn before
    // Where each piece of this frame lies: by instance, and by a triangle's first vertex.
    std::vector<PixelRect> instanceRects;
    std::vector<PixelRect> vertexRects;
    // The kept frame (software driver): whether the window and the scene target's copy hold
    // the frame drawn last as this frame's regions expect, how much of the screen the frame
    // before differed by, and this frame's passes.
    bool keptValid = false;
    bool keptFrame = false;
    double damagedBefore = 1.0;
    struct Pass {
        PixelRect clip;
        std::size_t begin, end;  // in passCommands
    };
    std::vector<PixelRect> redrawnRegions;
    std::vector<PixelRect> sceneChanged;  // where the cameras' pixels may differ, inside them
    std::vector<Pass> scenePasses;        // the cameras' commands, a pass for each region
    std::vector<Pass> overPasses;         // the UI's
    // Whether the window's back buffer keeps its pixels through a swap: unknown until a few
    // frames have been checked (some of the pixels a frame drew, read back before its swap
    // and again at the next frame), and until then each frame is drawn into it whole.
    enum class WindowKeeps { UNKNOWN, YES, NO };
    WindowKeeps windowKeeps = WindowKeeps::UNKNOWN;
    int windowChecks = 0;
    std::vector<std::pair<int, int>> checkPoints;  // logical screen pixels
    std::vector<std::uint32_t> checkColours;
    bool windowTouched = true;  // drawn into other than by a kept frame since the last
    int resolvedWidth = 0;      // the drawable the kept frame was drawn into last
    int resolvedHeight = 0;
    std::vector<std::uint32_t> ReadWindow(const std::vector<std::pair<int, int>>& points) const;
    // Whether the window still shows the kept frame as it was resolved into it last, so that
    // this frame need resolve only what changed (frame_pieces.cpp).
    bool WindowShowsKeptFrame();
    std::vector<DrawCommand> passCommands;
    std::vector<MeshInstance> passInstances;  // drawn after the recording's own
    std::vector<BatchVertex> passVertices;
    PixelRect passClip;
    std::unordered_map<const std::type_info*, Drawn> drawnKinds;  // by component class
    struct KindSlot {
        const std::type_info* type = nullptr;
        Drawn kind = Drawn::NOTHING;
    };
    std::array<KindSlot, 64> kindSlots;
    std::vector<Drawn> collectedKinds;  // of the object being collected, by component
    // While submitting: drawing into the window's frame (not the scene's own target).
    bool drawingIntoWindow = true;
    bool glErrorLogged = false;
    Vec4 clipRect{0.0f};

    // This frame's scene, gathered once and drawn by each camera.
    std::vector<const MeshView*> meshViews;
    std::vector<const SpriteView*> spriteViews;
    std::vector<const LineView*> lineViews;
    std::vector<const TrailView*> trailViews;
    std::vector<const TextView*> textViews;
    std::vector<const ParticleEmitter*> emitters;
    std::vector<bool> spriteDrawnOpaque;  // parallel to spriteViews, for the current camera
    std::vector<UiDrawList> canvasLists;  // this frame's, camera canvases first
    std::size_t firstCanvas = 0;          // the covering image's list and item, when covered
    std::size_t firstItem = 0;
    // Per camera.
    ViewInfo viewInfo;
    std::vector<TransparentItem> transparent;
};

}  // namespace engine::gl
