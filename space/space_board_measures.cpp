// Dot lists as text and as geometry. The generator proposes each next dot 5 to 8 cells away
// on both axes and prefers turns that do not double back on the previous leg.
#include "space/space_board_measures.h"

#include <algorithm>  // for std::clamp
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "engine/core/debug_log.h"
#include "foundation/utils.h"

using engine::Vec3;

// Splits on the bar first and on the comma second, so "1,2|3,-4" becomes (1, 2, 0) and (3, -4, 0).
// Parts after the second number of a point are ignored.
SpaceBoardMeasures::Dots SpaceBoardMeasures::DotsFromString(const std::string& dotsText) {
    Dots dots;
    for (const std::string& point : Utils::Split(dotsText, "|")) {
        const std::vector<std::string> xy = Utils::Split(point, ",");
        if (xy.size() < 2) throw std::out_of_range("A dot without a comma: \"" + point + "\"");
        dots.emplace_back(Utils::Str2Float(xy[0]), Utils::Str2Float(xy[1]), 0.0f);
    }
    return dots;
}

std::string SpaceBoardMeasures::DotsToString(const Dots& dots) {
    std::string text;
    for (std::size_t i = 0; i < dots.size(); ++i) {
        if (i > 0) text += "|";
        text += Utils::Float2Str(dots[i].x) + "," + Utils::Float2Str(dots[i].y);
    }
    return text;
}

// Depends on the grid because file numbers count cells: with cellWidth 0.5 and cellHeight 1,
// "0:4,6" gives the dot (2, 6). The label is split off and never checked, so a list is known by
// its place in the result alone.
std::vector<SpaceBoardMeasures::Dots> SpaceBoardMeasures::DotListsFromText(
    const std::string& text) const {
    std::vector<Dots> lists;
    for (const std::string& line : Utils::Split(text, "\n")) {
        // Skips the blank rest after a closing line feed, but also a line with a label and no
        // dots, such as "0:".
        if (line.size() < 3) continue;
        const std::vector<std::string> parts = Utils::Split(line, ":");
        if (parts.size() < 2)
            throw std::out_of_range("A dots line without a label: \"" + line + "\"");
        Dots dots = DotsFromString(parts[1]);
        for (Vec3& dot : dots) {
            dot.x *= cellWidth;
            dot.y *= cellHeight;
        }
        lists.push_back(std::move(dots));
    }
    return lists;
}

// Each factor is this grid's count over the level-1 count: a grid of 12 by 30 units gives 12 / 8 =
// 1.5 and 30 / 20 = 1.5. The list itself changes, so a second call would scale it again.
SpaceBoardMeasures::Dots& SpaceBoardMeasures::ScaleDots(Dots& dots) const {
    const float xFactor = static_cast<float>(totalWidthUnitsCount) * 0.125f;
    const float yFactor = static_cast<float>(totalHeightUnitsCount) / 20.0f;
    for (Vec3& dot : dots) {
        dot.x *= xFactor;
        dot.y *= yFactor;
    }
    return dots;
}

SpaceBoardMeasures::Dots SpaceBoardMeasures::MirrorDots(const Dots& dots) {
    Dots mirrored;
    mirrored.reserve(dots.size());
    for (const Vec3& dot : dots) mirrored.emplace_back(-dot.x, dot.y, 0.0f);
    return mirrored;
}

// The z part of the cross product supplies the sign that the unsigned angle lacks. From (1, 0) to
// (0, -1) it is -1, so the result is -90; for opposite directions it is 0 and the angle stays
// +180.
float SpaceBoardMeasures::SignedAngle(const Vec3& from, const Vec3& to) {
    const float unsignedAngle = engine::AngleBetween(from, to);
    const float crossZ = from.x * to.y - from.y * to.x;
    return crossZ < 0.0f ? -unsignedAngle : unsignedAngle;
}

float SpaceBoardMeasures::Angle(float x1, float y1, float x2, float y2) {
    return Angle(Vec3(x1, y1, 0.0f), Vec3(x2, y2, 0.0f));
}

float SpaceBoardMeasures::Angle(const Vec3& p1, const Vec3& p2) {
    return SignedAngle(Vec3(1.0f, 0.0f, 0.0f), p2 - p1);
}

