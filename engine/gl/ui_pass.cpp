// The UI pass: canvases in their drawing order in screen pixels, with scroll-view clipping as
// a scissor rectangle; and the local ad panel. UI text is rasterised at its exact pixel size
// and snapped to whole pixels when unrotated, so it stays sharp.
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>  // for ortho

#include "engine/core/time.h"
#include "engine/gl/ad_overlay.h"
#include "engine/gl/renderer_impl.h"
#include "engine/platform/local_ads_service.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace engine::gl {

namespace {

// Records the UI as textured triangles and scissor commands, in screen pixels with y pointing up.
// CollectCanvases gathers the draw lists, FindCoveringImage may move the starting point past what
// a full-screen image hides, and DrawCanvases walks the lists from there, handing items to
// DrawUiImage and DrawUiLabel; they must run in that order, as they share canvasLists, firstCanvas
// and firstItem. The ad panel and the frame overlay instead sit between BeginOverlay and
// EndOverlay, which reuse the same recording and submit it at once. What is recorded later is
// drawn on top.
bool IsUpper(TextAlignment a) {
    return a == TextAlignment::UPPER_LEFT || a == TextAlignment::UPPER_CENTER ||
           a == TextAlignment::UPPER_RIGHT;
}
bool IsLower(TextAlignment a) {
    return a == TextAlignment::LOWER_LEFT || a == TextAlignment::LOWER_CENTER ||
           a == TextAlignment::LOWER_RIGHT;
}
bool IsLeft(TextAlignment a) {
    return a == TextAlignment::UPPER_LEFT || a == TextAlignment::MIDDLE_LEFT ||
           a == TextAlignment::LOWER_LEFT;
}
bool IsRight(TextAlignment a) {
    return a == TextAlignment::UPPER_RIGHT || a == TextAlignment::MIDDLE_RIGHT ||
           a == TextAlignment::LOWER_RIGHT;
}

// Greedy word wrap at a pixel width; a single word wider than the width keeps its own line.
std::vector<std::string> WrapLine(const std::string& line, float width, TextCache& text, int pixels,
                                  bool bold) {
    std::vector<std::string> out;
    // Text that fits, or is empty, comes back as one entry, so an empty line keeps its place in
    // the layout.
    if (line.empty() || text.MeasureWidth(line, pixels, bold) <= width) {
        out.push_back(line);
        return out;
    }
    std::string current;
    std::size_t start = 0;
    // Runs once more when start equals the size, which happens after a trailing space; after the
    // last word start is one past it and the loop ends.
    while (start <= line.size()) {
        std::size_t end = line.find(' ', start);
        if (end == std::string::npos) end = line.size();
        const std::string word = line.substr(start, end - start);
        const std::string candidate = current.empty() ? word : current + " " + word;
        // A word is always accepted into an empty line, however wide, or an empty line would be
        // pushed before it. If "aa bb" fits and "aa bb cc" does not, "aa bb" is pushed and "cc"
        // starts the next line.
        if (!current.empty() &&
            static_cast<float>(text.MeasureWidth(candidate, pixels, bold)) > width) {
            out.push_back(current);
            current = word;
        } else {
            current = candidate;
        }
        start = end + 1;
    }
    out.push_back(current);
    return out;
}

}  // namespace

void Renderer::Impl::BeginScreenSpace() {
    // At least 1, because a zero-sized window would make the projection divide by zero.
    const float w = static_cast<float>(std::max(Screen::width, 1));
    const float h = static_cast<float>(std::max(Screen::height, 1));
    SetState(true, false, false, false);
    batch.Begin(recording, glm::ortho(0.0f, w, 0.0f, h, -10000.0f, 10000.0f));
}

