#include "engine/gl/outline_on_screen.h"

#include <algorithm>
#include <cmath>

namespace engine::gl {

namespace {

constexpr int MOST_POINTS = 16;

float Cross(const Vec3& o, const Vec3& a, const Vec3& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

}  // namespace

int HullOnScreen(const Vec4* corners, int count, Vec3* hull) {
    count = std::min(count, MOST_POINTS);
    Vec3 points[MOST_POINTS];
    for (int i = 0; i < count; ++i) {
        const Vec4& c = corners[i];
        // A corner that is not a number would break the sort below.
        if (!(c.w > 1e-6f) || !std::isfinite(c.x + c.y + c.z + c.w)) return -1;
        points[i] = Vec3(c) / c.w;
    }
    if (count < 3) return 0;
    std::sort(points, points + count,
              [](const Vec3& a, const Vec3& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Andrew's monotone chain: the lower hull left to right, then the upper right to left.
    Vec3 chain[2 * MOST_POINTS];
    int size = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const int floor = size;
        for (int k = 0; k < count; ++k) {
            const Vec3& p = points[pass == 0 ? k : count - 1 - k];
            while (size >= floor + 2 && Cross(chain[size - 2], chain[size - 1], p) <= 0.0f) --size;
            chain[size++] = p;
        }
        --size;  // each chain's last point starts the other
    }
    if (size < 3) return 0;  // seen edge on: nothing shows
    std::copy(chain, chain + size, hull);
    return size;
}

bool AppendOutlineOnScreen(const Vec4* corners, int count, float pull, std::vector<Vec3>& lines) {
    Vec3 hull[MOST_POINTS];
    const int size = HullOnScreen(corners, count, hull);
    if (size < 0) return false;  // left to the lines
    for (int i = 0; i < size; ++i) {
        lines.push_back(hull[i] - Vec3(0.0f, 0.0f, pull));
        lines.push_back(hull[(i + 1) % size] - Vec3(0.0f, 0.0f, pull));
    }
    return true;
}

}  // namespace engine::gl
