/*
 * Draws shooter balls from the colours on the board: NextLeftBall prefers one that neither waiting
 * ball has and may then swap it for a clearer, and FirstBalls uses it to replace starting balls
 * whose colour is missing from the board.
 */
#include "bubbles/shot_colors.h"

#include <algorithm>

namespace {

std::string Pick(const std::vector<std::string>& from, const ShotColors::RandInt& rand) {
    if (from.empty()) return "";
    return from[static_cast<std::size_t>(rand(0, static_cast<int>(from.size()) - 1))];
}

}  // namespace

int ShotColors::SpecialBallPercent(int level) {
    if (level == 8) return 80;
    return level > 8 ? 30 : 0;
}

std::string ShotColors::NextLeftBall(const std::vector<std::string>& colorsInScene,
                                     const std::string& centre, const std::string& right, int level,
                                     const RandInt& rand) {
    std::vector<std::string> fresh;
    for (const std::string& color : colorsInScene) {
        if (color != centre && color != right) fresh.push_back(color);
    }
    std::string draw = Pick(fresh, rand);
    if (draw.empty()) draw = Pick(colorsInScene, rand);
    if (draw.empty()) draw = Pick({centre, right}, rand);
    const int percent = SpecialBallPercent(level);
    // With percent 30, rolls 1 to 30 out of 100 give a clearer. At 0 the roll is skipped, so those
    // levels take no extra number from the random source.
    if (percent > 0 && percent >= rand(1, 100)) draw = Pick({"dl", "dr", "bomb"}, rand);
    return draw;
}

void ShotColors::FirstBalls(const std::vector<std::string>& colorsInScene, std::string& centre,
                            std::string& right, std::string& left, const RandInt& rand) {
    if (colorsInScene.empty()) return;
    const auto onBoard = [&](const std::string& kind) {
        return std::find(colorsInScene.begin(), colorsInScene.end(), kind) != colorsInScene.end();
    };
    // Level 0 rules out clearers here, and each redraw sees the balls already replaced above it.
    if (!onBoard(centre)) centre = NextLeftBall(colorsInScene, right, left, 0, rand);
    if (!onBoard(right)) right = NextLeftBall(colorsInScene, centre, left, 0, rand);
    if (!onBoard(left)) left = NextLeftBall(colorsInScene, centre, right, 0, rand);
}