void Renderer::Impl::SetClip(bool clipped, const Vec4& rect) {
    // While clipping is off the rectangle does not matter, so two unclipped items in a row cost
    // neither a flush nor a command.
    if (clipped == clipActive && (!clipped || rect == clipRect)) return;
    // What is batched so far belongs to the old clip, so it has to be recorded before the scissor
    // changes.
    batch.Flush();
    clipActive = clipped;
    clipRect = rect;
    DrawCommand command;
    command.op = DrawCommand::SCISSOR;
    command.a = clipped;
    if (clipped) {
        // The rectangle is x, y, width and height, and is widened to whole pixels so that no
        // partly covered pixel is lost: x 10.4 with width 20.3 starts at 10 and ends at ceil(30.7)
        // = 31, so it is 21 wide. A negative x or y passes through the unsigned fields as its bit
        // pattern and has to be read back as signed; a negative size becomes 0.
        const int x = static_cast<int>(std::floor(rect.x));
        const int y = static_cast<int>(std::floor(rect.y));
        command.b = static_cast<std::uint32_t>(x);
        command.c = static_cast<std::uint32_t>(y);
        command.d = static_cast<std::uint32_t>(
            std::max(0, static_cast<int>(std::ceil(rect.x + rect.z)) - x));
        command.e = static_cast<std::uint32_t>(
            std::max(0, static_cast<int>(std::ceil(rect.y + rect.w)) - y));
    }
    recording.commands.push_back(command);
}

void Renderer::Impl::CollectCanvases() {
    canvasLists.clear();
    firstCanvas = 0;
    firstItem = 0;
    // Camera canvases are listed before all others, so the lists stand in drawing order from back
    // to front. FindCoveringImage depends on this when it searches from the end.
    for (const bool cameraCanvases : {true, false}) {
        for (Canvas* canvas : Canvas::ActiveCanvases()) {
            const bool isCameraCanvas =
                canvas->renderMode == Canvas::RenderMode::SCREEN_SPACE_CAMERA;
            if (isCameraCanvas == cameraCanvases) canvasLists.push_back(canvas->CollectDrawItems());
        }
    }
}

// True only if nothing beneath the item can show through, since whatever comes before it is then
// skipped; each doubtful case answers false. A partial fill or a kept aspect ratio may leave part
// of the rectangle bare, and a colour or texture that is not opaque lets the background through.
bool Renderer::Impl::CoversTheScreen(const UiDrawItem& item) {
    if (item.kind != UiDrawItem::Kind::IMAGE || !item.image || item.color.a < 1.0f) return false;
    const Image& image = *item.image;
    if (image.fillAmount < 1.0f || (image.sprite && image.preserveAspect)) return false;
    if (image.sprite && image.sprite->texture) {
        // Called for its effect and not its result: the opaque flag is read from this texture's
        // entry right after.
        TextureFor(image.sprite->texture);
        if (!textures[image.sprite->texture.get()].opaque) return false;
    }
    // Upright, and over every pixel.
    const Vec3* c = item.corners;
    if (c[0].x != c[1].x || c[2].x != c[3].x || c[0].y != c[3].y || c[1].y != c[2].y) return false;
    const float w = static_cast<float>(Screen::width);
    const float h = static_cast<float>(Screen::height);
    // The smaller and larger of two opposite corners are taken, so a mirrored image counts as
    // well.
    const bool covers = std::min(c[0].x, c[2].x) <= 0.0f && std::max(c[0].x, c[2].x) >= w &&
                        std::min(c[0].y, c[1].y) <= 0.0f && std::max(c[0].y, c[1].y) >= h;
    const bool unclipped = !item.clipped || (item.clip.min.x <= 0.0f && item.clip.min.y <= 0.0f &&
                                             item.clip.max.x >= w && item.clip.max.y >= h);
    return covers && unclipped;
}

bool Renderer::Impl::FindCoveringImage() {
    // Searches from the topmost item down, so the first match hides the most. The post-decrement
    // in the condition lets the unsigned index reach 0 without wrapping. With no match, the start
    // stays at the 0, 0 set by CollectCanvases.
    for (std::size_t list = canvasLists.size(); list-- > 0;) {
        const std::vector<UiDrawItem>& items = canvasLists[list].items;
        for (std::size_t item = items.size(); item-- > 0;) {
            if (!CoversTheScreen(items[item])) continue;
            firstCanvas = list;
            firstItem = item;
            return true;
        }
    }
    return false;
}

