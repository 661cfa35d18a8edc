/*
 * Turns the words of the command line into an AppOptions value and keeps the help text beside it.
 * ParseAppOptions walks the words once, left to right; an option that takes a value consumes the
 * word after it, and numbers go through ParseNumber. The first bad word ends the parse with a
 * message in error, while the options read so far stay in the result. Checks that involve two
 * options wait until the whole line is read, so the order of the options does not matter to them.
 */
#include "app/app_options.h"

#include <charconv>  // for std::from_chars: numbers read the same in every locale
#include <cmath>

namespace {

// from_chars stops at the first character that does not fit, so the test on ptr is what refuses
// trailing text: "12x" reads as 12 but leaves ptr at the x. Empty text, a leading space or plus
// sign and a value outside the range of T fail as well. After trailing text, out may already hold
// the number although the result is false.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Splits at the first x, so "540x960" gives 540 and 960, while "540x960x2" fails on the second
// part. Width and height are written before the range check, so after a false result they may hold
// a refused size.
bool ParseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    return ParseNumber(text.substr(0, x), width) && ParseNumber(text.substr(x + 1), height) &&
           width >= 16 && height >= 16 && width <= 8192 && height <= 8192;
}

}  // namespace

// Nothing ties this text to the parser: an option, limit or default changed in ParseAppOptions has
// to be changed here by hand.
std::string AppUsage() {
    return "Usage: arcade-four [options]\n"
           "  --game NAME         start a game scene instead of the launcher\n"
           "  --headless          run without a window\n"
           "  --seconds S         run S seconds of game time, then exit\n"
           "  --frames N          run N frames, then exit\n"
           "  --fixed-dt DT       fixed frame time in seconds (default 1/60 when headless)\n"
           "  --realtime          pace headless frames in wall-clock time\n"
           "  --seed N            seed the random numbers\n"
           "  --data-dir DIR      folder for the player's files\n"
           "  --assets DIR        folder of the shipped resources\n"
           "  --replay FILE       feed pointer and key events from FILE\n"
           "  --dump FILE         write the scene as JSON at exit\n"
           "  --screenshot FILE   save a PNG of the last frame at exit\n"
           "  --size WxH          screen size in pixels (default 540x960)\n"
           "  --version           print the version and where the shipped resources are\n"
           "  --export-progress FILE  write progress and options to FILE, then exit\n"
           "  --import-progress FILE  restore progress and options from FILE, then exit\n"
           "  --frame-stats FILE  write a CSV of every drawn frame's figures at exit\n"
           "  --msaa N            multisampling, 0 (off), 2, 4 or 8 samples a pixel\n"
           "  --whole-frames      redraw every frame whole, not only where it changed\n"
           "  --help              this text\n";
}

ParsedOptions ParseAppOptions(const std::vector<std::string>& args) {
    ParsedOptions result;
    AppOptions& o = result.options;
    auto fail = [&result](const std::string& message) {
        result.error = message;
        return result;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves i on to the value, so that the loop does not read it as an option next. The word
        // is taken whatever it looks like, even with leading dashes. When the option is the last
        // word, out is left alone.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--export-progress") {
            // An empty word is refused because an empty field means that the option was not given;
            // the check of the pair after the loop relies on that.
            if (!value(o.exportProgressFile) || o.exportProgressFile.empty())
                return fail("--export-progress needs a file");
        } else if (arg == "--import-progress") {
            if (!value(o.importProgressFile) || o.importProgressFile.empty())
                return fail("--import-progress needs a file");
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--realtime") {
            o.realtime = true;
        } else if (arg == "--game") {
            if (!value(o.game) || o.game.empty()) return fail("--game needs a scene name");
        } else if (arg == "--seconds") {
            float s = 0;
            // from_chars also reads "nan" and "inf". NaN fails every comparison, so the negated
            // form catches it, and isfinite catches infinity.
            if (!value(v) || !ParseNumber(v, s) || !(s >= 0.0f) || !std::isfinite(s))
                return fail("--seconds needs a number of seconds, 0 or more");
            o.seconds = s;
        } else if (arg == "--frames") {
            int n = 0;
            if (!value(v) || !ParseNumber(v, n) || n < 0) return fail("--frames needs a count, 0 or more");
            o.frames = n;
        } else if (arg == "--fixed-dt") {
            float dt = 0;
            // The negated test refuses NaN along with 0 and below. Zero must stay out because
            // RequestedFrames divides by the frame time.
            if (!value(v) || !ParseNumber(v, dt) || !(dt > 0.0f) || dt > 1.0f)
                return fail("--fixed-dt needs a frame time above 0 and at most 1 second");
            o.fixedDt = dt;
        } else if (arg == "--seed") {
            std::uint32_t seed = 0;
            // Parsed as unsigned 32 bits: a minus sign or a number above 4294967295 is an error
            // and does not wrap.
            if (!value(v) || !ParseNumber(v, seed)) return fail("--seed needs a whole number");
            o.seed = seed;
        } else if (arg == "--data-dir") {
            if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a folder");
        } else if (arg == "--assets") {
            if (!value(o.assetsDir) || o.assetsDir.empty()) return fail("--assets needs a folder");
        } else if (arg == "--replay") {
            if (!value(o.replayFile) || o.replayFile.empty()) return fail("--replay needs a file");
        } else if (arg == "--dump") {
            if (!value(o.dumpFile) || o.dumpFile.empty()) return fail("--dump needs a file");
        } else if (arg == "--screenshot") {
            if (!value(o.screenshotFile) || o.screenshotFile.empty())
                return fail("--screenshot needs a file");
        } else if (arg == "--frame-stats") {
            if (!value(o.frameStatsFile) || o.frameStatsFile.empty())
                return fail("--frame-stats needs a file");
        } else if (arg == "--msaa") {
            int n = 0;
            if (!value(v) || !ParseNumber(v, n) || (n != 0 && n != 2 && n != 4 && n != 8))
                return fail("--msaa needs 0, 2, 4 or 8");
            o.msaa = n;
        } else if (arg == "--whole-frames") {
            o.wholeFrames = true;
        } else if (arg == "--size") {
            if (!value(v) || !ParseSize(v, o.width, o.height))
                return fail("--size needs WxH, for example 540x960");
            // Kept apart from the numbers, since --size 540x960 equals the defaults and could not
            // be told from no --size at all.
            o.sizeGiven = true;
        } else {
            return fail("Unknown option \"" + arg + "\"");
        }
    }
    // The optionals are tested for being set, not for their value, so --seconds 0 with --frames 0
    // is refused too.
    if (o.seconds && o.frames) return fail("Give --seconds or --frames, not both");
    if (!o.exportProgressFile.empty() && !o.importProgressFile.empty())
        return fail("Give --export-progress or --import-progress, not both");
    return result;
}
