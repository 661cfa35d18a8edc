// levelgen: writes the level table of the grid games. The first levels of the existing table
// (the hand-made tutorial boards) are kept; the rest is generated with the bubble game's own
// generator on a progression of sizes from small boards to 25 x 19, smallest area first as
// the level table's developer path orders them, never narrower than the level before. Each
// candidate is played by the built-in headless player (the game's aiming and matching code)
// five times; a level is kept when the player wins at least once within the shots the game
// gives, and when it has no floating island. Prints the win rate by range of levels.
//
//   levelgen --seed 2024 --count 126 --keep 4 --in assets/Levels.txt --out assets/Levels.txt
#include <algorithm>
#include <charconv>  // for std::from_chars: numbers read the same in every locale
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bubbles/bubble_auto_player.h"
#include "bubbles/bubble_level_generator.h"
#include "levels/level_manager.h"

namespace {

struct Options {
    std::uint32_t seed = 2024;
    int count = 126;
    int keep = 4;
    int tries = 5;
    int maxCandidates = 400;
    std::string in = "assets/Levels.txt";
    std::string out;
};

bool ParseInt(const std::string& text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        int number = 0;
        if (key == "--in") {
            o.in = value;
        } else if (key == "--out") {
            o.out = value;
        } else if (!ParseInt(value, number) || number < 0) {
            return false;
        } else if (key == "--seed") {
            o.seed = static_cast<std::uint32_t>(number);
        } else if (key == "--count") {
            o.count = number;
        } else if (key == "--keep") {
            o.keep = number;
        } else if (key == "--tries") {
            o.tries = std::max(number, 1);
        } else {
            return false;
        }
    }
    return (argc % 2) == 1 && !o.out.empty();
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// From 5 x 9 to 25 x 19, rows and columns both growing (so the area grows and no board is
// narrower than the one before); rows grow a little faster late, as boards get taller.
std::vector<LevelManager::RowsCols> Progression(int fromCols, int count) {
    std::vector<LevelManager::RowsCols> levels;
    for (int i = 0; i < count; ++i) {
        const double t = count > 1 ? static_cast<double>(i) / (count - 1) : 1.0;
        const int rows = static_cast<int>(5.0 + 20.0 * std::pow(t, 1.25) + 0.5);
        const int cols = static_cast<int>(fromCols + (19 - fromCols) * t + 0.5);
        levels.push_back({rows, cols});
    }
    return levels;
}

// Fewer colours on the first and on narrow boards: three, then four; five only when wide.
int PaletteFor(int index, int count, const LevelManager::RowsCols& size) {
    if (index < count / 6) return 3;
    if (size.cols <= 10 || index < count / 2) return 4;
    return 5;
}

// The generator's 10 or 16 specials are meant for 25 x 19 boards; on smaller boards they
// chain through everything, so the count grows with the board.
int SpecialsFor(const LevelManager::RowsCols& size) {
    const int most = size.cols > 10 ? 16 : 10;
    return std::clamp(size.rows * size.cols / 30, 1, most);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseOptions(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: levelgen --out FILE [--in FILE] [--seed N] [--count N] [--keep N] "
                     "[--tries N]\n");
        return 2;
    }
    const std::vector<std::string> existing = ReadLines(o.in);
    if (static_cast<int>(existing.size()) < o.keep) {
        std::fprintf(stderr, "levelgen: %s has fewer than %d levels to keep\n", o.in.c_str(),
                     o.keep);
        return 1;
    }
    std::vector<std::string> lines(existing.begin(), existing.begin() + o.keep);
    int fromCols = 9;
    for (const std::string& line : lines) {
        LevelManager::LevelDef def;
        if (def.FromString(line)) fromCols = std::max(fromCols, def.cols);
    }

    const int generated = o.count - o.keep;
    const std::vector<LevelManager::RowsCols> sizes = Progression(fromCols, generated);
    std::mt19937 random(o.seed);
    const auto rand = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, std::max(low, high))(random);
    };
    BubbleLevelGenerator generator(rand);
    std::vector<double> winRates;
    // Of the shots a level gives, the share the player used in its wins.
    std::vector<double> shotShares;
    int candidatesInAll = 0;
    for (int i = 0; i < generated; ++i) {
        const int level = o.keep + i + 1;
        const LevelManager::RowsCols size = sizes[i];
        const bool megaFits = size.cols > 10 && size.rows >= 16;
        bool kept = false;
        for (int candidate = 0; candidate < o.maxCandidates && !kept; ++candidate) {
            ++candidatesInAll;
            generator.GenerateLevel(level, size.rows, size.cols, "Basic",
                                    PaletteFor(i, generated, size), megaFits ? 25 : 0,
                                    SpecialsFor(size));
            if (generator.HasIslands()) continue;
            int wins = 0;
            double share = 0.0;
            for (int t = 0; t < o.tries; ++t) {
                const BubbleAutoPlayer::Result r =
                    BubbleAutoPlayer::Play(generator.def, level, o.seed + 7919u * (t + 1));
                if (!r.won) continue;
                ++wins;
                share += static_cast<double>(r.shotsUsed) / r.shotsGiven;
            }
            if (wins == 0) continue;
            lines.push_back(generator.def.ToString());
            winRates.push_back(static_cast<double>(wins) / o.tries);
            shotShares.push_back(share / wins);
            kept = true;
        }
        if (!kept) {
            std::fprintf(stderr, "levelgen: no winnable %dx%d level for level %d\n", size.rows,
                         size.cols, level);
            return 1;
        }
        std::fprintf(stderr, "level %d: %dx%d %s win rate %.0f%%, shots used %.0f%%\n", level,
                     size.rows, size.cols, generator.def.levelType.c_str(), winRates.back() * 100.0,
                     shotShares.back() * 100.0);
    }

    std::ofstream out(o.out, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << "\n";
    if (!out) {
        std::fprintf(stderr, "levelgen: cannot write %s\n", o.out.c_str());
        return 1;
    }
    std::printf("wrote %zu levels (%d kept, %d generated from %d candidates)\n", lines.size(),
                o.keep, generated, candidatesInAll);
    std::printf("built-in player by level range (%d tries each): win rate, shots used\n", o.tries);
    for (int from = 0; from < generated; from += 10) {
        double wins = 0.0;
        double shots = 0.0;
        const int to = std::min(from + 10, generated);
        for (int k = from; k < to; ++k) {
            wins += winRates[k];
            shots += shotShares[k];
        }
        std::printf("  levels %3d-%3d: %3.0f%%  %3.0f%%\n", o.keep + from + 1, o.keep + to,
                    100.0 * wins / (to - from), 100.0 * shots / (to - from));
    }
    return 0;
}
