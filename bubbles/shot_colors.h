// The draw of the next shooter ball: a palette colour still on the board, preferably one that
// is not already waiting in the centre or right ball, and from level 8 on now and then a
// clearer. The random source is the caller's, so the generator's player can draw on its own.
#pragma once

#include <functional>
#include <string>
#include <vector>

class ShotColors {
public:
    // Uniform whole number in [low, high].
    using RandInt = std::function<int(int low, int high)>;

    static std::string NextLeftBall(const std::vector<std::string>& colorsInScene,
                                    const std::string& centre, const std::string& right, int level,
                                    const RandInt& rand);
    // The three balls a level starts with: each one whose colour is not on the board is drawn
    // again from the colours that are (a ball that can match nothing wastes a shot).
    static void FirstBalls(const std::vector<std::string>& colorsInScene, std::string& centre,
                           std::string& right, std::string& left, const RandInt& rand);
    // The chance in percent that a draw on `level` is replaced by a clearer.
    static int SpecialBallPercent(int level);
};
