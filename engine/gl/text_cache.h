// Text rasterised with SDL2_ttf (DejaVu Sans, found at run time) into GL textures, one per
// line of text, cached by (text, pixel size, bold). Lines are drawn white and tinted when
// drawn, so one texture serves every colour. Entries unused for a while are freed.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

struct _TTF_Font;

namespace engine::gl {

class TextCache {
public:
    struct Line {
        unsigned texture = 0;  // GL name; 0 for an empty line
        int width = 0;         // pixels
        int height = 0;
    };

    TextCache();
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // False when no font could be opened (texts are then skipped, logged once).
    bool Available();
    // Height in pixels of one line of text at that size (the font's line skip).
    int LineSkip(int pixelSize, bool bold);
    // The texture of one line (no "\n" inside) at a pixel size.
    const Line& GetLine(const std::string& text, int pixelSize, bool bold);
    // Width in pixels of a line without rasterising it.
    int MeasureWidth(const std::string& text, int pixelSize, bool bold);

    // Frees textures not used in the last few hundred frames; call once per frame.
    void EndFrame();
    std::size_t Size() const { return lines_.size(); }
    // Lines rasterised so far: a new one means a texture's pixels are new.
    std::uint64_t Rasterised() const { return rasterised_; }
    // Which rasterisation filled one of the cache's textures (a GL name is reused once it is
    // freed); 0 for a texture the cache does not hold.
    std::uint64_t Stamp(unsigned texture) const;

    // Paths of the regular and bold fonts, empty when not found.
    static std::string FindFont(bool bold);

private:
    struct Entry {
        Line line;
        std::int64_t lastUsed = 0;
    };
    _TTF_Font* Font(int pixelSize, bool bold);

    std::map<std::pair<int, bool>, _TTF_Font*> fonts_;
    std::map<std::tuple<std::string, int, bool>, Entry> lines_;
    std::unordered_map<unsigned, std::uint64_t> stamps_;
    std::string regularPath_;
    std::string boldPath_;
    std::int64_t frame_ = 0;
    std::uint64_t rasterised_ = 0;
    bool ttfStarted_ = false;
    bool warned_ = false;
};

// Splits at "\n"; a trailing newline gives a last empty line, as text layouts do.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace engine::gl