void Renderer::Impl::DrawCanvases(bool cameraCanvases) {
    bool begun = false;
    for (std::size_t list = firstCanvas; list < canvasLists.size(); ++list) {
        const UiDrawList& drawList = canvasLists[list];
        const bool isCameraCanvas =
            drawList.canvas->renderMode == Canvas::RenderMode::SCREEN_SPACE_CAMERA;
        if (isCameraCanvas != cameraCanvases) continue;
        // The screen-space state is set up at the first matching canvas, so a call that finds none
        // records nothing.
        if (!begun) {
            BeginScreenSpace();
            begun = true;
        }
        // The item offset counts only in the list that holds the covering image. With firstCanvas
        // 2 and firstItem 5, lists 0 and 1 are skipped, list 2 starts at item 5 and list 3 at item
        // 0.
        for (std::size_t i = list == firstCanvas ? firstItem : 0; i < drawList.items.size(); ++i) {
            const UiDrawItem& item = drawList.items[i];
            const Vec2 size = item.clip.Size();
            SetClip(item.clipped, {item.clip.min.x, item.clip.min.y, size.x, size.y});
            if (item.clipped && item.clip.IsEmpty()) continue;
            if (item.kind == UiDrawItem::Kind::IMAGE && item.image) DrawUiImage(item);
            if (item.kind == UiDrawItem::Kind::LABEL && item.label) DrawUiLabel(item);
            ++stats.uiItems;
        }
        // Clipping ends with each canvas, so a scroll view's rectangle cannot cut whatever is
        // recorded next.
        SetClip(false, {});
    }
    if (begun) batch.Flush();
}

void Renderer::Impl::DrawUiImage(const UiDrawItem& item) {
    const Image& image = *item.image;
    // Corner 0 is the origin, corner 3 lies along the width and corner 1 along the height. Working
    // with these edge vectors keeps rotated and scaled images right.
    Vec3 origin = item.corners[0];
    Vec3 ex = item.corners[3] - item.corners[0];
    Vec3 ey = item.corners[1] - item.corners[0];
    Vec2 uvMin{0.0f, 0.0f};
    Vec2 uvSize{1.0f, 1.0f};
    GLuint texture = whiteTexture;
    if (image.sprite) {
        const Sprite& sprite = *image.sprite;
        texture = TextureFor(sprite.texture);
        if (sprite.texture) {
            const Vec2 ts{static_cast<float>(sprite.texture->Width()),
                          static_cast<float>(sprite.texture->Height())};
            // The sprite's rectangle is in texture pixels; dividing by the texture's size gives
            // the 0 to 1 range GL samples in.
            uvMin = Vec2(sprite.rect.x, sprite.rect.y) / ts;
            uvSize = Vec2(sprite.rect.z, sprite.rect.w) / ts;
        }
        if (image.preserveAspect && sprite.rect.w > 0.0f) {
            const float spriteAspect = sprite.rect.z / sprite.rect.w;
            const float w = glm::length(ex);
            const float h = glm::length(ey);
            if (w > 0.0f && h > 0.0f) {
                // Shrinks the longer side and centres the rest. A square sprite in a 200 by 100
                // box has aspect 1 against 2, so keep is 100 * 1 / 200 = 0.5: the image becomes
                // 100 wide and starts 50 in. A 4:1 sprite in the same box keeps half the height,
                // with 25 free above and below.
                if (spriteAspect > w / h) {
                    const float keep = (w / spriteAspect) / h;
                    origin += ey * ((1.0f - keep) * 0.5f);
                    ey *= keep;
                } else {
                    const float keep = (h * spriteAspect) / w;
                    origin += ex * ((1.0f - keep) * 0.5f);
                    ex *= keep;
                }
            }
        }
    }
    const std::vector<Vec2> triangles = image.FillTriangles();
    if (triangles.empty()) return;
    batch.SetTexture(texture);
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        Vec3 p[3];
        Vec2 uv[3];
        for (int k = 0; k < 3; ++k) {
            // The same point places the vertex and picks the texel, so a partial fill cuts the
            // picture off and does not squeeze it.
            const Vec2 q = triangles[i + k];
            p[k] = origin + ex * q.x + ey * q.y;
            uv[k] = uvMin + q * uvSize;
        }
        batch.Triangle(p, uv, item.color);
    }
}

