// Where a convex shape's outline lies on the screen: the edges of the convex hull its corners
// project to, which are the shape's edges between a face turned to the eye and one turned away.
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace engine::gl {

// The convex hull of the `count` points (clip space, at most sixteen) on the screen, in
// normalised device coordinates, counter-clockwise: writes its points to `hull` (room for
// `count`) and returns how many, none when it has no area. -1 when a corner is at or behind the
// eye's plane, where the hull of the corners is not what the screen shows, or is not a finite
// point.
int HullOnScreen(const Vec4* corners, int count, Vec3* hull);

// Appends to `lines` (two points a line, in normalised device coordinates) the outline of the
// convex shape with the `count` corners (clip space, at most eight), each point at its corner's
// depth pulled toward the eye by `pull` (depth units). False, appending nothing, when a corner is
// at or behind the eye's plane, where the hull of the corners is not what the screen shows, or
// is not a finite point.
bool AppendOutlineOnScreen(const Vec4* corners, int count, float pull, std::vector<Vec3>& lines);

}  // namespace engine::gl
