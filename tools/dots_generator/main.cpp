// dots_generator: writes the space shooter's "dots" resource, one path design per line, with
// the game's own generator on the level-1 grid (8 by 20 units, one unit per cell, so that the
// lists come out in cells as the game reads them). By default it keeps only designs that read
// well as an entry: long enough to show a shape, short enough to fly in, and no hairpin turns;
// --all keeps every design.
//
//   dots_generator --seed 7 --count 40 --out assets/dots.txt
#include <charconv>  // for std::from_chars: numbers read the same in every locale
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "space/space_board_measures.h"

namespace {

using Dots = SpaceBoardMeasures::Dots;
using engine::Vec3;

struct Options {
    std::uint32_t seed = 7;
    int count = 40;
    std::string out;
    bool all = false;
    // The level-1 board in world units on a 540 x 960 screen, for judging designs.
    float boardWidth = 11.25f;
    float boardHeight = 20.0f;
    // Flown lengths (world units): shorter designs are over before they show a shape; longer
    // ones take too long to fly in at 5 units per second.
    float minLength = 35.0f;
    float maxLength = 70.0f;
    // More dots, or more turning in all, loop over and over the same spot.
    int maxDots = 10;
    float maxTotalTurn = 900.0f;
    // Sharper turns (degrees of change of heading) fold a path back onto itself.
    float maxTurn = 150.0f;
    bool help = false;
};

const char* USAGE =
    "Usage: dots_generator [options]\n"
    "  --seed N          seed of the random numbers (default 7)\n"
    "  --count N         number of dot lists (default 40)\n"
    "  --out FILE        write the lists to FILE instead of the standard output\n"
    "  --all             keep every generated list, readable or not\n"
    "  --board WxH       level-1 board in world units, for judging lists (default 11.25x20)\n"
    "  --min-length L    shortest flight kept, in world units (default 35)\n"
    "  --max-length L    longest flight kept, in world units (default 70)\n"
    "  --max-dots N      most dots kept in one list (default 10)\n"
    "  --max-total-turn D  most turning kept in one list, in degrees (default 900)\n"
    "  --max-turn D      sharpest turn kept, in degrees (default 150)\n";

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    auto fail = [&error](const char* message) {
        error = message;
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&](std::string& value) {
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--all") {
            o.all = true;
        } else if (arg == "--seed") {
            if (!next(v) || !ParseNumber(v, o.seed)) return fail("--seed needs a number");
        } else if (arg == "--count") {
            if (!next(v) || !ParseNumber(v, o.count) || o.count < 1 || o.count > 100000) {
                return fail("--count needs a number from 1 to 100000");
            }
        } else if (arg == "--out") {
            if (!next(o.out) || o.out.empty()) return fail("--out needs a file name");
        } else if (arg == "--board") {
            const auto x = next(v) ? v.find('x') : std::string::npos;
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), o.boardWidth) ||
                !ParseNumber(v.substr(x + 1), o.boardHeight) || !(o.boardWidth > 0.0f) ||
                !(o.boardHeight > 0.0f)) {
                return fail("--board needs a size such as 11.25x20");
            }
        } else if (arg == "--max-dots") {
            if (!next(v) || !ParseNumber(v, o.maxDots) || o.maxDots < 2) {
                return fail("--max-dots needs a count of 2 or more");
            }
        } else if (arg == "--max-total-turn") {
            if (!next(v) || !ParseNumber(v, o.maxTotalTurn) || !(o.maxTotalTurn > 0.0f)) {
                return fail("--max-total-turn needs a positive angle");
            }
        } else if (arg == "--min-length") {
            if (!next(v) || !ParseNumber(v, o.minLength) || !(o.minLength >= 0.0f)) {
                return fail("--min-length needs a length, 0 or more");
            }
        } else if (arg == "--max-length") {
            if (!next(v) || !ParseNumber(v, o.maxLength) || !(o.maxLength > 0.0f)) {
                return fail("--max-length needs a positive length");
            }
        } else if (arg == "--max-turn") {
            if (!next(v) || !ParseNumber(v, o.maxTurn) || !(o.maxTurn > 0.0f)) {
                return fail("--max-turn needs a positive angle");
            }
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    return true;
}