void Renderer::Impl::DrawUiLabel(const UiDrawItem& item) {
    const Label& label = *item.label;
    if (label.text.empty() || !text.Available()) return;
    const Vec3 origin = item.corners[0];
    const Vec3 exFull = item.corners[3] - item.corners[0];
    const Vec3 eyFull = item.corners[1] - item.corners[0];
    const float width = glm::length(exFull);
    const float height = glm::length(eyFull);
    if (width <= 0.0f || height <= 0.0f) return;
    // Unit vectors along the label's sides, so that the offsets below can be given in pixels even
    // when the label is rotated.
    const Vec3 ex = exFull / width;
    const Vec3 ey = eyFull / height;
    const bool upright = std::abs(ex.y) < 1e-4f && std::abs(ey.x) < 1e-4f;

    const float lineHeight = label.fontSize * item.pixelScale;
    // Only the rasterised size is rounded; the layout goes on with the exact line height, so
    // rounding errors do not add up over many lines.
    const int pixels = std::max(1, static_cast<int>(std::lround(lineHeight)));
    std::vector<std::string> lines;
    for (const std::string& line : SplitLines(label.text)) {
        if (!label.wrap) {
            lines.push_back(line);
            continue;
        }
        for (std::string& piece : WrapLine(line, width, text, pixels, label.bold))
            lines.push_back(std::move(piece));
    }
    const float advance = lineHeight * label.lineSpacing;
    // Measured upward from the bottom edge. With a line height of 20, spacing 1.5 and three lines,
    // the advance is 30 and the block 20 + 60 = 80; in a label 200 high the first line's top is at
    // 140 when centred, 200 when upper and 80 when lower. There is at least one line here, so the
    // subtraction cannot wrap.
    const float block = lineHeight + advance * static_cast<float>(lines.size() - 1);
    float top = (height + block) * 0.5f;
    if (IsUpper(label.alignment)) top = height;
    if (IsLower(label.alignment)) top = block;

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TextCache::Line& line = text.GetLine(lines[i], pixels, label.bold);
        // An empty line has no texture but still uses up its slot, because the position comes from
        // the index.
        if (!line.texture) continue;
        const float lw = static_cast<float>(line.width);
        const float lh = static_cast<float>(line.height);
        float x = (width - lw) * 0.5f;
        if (IsLeft(label.alignment)) x = 0.0f;
        if (IsRight(label.alignment)) x = width - lw;
        const float lineTop = top - advance * static_cast<float>(i);
        // Centre the rendered line's box on its slot; the box can be a pixel taller.
        const float y = lineTop - lineHeight + (lineHeight - lh) * 0.5f;
        Vec3 bl = origin + ex * x + ey * y;
        // On whole pixels each texel lands on one screen pixel; half a pixel off, linear filtering
        // would blur the glyphs. Rotated text is left alone, as rounding would only make it
        // jitter.
        if (upright) bl = {std::round(bl.x), std::round(bl.y), bl.z};
        const Vec3 p[4] = {bl, bl + ex * lw, bl + ex * lw + ey * lh, bl + ey * lh};
        // The texture's first row is the top of the text, so v is 1 at the bottom corners and 0 at
        // the top ones.
        const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        batch.SetTexture(line.texture);
        batch.Quad(p, uv, item.color);
    }
    ++stats.texts;
}

// The rectangle is x, y, width and height from the bottom left. The white texture leaves just the
// colour, so rectangles go through the same batch as text.
void Renderer::Impl::DrawScreenRect(const Vec4& r, const Color& color) {
    const Vec3 p[4] = {
        {r.x, r.y, 0}, {r.x + r.z, r.y, 0}, {r.x + r.z, r.y + r.w, 0}, {r.x, r.y + r.w, 0}};
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    batch.SetTexture(whiteTexture);
    batch.Quad(p, uv, color);
}

void Renderer::Impl::DrawScreenText(const std::string& s, Vec2 centre, float pixels, bool bold,
                                    const Color& color) {
    if (s.empty() || !text.Available()) return;
    const TextCache::Line& line = text.GetLine(s, static_cast<int>(std::lround(pixels)), bold);
    if (!line.texture) return;
    const float w = static_cast<float>(line.width);
    const float h = static_cast<float>(line.height);
    const Vec3 bl{std::round(centre.x - w * 0.5f), std::round(centre.y - h * 0.5f), 0.0f};
    const Vec3 p[4] = {bl, bl + Vec3(w, 0, 0), bl + Vec3(w, h, 0), bl + Vec3(0, h, 0)};
    const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    batch.SetTexture(line.texture);
    batch.Quad(p, uv, color);
}