SpaceBoardMeasures::Dots SpaceBoardMeasures::GenDots() const {
    const int w = totalWidthUnitsCount;
    const int h = totalHeightUnitsCount;
    const float cw = cellWidth;
    const float ch = cellHeight;
    const int count = Utils::rand(5, 15);
    // Limits in cells, with whole-number halves: a grid of 8 by 16 gives x from -3 to 3 and y from
    // -4 to 7. The lower y limit does not depend on the grid.
    const float minX = static_cast<float>(-(w / 2) + 1);
    const float maxX = static_cast<float>(w / 2 - 1);
    const float minY = -4.0f;
    const float maxY = static_cast<float>(h / 2 - 1);

    // Starts at twice the left limit, cell -6 on a grid 8 wide, which is outside the board. The
    // first leg therefore has to go right.
    float x = 2.0f * cw * minX;
    float y = ch * static_cast<float>(Utils::rand(static_cast<int>(minY), static_cast<int>(maxY)));

    // At a limit the direction is forced inwards, elsewhere it is a coin toss. Clamping can
    // shorten a leg: from cell 0 a step of 5 to the right ends at 3 when maxX is 3.
    auto propose = [&]() {
        const int horizontal = x >= cw * maxX ? -1 : (x <= cw * minX ? 1 : Utils::randSign());
        const int vertical = y >= ch * maxY ? -1 : (y <= ch * minY ? 1 : Utils::randSign());
        const float dx =
            static_cast<float>(horizontal) * cw * static_cast<float>(Utils::rand(5, 8));
        const float dy = static_cast<float>(vertical) * ch * static_cast<float>(Utils::rand(5, 8));
        return Vec3(std::clamp(x + dx, cw * minX, cw * maxX),
                    std::clamp(y + dy, ch * minY, ch * maxY), 0.0f);
    };

    Dots dots;
    dots.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        dots.emplace_back(x, y, 0.0f);
        // Bounds the search at 30 candidates per dot. A turn above 40 degrees is taken at once; if
        // none comes up, the widest turn seen so far is used, so the loop ends even in a tight
        // corner.
        int tries = 29;
        float best = 0.0f;
        bool haveChosen = false;
        Vec3 chosen(0.0f);
        while (true) {
            const Vec3 candidate = propose();
            if (!haveChosen) {
                chosen = candidate;
                haveChosen = true;
            }
            // The first legs have no previous direction to compare with.
            if (i < 2) break;
            // Compares the way back to the previous dot with the way to the candidate, both seen
            // from the current dot. A difference near 0 means doubling back: with the previous dot
            // at 180 degrees, a candidate at 150 gives 30 and is not taken at once, one at 90 is.
            const float turn = std::fabs(Angle(dots[i], dots[i - 1]) - Angle(dots[i], candidate));
            if (turn > 40.0f) {
                chosen = candidate;
                break;
            }
            if (turn > best) {
                chosen = candidate;
                best = turn;
                if (--tries < 0) break;
            } else if (tries > 0) {
                --tries;
            } else {
                break;
            }
        }
        x = chosen.x;
        y = chosen.y;
    }
    return dots;
}

std::string SpaceBoardMeasures::DotsLine(int k, const Dots& dots) {
    return std::to_string(k) + ":" + DotsToString(dots) + "\n";
}

// The text is gathered in memory and the file opened only when all lists are there, so a failed
// generation leaves an existing file untouched. Labels count kept lists only and so have no gaps.
bool SpaceBoardMeasures::GenMultipleDots(int num, const std::string& path,
                                         const std::function<bool(const Dots&)>& keep) const {
    constexpr int MAX_DRAWS = 1000000;
    std::string text;
    int kept = 0;
    for (int draws = 0; kept < num && draws < MAX_DRAWS; ++draws) {
        const Dots dots = GenDots();
        if (keep && !keep(dots)) continue;
        text += DotsLine(kept++, dots);
    }
    if (kept < num) {
        engine::DebugLog::Log("Only " + std::to_string(kept) + " of " + std::to_string(num) +
                              " dot lists were kept");
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing writes out what is still buffered, so the stream can be tested for a failed write
    // only after this.
    out.close();
    if (!out) {
        engine::DebugLog::Log("Cannot write the dot lists to " + path);
        return false;
    }
    return true;
}