// The level-1 grid with one world unit per cell.
SpaceBoardMeasures LevelOneGrid() {
    SpaceBoardMeasures grid;
    grid.totalWidthUnitsCount = 8;
    grid.totalHeightUnitsCount = 20;
    grid.cellWidth = 1.0f;
    grid.cellHeight = 1.0f;
    grid.boardRect = {-4.0f, -10.0f, 8.0f, 20.0f};
    return grid;
}

// The design as the game flies it at level 1: cells to world units, and the entry starting
// just right of the board.
Dots AsFlown(const Dots& cells, const Options& o) {
    Dots world;
    for (const Vec3& dot : cells) {
        world.emplace_back(dot.x * o.boardWidth / 8.0f, dot.y * o.boardHeight / 20.0f, 0.0f);
    }
    if (!world.empty()) world[0].x = o.boardWidth / 2.0f + 3.0f;
    return world;
}

// About how far a flyer travels along the design: the game cuts every corner back by up to
// 6 units on each side (at most half of either line) and rounds it with a circle arc, unless
// the circle would be wider than 10 units.
float FlownLength(const Dots& dots) {
    float length = 0.0f;
    for (std::size_t i = 1; i < dots.size(); ++i) length += glm::distance(dots[i - 1], dots[i]);
    for (std::size_t i = 1; i + 1 < dots.size(); ++i) {
        const float len1 = glm::distance(dots[i - 1], dots[i]);
        const float len2 = glm::distance(dots[i], dots[i + 1]);
        float r = len1 >= 12.0f ? 6.0f : len1 / 2.0f;
        if (len2 < 2.0f * r) r = len2 / 2.0f;
        const float turn = std::fabs(
            SpaceBoardMeasures::SignedAngle(dots[i] - dots[i - 1], dots[i + 1] - dots[i]));
        if (turn < 1.0f || turn > 179.0f) continue;
        const float radians = turn * 3.14159265f / 180.0f;
        const float radius = r / std::tan(radians / 2.0f);
        if (radius <= 10.0f) length -= 2.0f * r - radius * radians;
    }
    return length;
}

// The sharpest turn and all the turning, in degrees of change of heading at the dots.
struct Turning {
    float sharpest = 0.0f;
    float total = 0.0f;
};

Turning TurningOf(const Dots& dots) {
    Turning turning;
    for (std::size_t i = 1; i + 1 < dots.size(); ++i) {
        const float turn = std::fabs(
            SpaceBoardMeasures::SignedAngle(dots[i] - dots[i - 1], dots[i + 1] - dots[i]));
        turning.sharpest = std::max(turning.sharpest, turn);
        turning.total += turn;
    }
    return turning;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "dots_generator: %s\n%s", error.c_str(), USAGE);
        return 2;
    }
    if (options.help) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    engine::Random::Seed(options.seed);
    const SpaceBoardMeasures grid = LevelOneGrid();

    int drawn = 0;
    int kept = 0;
    auto readable = [&](const Dots& dots) {
        ++drawn;
        const Dots flown = AsFlown(dots, options);
        const float length = FlownLength(flown);
        const Turning turning = TurningOf(flown);
        const bool keep =
            options.all ||
            (length >= options.minLength && length <= options.maxLength &&
             turning.sharpest <= options.maxTurn && turning.total <= options.maxTotalTurn &&
             static_cast<int>(dots.size()) <= options.maxDots);
        if (keep) {
            std::fprintf(stderr, "%3d: %2zu dots, %5.1f units, turns up to %5.1f, %4.0f in all\n",
                         kept++, dots.size(), length, turning.sharpest, turning.total);
        }
        return keep;
    };
    const std::string out = options.out.empty() ? "/dev/stdout" : options.out;
    if (!grid.GenMultipleDots(options.count, out, readable)) {
        std::fprintf(stderr, "dots_generator: could not write %d lists to %s\n", options.count,
                     out.c_str());
        return 1;
    }
    std::fprintf(stderr, "kept %d of %d generated lists\n", kept, drawn);
    return 0;
}
