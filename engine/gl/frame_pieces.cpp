// A frame redrawn only where it differs from the one before (software driver). The recorded
// frame becomes the damage check's pieces: each mesh instance, each triangle of the flat
// batches and each clear, with a hash of what decides its pixels (the GL state, program
// inputs, clip and texture it is drawn with, and its own data) and the rectangle its pixels
// can lie in; what comes before the scene's resolve is the scene's phase, the rest goes over
// it. The damage becomes a few regions, and each a pass of the commands that draw inside it.
#include <algorithm>
#include <cmath>

#include "engine/core/screen.h"
#include "engine/gl/renderer_impl.h"
#include "engine/gl/word_hash.h"

namespace engine::gl {

namespace {

// Pixels past a piece's projected box that it may still change: rounding, and the outlines
// marked around a mesh.
constexpr int PIECE_MARGIN = 1;
constexpr int OUTLINE_MARGIN = SceneTarget::MARK_MARGIN;
// A change in the scene reaches the window's pixels as far around it as the smoothing reads.
constexpr int SMOOTHING_REACH = SceneTarget::SMOOTHING_REACH;

}  // namespace

void Renderer::Impl::NoteDamage() {
    const int width = std::max(Screen::width, 1);
    const int height = std::max(Screen::height, 1);
    const PixelRect screen{0, 0, width, height};
    damage.Begin(width, height);
    instanceRects.resize(recording.instances.size());
    vertexRects.resize(recording.vertices.size());
    int phase = 0;
    std::uint64_t context = 0;  // what the pieces drawn now share: state, program, clip
    DrawCommand state;
    std::uint64_t program = 0;
    std::uint64_t clipHash = 0;
    PixelRect clip = screen;
    Mat4 viewProj(1.0f);
    bool opaque = false;  // drawn without blending, with the depth test and depth writes
    auto refresh = [&] {
        context = WordHash(phase).Bytes(state).Wide(program).Wide(clipHash).Value();
        opaque = state.a == 0 && state.b != 0 && state.c != 0;
    };
    auto note = [&](std::uint64_t hash, const PixelRect& rect, bool drawnOpaque = false) {
        damage.Add(phase, hash, phase == 0 ? rect.Grown(SMOOTHING_REACH, width, height) : rect,
                   drawnOpaque);
    };
    refresh();
    for (const DrawCommand& c : recording.commands) {
        switch (c.op) {
            case DrawCommand::CLEAR:
                note(WordHash(context).Bytes(c).Value(), clip);
                break;
            case DrawCommand::STATE:
                state = c;
                refresh();
                break;
            case DrawCommand::SCISSOR:
                clipHash = WordHash(1).Bytes(c).Value();
                clip = c.a ? PixelRect{static_cast<int>(c.b), static_cast<int>(c.c),
                                       static_cast<int>(c.d), static_cast<int>(c.e)}
                                 .Intersection(screen)
                           : screen;
                refresh();
                break;
            case DrawCommand::TARGET:
            case DrawCommand::RESOLVE:
                // Both start drawing afresh on the whole screen.
                if (c.op == DrawCommand::RESOLVE) phase = 1;
                clip = screen;
                clipHash = 0;
                refresh();
                note(WordHash(context).Bytes(c).Value(), screen);
                break;
            case DrawCommand::MESH_PROGRAM:
                program = WordHash(2).Bytes(recording.meshUniforms[c.a]).Value();
                refresh();
                break;
            case DrawCommand::MESHES: {
                const std::uint64_t draw =
                    WordHash(context).Word(c.a).Word(c.b).Wide(TextureStamp(c.b)).Word(c.e).Value();
                for (std::uint32_t i = c.c; i < c.c + c.d; ++i) {
                    const MeshInstance& instance = recording.instances[i];
                    // Where it lies was worked out as it was recorded, seen by the same camera.
                    const PixelRect rect = recording.instanceBounds[i]
                                               .Grown(OUTLINE_MARGIN, width, height)
                                               .Intersection(clip);
                    note(WordHash(draw).Bytes(instance).Value(), rect, opaque);
                    instanceRects[i] = rect;
                }
                break;
            }
            case DrawCommand::OUTLINES:
                // Marks for the smoothing, where the meshes noted before lie.
                break;
            case DrawCommand::BATCH_PROGRAM:
                program = WordHash(3).Bytes(recording.matrices[c.a]).Value();
                viewProj = recording.matrices[c.a];
                refresh();
                break;
            case DrawCommand::BATCH: {
                const std::uint64_t draw =
                    WordHash(context).Word(c.a).Wide(TextureStamp(c.a)).Value();
                for (std::uint32_t v = c.b; v + 2 < c.b + c.c; v += 3) {
                    WordHash hash(draw);
                    Vec4 corners[3];
                    for (int k = 0; k < 3; ++k) {
                        const BatchVertex& vertex = recording.vertices[v + k];
                        hash.Bytes(vertex);
                        corners[k] = viewProj * Vec4(vertex.position, 1.0f);
                    }
                    vertexRects[v] = ProjectedBounds(corners, 3, width, height)
                                         .Grown(PIECE_MARGIN, width, height)
                                         .Intersection(clip);
                    note(hash.Value(), vertexRects[v], opaque);
                }
                break;
            }
        }
    }
    damage.Finish();
}

namespace {

// Redrawing a part costs a pass over the frame's draws (each piece checked, the ones inside
// drawn); so a few parts, joined where that adds few pixels.
constexpr std::size_t MOST_PASSES = 6;
// The kept frame is given up while most of the screen changes (redrawn in parts, it then costs
// more than drawn whole), and taken up again once two frames in a row change less.
constexpr double GIVE_UP_ABOVE = 0.7;
constexpr double TAKE_UP_BELOW = 0.5;
// A whole window's depth and stencil cleared costs the driver about as much as drawing a
// thirty-second of it: less redrawn than that, each part clears its own.
constexpr long DEPTH_CLEARED_ONCE_FROM = 32;

}  // namespace

bool Renderer::Impl::PlanKeptFrame() {
    const int width = std::max(Screen::width, 1);
    const int height = std::max(Screen::height, 1);
    NoteDamage();
    ScreenTiles changed = damage.Damage(0);
    changed.Add(damage.Damage(1));
    const double damaged =
        damage.Whole() ? 1.0
                       : static_cast<double>(changed.MarkedPixels()) / (double(width) * height);
    const bool calm = damaged <= TAKE_UP_BELOW && damagedBefore <= TAKE_UP_BELOW;
    damagedBefore = damaged;
    if (keptValid ? damaged > GIVE_UP_ABOVE : !calm) {
        keptValid = false;
        return false;
    }
    const PixelRect screen{0, 0, width, height};
    redrawnRegions = {screen};
    sceneChanged = {screen};
    // The window's pixels are final (smoothed, with the UI over them): a region is redrawn
    // whole, the scene and then the UI, and the regions do not overlap, or the UI would be
    // drawn twice where they do.
    if (keptValid && WindowShowsKeptFrame()) {
        redrawnRegions = changed.Covering(MOST_PASSES);
        sceneChanged = damage.Damage(0).Rects();
    }
    keptValid = true;
    std::size_t resolve = recording.commands.size();
    for (std::size_t i = 0; i < recording.commands.size(); ++i) {
        if (recording.commands[i].op == DrawCommand::RESOLVE) {
            resolve = i;
            break;
        }
    }
    frameClear = resolve;
    for (std::size_t i = 0; i < resolve; ++i) {
        if (recording.commands[i].op == DrawCommand::CLEAR) {
            frameClear = i;
            break;
        }
    }
    bareRects = bareTiles.Rects();
    long redrawn = 0;
    for (const PixelRect& region : redrawnRegions) redrawn += long(region.width) * region.height;
    depthClearedOnce = redrawn * DEPTH_CLEARED_ONCE_FROM >= long(width) * height;
    passCommands.clear();
    passInstances.clear();
    passVertices.clear();
    scenePasses.clear();
    overPasses.clear();
    stats.redrawnPixels = 0;
    for (const PixelRect& region : redrawnRegions) {
        stats.redrawnPixels += region.width * region.height;
        std::size_t first = passCommands.size();
        PlanPass(0, resolve, region);
        scenePasses.push_back({region, first, passCommands.size()});
        first = passCommands.size();
        PlanPass(std::min(resolve + 1, recording.commands.size()), recording.commands.size(),
                 region);
        overPasses.push_back({region, first, passCommands.size()});
    }
    return true;
}

bool Renderer::Impl::WindowShowsKeptFrame() {
    if (windowTouched || Screen::drawableWidth != resolvedWidth ||
        Screen::drawableHeight != resolvedHeight) {
        return false;
    }
    if (windowKeeps == WindowKeeps::UNKNOWN) {
        constexpr int CHECKS = 3;
        if (checkPoints.empty()) return false;
        if (ReadWindow(checkPoints) != checkColours) {
            windowKeeps = WindowKeeps::NO;
        } else if (++windowChecks == CHECKS) {
            windowKeeps = WindowKeeps::YES;
        }
    }
    return windowKeeps != WindowKeeps::NO;
}

void Renderer::Impl::PlanPass(std::size_t begin, std::size_t end, const PixelRect& clip) {
    // The instances a pass keeps of each mesh draw, by the draw's own first instance: the
    // outlines marked later for the same instances take the same ones.
    std::vector<std::pair<std::uint32_t, DrawCommand>> kept;
    for (std::size_t i = begin; i < end; ++i) {
        DrawCommand c = recording.commands[i];
        if (i == frameClear) {
            PlanFrameClear(c, clip);
            continue;
        }
        if (c.op == DrawCommand::OUTLINES) {
            const auto same = std::find_if(kept.begin(), kept.end(),
                                           [&c](const auto& k) { return k.first == c.c; });
            if (same == kept.end()) continue;  // none of them reach into the pass
            c.c = same->second.c;
            c.d = same->second.d;
        } else if (c.op == DrawCommand::MESHES) {
            const std::uint32_t original = c.c;
            std::uint32_t inside = 0;
            for (std::uint32_t k = c.c; k < c.c + c.d; ++k)
                inside += instanceRects[k].Overlaps(clip);
            if (inside == 0) continue;
            if (inside < c.d) {
                const auto first =
                    static_cast<std::uint32_t>(recording.instances.size() + passInstances.size());
                for (std::uint32_t k = c.c; k < c.c + c.d; ++k) {
                    if (instanceRects[k].Overlaps(clip))
                        passInstances.push_back(recording.instances[k]);
                }
                c.c = first;
                c.d = inside;
            }
            kept.emplace_back(original, c);
        } else if (c.op == DrawCommand::BATCH) {
            std::uint32_t inside = 0;
            for (std::uint32_t v = c.b; v + 2 < c.b + c.c; v += 3)
                inside += vertexRects[v].Overlaps(clip);
            if (inside == 0) continue;
            if (inside * 3 < c.c) {
                const auto first =
                    static_cast<std::uint32_t>(recording.vertices.size() + passVertices.size());
                for (std::uint32_t v = c.b; v + 2 < c.b + c.c; v += 3) {
                    if (!vertexRects[v].Overlaps(clip)) continue;
                    passVertices.insert(passVertices.end(), recording.vertices.begin() + v,
                                        recording.vertices.begin() + v + 3);
                }
                c.b = first;
                c.c = inside * 3;
            }
        }
        passCommands.push_back(c);
    }
}

void Renderer::Impl::PlanFrameClear(const DrawCommand& clear, const PixelRect& clip) {
    if (!depthClearedOnce) {
        passCommands.push_back(clear);
        return;
    }
    if (!(clear.a & GL_COLOR_BUFFER_BIT)) return;
    // One clear over the box of the bare tiles in the pass: each clear costs the driver a draw
    // of its own, so a part that is bare in many pieces pays for one.
    PixelRect box;
    for (const PixelRect& bare : bareRects) box = box.Union(bare.Intersection(clip));
    if (box.Empty()) return;
    DrawCommand scissor;
    scissor.op = DrawCommand::SCISSOR;
    scissor.a = 1;
    scissor.b = static_cast<std::uint32_t>(box.x);
    scissor.c = static_cast<std::uint32_t>(box.y);
    scissor.d = static_cast<std::uint32_t>(box.width);
    scissor.e = static_cast<std::uint32_t>(box.height);
    passCommands.push_back(scissor);
    DrawCommand colour = clear;
    colour.a = GL_COLOR_BUFFER_BIT;
    passCommands.push_back(colour);
    scissor.a = 0;  // back to the whole pass
    passCommands.push_back(scissor);
}

}  // namespace engine::gl