void Renderer::Impl::DrawAdOverlay(const LocalAdsService& ads) {
    if (!ads.IsShowing()) return;
    const int w = std::max(Screen::width, 1);
    const int h = std::max(Screen::height, 1);
    const AdOverlayLayout layout = LayoutAdOverlay(w, h);
    BeginOverlay();
    SetClip(false, {});
    // Painted from back to front: the nearly opaque backdrop over the whole screen, then the card,
    // its stripe, and the texts.
    DrawScreenRect({0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)},
                   {0.03f, 0.04f, 0.08f, 0.97f});
    DrawScreenRect(layout.card, {0.12f, 0.15f, 0.26f, 1.0f});
    // The fourth component is the card's height, so a card 500 high gets a stripe of 20 pixels
    // along its top edge.
    const float stripe = layout.card.w * 0.04f;
    DrawScreenRect({layout.card.x, layout.card.y + layout.card.w - stripe, layout.card.z, stripe},
                   {0.98f, 0.62f, 0.18f, 1.0f});
    DrawScreenText("Advertisement", layout.titleCentre, layout.titlePixels, true, {1, 1, 1, 1});
    DrawScreenText("Your game continues after this message",
                   {layout.titleCentre.x, layout.titleCentre.y - layout.titlePixels * 1.3f},
                   layout.textPixels * 0.85f, false, {0.75f, 0.80f, 0.92f, 1.0f});
    const std::string countdown = AdCountdownText(ads);
    // The countdown and the close button exclude each other: the button is drawn only once the
    // countdown text is empty.
    if (!countdown.empty()) {
        DrawScreenText(countdown, layout.countdownCentre, layout.textPixels, false,
                       {0.9f, 0.9f, 0.95f, 1.0f});
    } else {
        DrawScreenRect(layout.closeButton, {0.20f, 0.60f, 0.95f, 1.0f});
        const Vec2 centre{layout.closeButton.x + layout.closeButton.z * 0.5f,
                          layout.closeButton.y + layout.closeButton.w * 0.5f};
        DrawScreenText("Close", centre, layout.textPixels * 1.3f, true, {1, 1, 1, 1});
    }
    EndOverlay();
}

// Wipes the shared recording, so the frame's own commands must have been submitted before this is
// called. Pair it with EndOverlay, without nesting.
void Renderer::Impl::BeginOverlay() {
    recording.Clear();
    // The emptied recording holds no state commands, so what was remembered of the last state is
    // dropped with them.
    recordedState = {};
    recordedState.op = DrawCommand::RESOLVE;
    // Set directly, because SetClip would first flush the old batch into the recording just
    // cleared.
    clipActive = false;
    batch.Reset(recording);
    BeginScreenSpace();
    SetClip(false, {});
}

void Renderer::Impl::EndOverlay() {
    // Quads still waiting in the batch are not in the recording yet and would be missing from the
    // submission.
    batch.Flush();
    // Drawn over the frame: the window's framebuffer, no clear, no target.
    Submit(false);
    stats.drawCalls += recording.drawCalls;
}

void Renderer::Impl::DrawFrameOverlay(const std::string& line) {
    if (line.empty() || !text.Available()) return;
    const float h = static_cast<float>(std::max(Screen::height, 1));
    // A sixtieth of the screen's height, but at least 12 pixels to stay readable: 1080 gives 18,
    // while 600 would give 10 and gets 12.
    const float pixels = std::max(12.0f, std::round(static_cast<float>(Screen::height) / 60.0f));
    // Measured at the size and weight it is drawn with below, so the box fits the text.
    const float width = static_cast<float>(text.MeasureWidth(line, static_cast<int>(pixels), true));
    const float pad = pixels * 0.4f;
    BeginOverlay();
    // The box sits in the top-left corner with equal padding all round. At 18 pixels the padding
    // is 7.2 and the box 32.4 high; the text's centre lies 16.2 below the top, right in its
    // middle.
    DrawScreenRect({0.0f, h - pixels - 2.0f * pad, width + 2.0f * pad, pixels + 2.0f * pad},
                   {0.0f, 0.0f, 0.0f, 0.6f});
    DrawScreenText(line, {pad + width * 0.5f, h - pad - pixels * 0.5f}, pixels, true,
                   {0.6f, 1.0f, 0.6f, 1.0f});
    EndOverlay();
}

}  // namespace engine::gl
