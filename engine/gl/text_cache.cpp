// Font lookup and line rasterisation. Fonts are opened at a point size chosen so that their
// line skip equals the requested pixel size, so callers think in line heights only.
#include "engine/gl/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdio>  // for popen
#include <filesystem>

#include "engine/core/debug_log.h"

namespace engine::gl {

namespace {
// Turns strings into GL textures and keeps them in a map, so that a line in steady use is
// rasterised once. GetLine gets its font from Font, which works out the point size and keeps the
// open font for later requests; measuring shares those fonts but makes no texture. GetLine also
// notes the current frame in the entry it returns, and EndFrame advances that frame count and
// frees the entries left behind. The GL calls need a current context, in the destructor too.
constexpr int UNUSED_FRAMES_BEFORE_FREE = 300;
constexpr int MIN_PIXELS = 4;
constexpr int MAX_PIXELS = 512;

// The font package's folder first; fontconfig for other layouts. The command is fixed text:
// nothing from outside reaches the shell.
std::string LocateFont(const char* fileName, const char* fcCommand) {
    const std::string packaged = std::string("/usr/share/fonts/truetype/dejavu/") + fileName;
    std::error_code ec;
    if (std::filesystem::exists(packaged, ec)) return packaged;
    std::string found;
    if (FILE* pipe = popen(fcCommand, "r")) {
        // fgets gives at most 511 characters at a time, so the pieces are joined until the pipe
        // ends.
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) found += buffer;
        pclose(pipe);
    }
    while (!found.empty() && (found.back() == '\n' || found.back() == '\r')) found.pop_back();
    // The command may fail or print nothing usable, so its answer counts only if the file exists.
    if (!found.empty() && std::filesystem::exists(found, ec)) return found;
    return {};
}
}  // namespace

// The rest after the last newline is pushed even when empty, so the result has at least one line;
// DrawUiLabel's line count relies on that.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::string TextCache::FindFont(bool bold) {
    return bold ? LocateFont("DejaVuSans-Bold.ttf",
                             "fc-match -f '%{file}' 'DejaVu Sans:style=Bold' 2>/dev/null")
                : LocateFont("DejaVuSans.ttf", "fc-match -f '%{file}' 'DejaVu Sans' 2>/dev/null");
}

TextCache::TextCache() {
    if (TTF_Init() == 0) {
        ttfStarted_ = true;
    } else {
        DebugLog::Log(std::string("Text: cannot start SDL_ttf: ") + TTF_GetError());
    }
    regularPath_ = FindFont(false);
    boldPath_ = FindFont(true);
    // Without a bold file, bold text falls back to the regular font, which is why Available checks
    // only the regular path.
    if (boldPath_.empty()) boldPath_ = regularPath_;
}

TextCache::~TextCache() {
    for (auto& [key, entry] : lines_) {
        if (entry.line.texture) glDeleteTextures(1, &entry.line.texture);
    }
    // Fonts are closed before TTF_Quit shuts down the library they belong to. A null here is a
    // size that could not be opened.
    for (auto& [key, font] : fonts_) {
        if (font) TTF_CloseFont(font);
    }
    if (ttfStarted_) TTF_Quit();
}

bool TextCache::Available() {
    const bool ok = ttfStarted_ && !regularPath_.empty();
    if (!ok && !warned_) {
        warned_ = true;
        DebugLog::Log(
            "Text: no DejaVu Sans font found (install fonts-dejavu-core); texts are not drawn");
    }
    return ok;
}

TTF_Font* TextCache::Font(int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, MIN_PIXELS, MAX_PIXELS);
    const auto key = std::make_pair(pixelSize, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* font = nullptr;
    if (Available()) {
        const std::string& path = bold ? boldPath_ : regularPath_;
        // Line skip grows with the point size at the font's own ratio; measure it once.
        TTF_Font* probe = TTF_OpenFont(path.c_str(), 100);
        if (probe) {
            const int skip100 = std::max(TTF_FontLineSkip(probe), 1);
            TTF_CloseFont(probe);
            // If the probe at 100 points has a line skip of 116 pixels, a request for 32 pixels
            // gives 3200 / 116 = 27.6, so 28 points.
            const int points =
                std::max(1, static_cast<int>(std::lround(pixelSize * 100.0 / skip100)));
            font = TTF_OpenFont(path.c_str(), points);
        }
        if (!font) DebugLog::Log("Text: cannot open " + path + ": " + TTF_GetError());
    }
    // A null is stored as well, so a size that fails to open is tried and logged once, not at
    // every call.
    fonts_[key] = font;
    return font;
}

int TextCache::LineSkip(int pixelSize, bool bold) {
    TTF_Font* font = Font(pixelSize, bold);
    return font ? TTF_FontLineSkip(font) : std::clamp(pixelSize, MIN_PIXELS, MAX_PIXELS);
}

int TextCache::MeasureWidth(const std::string& text, int pixelSize, bool bold) {
    TTF_Font* font = Font(pixelSize, bold);
    int w = 0;
    int h = 0;
    if (!font || text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

const TextCache::Line& TextCache::GetLine(const std::string& text, int pixelSize, bool bold) {
    // Clamped before the key is made, so sizes 600 and 512 share one entry and one texture.
    pixelSize = std::clamp(pixelSize, MIN_PIXELS, MAX_PIXELS);
    auto [it, inserted] = lines_.try_emplace(std::make_tuple(text, pixelSize, bold));
    Entry& entry = it->second;
    entry.lastUsed = frame_;
    // An entry without a texture is returned too: a line that failed to render is not tried again
    // until EndFrame has dropped its entry.
    if (!inserted) return entry.line;
    TTF_Font* font = Font(pixelSize, bold);
    if (!font || text.empty()) return entry.line;

    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) {
        DebugLog::Log(std::string("Text: cannot render a line: ") + TTF_GetError());
        return entry.line;
    }
    // ABGR8888 is R, G, B, A in memory on little-endian machines: GL_RGBA bytes.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return entry.line;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // GL counts the row length in pixels and SDL the pitch in bytes, at 4 bytes a pixel; a padded
    // row would otherwise skew the picture.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba->pixels);
    // Put back to 0, since the setting is global and would garble later uploads of another width.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenerateMipmap(GL_TEXTURE_2D);
    entry.line = {texture, rgba->w, rgba->h};
    // Counted up before it is stored, so stamps start at 1 and 0 stays free for unknown textures.
    ++rasterised_;
    stamps_[texture] = rasterised_;
    SDL_FreeSurface(rgba);
    return entry.line;
}

std::uint64_t TextCache::Stamp(unsigned texture) const {
    const auto it = stamps_.find(texture);
    return it == stamps_.end() ? 0 : it->second;
}

void TextCache::EndFrame() {
    ++frame_;
    if (frame_ % 60 != 0) return;
    for (auto it = lines_.begin(); it != lines_.end();) {
        // Checked every 60th frame only: a line last used in frame 10 is 290 frames old at frame
        // 300 and stays, then 350 old at frame 360 and goes.
        if (frame_ - it->second.lastUsed > UNUSED_FRAMES_BEFORE_FREE) {
            if (it->second.line.texture) {
                glDeleteTextures(1, &it->second.line.texture);
                // The stamp goes with the texture, because GL may hand the same name to a later
                // line.
                stamps_.erase(it->second.line.texture);
            }
            it = lines_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::gl
