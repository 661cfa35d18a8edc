// Shader warm-up for a software driver. llvmpipe compiles a shader anew (LLVM, 10 to 30 ms
// each) for every mix of blending, depth test and writes, texture filtering and target it
// meets, at the first draw that needs it; a game scene's first frame would wait for half a
// dozen of them. Instead they are compiled one a frame while a still menu draws nothing: a
// one-pixel triangle in each mix the passes use, into the window's back buffer and into the
// smoothing target; both are cleared or overwritten whole by the next frame drawn.
#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>  // for translate

#include "engine/core/time.h"
#include "engine/gl/renderer_impl.h"

namespace engine::gl {

namespace {

struct Mix {
    bool blend, depthTest, depthWrites;
};

// The mixes the passes draw with: opaque (meshes, covering sprites), opaque meshes over
// see-through texels, blended in the scene, and the UI.
constexpr Mix MESH_MIXES[] = {{false, true, true}, {true, true, true}, {true, true, false}};
constexpr Mix BATCH_MIXES[] = {{false, true, true}, {true, true, false}, {true, false, false}};

}  // namespace

void Renderer::Impl::PlanWarmUp() {
    if (!softwareDriver) return;
    // Pictures filtered as the renderer uploads pictures, and as text is. The driver also
    // compiles anew for a texture whose width or height is not a power of two: each mix of
    // the two comes once.
    const std::pair<int, int> sides[] = {{4, 4}, {3, 4}, {4, 3}, {3, 3}};
    std::vector<GLuint> pictures;
    for (const auto& [width, height] : sides) {
        warmPictures.push_back(std::make_shared<Texture>(width, height, colors::WHITE));
        pictures.push_back(TextureFor(warmPictures.back()));
        const std::vector<std::uint8_t> white(static_cast<std::size_t>(width * height * 4), 255);
        GLuint text = 0;
        glGenTextures(1, &text);
        glBindTexture(GL_TEXTURE_2D, text);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     white.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glGenerateMipmap(GL_TEXTURE_2D);
        warmTexts.push_back(text);
    }
    std::vector<GLuint> meshTextures = {whiteTexture};
    meshTextures.insert(meshTextures.end(), pictures.begin(), pictures.end());
    std::vector<GLuint> batchTextures = meshTextures;
    batchTextures.push_back(particleTexture);
    batchTextures.insert(batchTextures.end(), warmTexts.begin(), warmTexts.end());
    for (const SceneTarget::Mode mode : {SceneTarget::Mode::WINDOW, SceneTarget::Mode::SMOOTHED}) {
        for (const Mix& mix : MESH_MIXES) {
            for (GLuint texture : meshTextures) {
                warmSteps.push_back(
                    {mode, true, mix.blend, mix.depthTest, mix.depthWrites, texture, false});
            }
        }
        for (const Mix& mix : BATCH_MIXES) {
            for (GLuint texture : batchTextures) {
                warmSteps.push_back(
                    {mode, false, mix.blend, mix.depthTest, mix.depthWrites, texture, false});
            }
        }
    }
    warmSteps.push_back(
        {SceneTarget::Mode::SMOOTHED, false, true, false, false, whiteTexture, true});
}

bool Renderer::Impl::WarmUpStep() {
    if (warmNext >= warmSteps.size()) return false;
    // The step draws a pixel into the window and into the smoothing's copy.
    windowTouched = true;
    keptValid = false;
    const WarmStep& step = warmSteps[warmNext++];
    const int width = std::max(Screen::width, 1);
    const int height = std::max(Screen::height, 1);
    target.Begin(step.mode, 0, width, height);
    glViewport(0, 0, width, height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    if (step.resolve) {
        target.Resolve(0, 0, {PixelRect{0, 0, 1, 1}});
    } else {
        if (step.blend)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        if (step.depthTest)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        glDepthMask(step.depthWrites ? GL_TRUE : GL_FALSE);
        glDisable(GL_CULL_FACE);
        // As the passes mark: opaque meshes set or clear the marks, anything blended clears
        // them, opaque sprites keep them.
        if (step.blend) {
            target.MarkUnder(SceneTarget::Marks::CLEAR);
        } else {
            target.MarkUnder(step.mesh ? SceneTarget::Marks::SET : SceneTarget::Marks::KEEP);
        }
        // One triangle over the bottom-left pixel, in clip space.
        const Mat4 clip(1.0f);
        if (step.mesh) {
            MeshUniforms uniforms;
            uniforms.viewProj = clip;
            recording.Clear();
            recording.meshUniforms.push_back(uniforms);
            meshUniformsInUse = 0;
            MeshInstance instance{};
            instance.model = glm::translate(Mat4(1.0f), Vec3(-1.0f, -1.0f, 0.0f));
            instance.color = colors::WHITE;
            instance.uvRect = {0.0f, 0.0f, 1.0f, 1.0f};
            instance.flags = {1.0f, step.texture == whiteTexture ? 0.0f : 1.0f, 0.0f, 0.0f};
            recording.instances.push_back(instance);
            recording.instanceBounds.push_back({0, 0, 1, 1});
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            instanceCapacity = std::max(instanceCapacity, sizeof(MeshInstance));
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr,
                         GL_STREAM_DRAW);
            glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(MeshInstance), &instance);
            glUseProgram(meshProgram);
            glUniformMatrix4fv(meshViewProj, 1, GL_FALSE, &clip[0][0]);
            glUniform1i(meshLightCount, 0);
            DrawCommand draw;
            draw.op = DrawCommand::MESHES;
            draw.a = static_cast<std::uint32_t>(MeshView::Shape::QUAD);
            draw.b = step.texture;
            draw.c = 0;
            draw.d = 1;
            // Smoothed, its edges are marked too, in the state the outlines draw with.
            draw.e = step.mode == SceneTarget::Mode::SMOOTHED ? DrawCommand::MARKS_EDGES
                                                              : DrawCommand::UNMARKED;
            SubmitMeshes(draw, step.depthWrites);
            // A flat-coloured opaque face's outline is marked by lines placed on the screen.
            if (step.mode == SceneTarget::Mode::SMOOTHED && !step.blend &&
                step.texture == whiteTexture) {
                draw.op = DrawCommand::OUTLINES;
                draw.e = DrawCommand::MARKS_FACES;
                MarkOutlinesOnScreen(draw, step.depthWrites);
            }
        } else {
            recording.Clear();
            const Vec3 p[3] = {{-1.0f, -1.0f, 0.0f}, {-0.9f, -1.0f, 0.0f}, {-1.0f, -0.9f, 0.0f}};
            const Vec2 uv[3] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}};
            for (int i = 0; i < 3; ++i) recording.vertices.push_back({p[i], uv[i], colors::WHITE});
            batch.Upload(recording.vertices);
            glUseProgram(batchProgram);
            glUniformMatrix4fv(batchViewProj, 1, GL_FALSE, &clip[0][0]);
            batch.Draw(step.texture, 0, 3);
        }
    }
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glEnable(GL_BLEND);
    glDepthMask(GL_TRUE);
    recording.Clear();
    return warmNext < warmSteps.size();
}

}  // namespace engine::gl
