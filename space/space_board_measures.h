// The space board's grid (visible area, grid units, cell size) and the dot-list operations
// that need nothing but the grid: the text form of the "dots" resource, scaling to a level's
// grid, mirroring, angles, and the path generator. Kept apart from the board so that the dots
// generator tool builds without the game's controller or scene.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"

class SpaceBoardMeasures {
public:
    // A path design: points in the plane z = 0.
    using Dots = std::vector<engine::Vec3>;

    // An axis-aligned rectangle by its bottom-left corner and size.
    struct BoardRect {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;

        float XMin() const { return x; }
        float XMax() const { return x + width; }
        float YMin() const { return y; }
        float YMax() const { return y + height; }
    };

    BoardRect boardRect;
    int totalWidthUnitsCount = 8;
    int totalHeightUnitsCount = 16;
    float cellHeight = 1.0f;
    float cellWidth = 1.0f;

    // "x,y|x,y|...": numbers in the en-US form; throws Utils::FormatError on a bad number and
    // std::out_of_range on a point without a comma.
    static Dots DotsFromString(const std::string& dotsText);
    static std::string DotsToString(const Dots& dots);
    // The lists of the resource text, in resource order, cells turned into world units.
    std::vector<Dots> DotListsFromText(const std::string& text) const;

    // Stretches a list (in place) from the level-1 grid of 8 by 20 units to this grid.
    Dots& ScaleDots(Dots& dots) const;
    // About the vertical axis x = 0.
    static Dots MirrorDots(const Dots& dots);

    // Signed angle in degrees from `from` to `to` about +z: positive counter-clockwise, +180
    // for opposite directions, 0 when either is zero.
    static float SignedAngle(const engine::Vec3& from, const engine::Vec3& to);
    // Direction angle of p2 - p1 from +x, in (-180, 180].
    static float Angle(float x1, float y1, float x2, float y2);
    static float Angle(const engine::Vec3& p1, const engine::Vec3& p2);

    // One random path design on this grid, in the grid's world units.
    Dots GenDots() const;
    // One resource line: the label k, ":", the dot text, and a line feed.
    static std::string DotsLine(int k, const Dots& dots);
    // Writes `num` generated lists as the whole file at `path` (UTF-8, labels from 0). With
    // `keep`, designs it turns down are drawn again (up to a million draws in all). False, with
    // a debug-log line, when the lists cannot be made or the file cannot be written.
    bool GenMultipleDots(int num, const std::string& path,
                         const std::function<bool(const Dots&)>& keep = {}) const;
};
