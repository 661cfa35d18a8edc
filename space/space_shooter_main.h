// The space shooter's level controller, on the scene object "Main". At scene start it reads the
// level number, derives the level's parameters from it (linear from level 1 to level 100,
// constant beyond), creates the animation engine, the sound player and the board; every frame
// it steps the animation engine and the board. Both run inside a guard that logs any error.
#pragma once

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/object_ref.h"
#include "foundation/animator_owner.h"
#include "foundation/my_animator.h"
#include "foundation/sounds.h"
#include "space/space_shooter_game_board.h"

class SpaceShooterMain : public AnimatorOwnerOf<SpaceShooterMain> {
public:
    static inline const std::string OBJECT_NAME = "Main";

    SpaceShooterMain();
    SpaceShooterMain(const SpaceShooterMain& other);
    ~SpaceShooterMain() override;

    // The controller of the active scene; nullptr when the scene has none.
    static SpaceShooterMain* FromScene();

    void OnStart() override;
    void OnFrame() override;

    // Scene start and the per-frame work, run by the guards of OnStart and OnFrame.
    void Start2();
    void Update2();

    // ---- Level parameters ----
    // The value for the current level on the line from `start` (level 1) to `finish`
    // (level 100), in single precision; levels above 100 get `finish`.
    float GetInRange(float start, float finish) const;
    // Boss and asteroid levels, from the level number.
    void SetLevelKind();
    void SetDynamicParameters();
    void SetPointsMax();
    int GetPointsPerItem(const std::string& item) const;

    // ---- Measures of the visible area on the board plane z = 0 ----
    float GetScreenWidth();
    float GetScreenHeight();
    // Where the centre of a canvas item is seen at depth `zValue`.
    engine::Vec3 CanvasItemToWorldPosition(engine::SceneObject* item, float zValue) override;

    // ---- Scene operations ----
    // Hides every template under "Pivots".
    void DisablePivots();
    // Stops the flyer's animations and those of its wings, then takes it off the board.
    void DeleteFlyer(engine::SceneObject* flyer);
    // Ends the level as won; only the first call counts. The won sequence that follows (the
    // report, the won screen, the next level) hangs off this call and comes with the head-up
    // display; until then the level stays on the board, finished.
    void LevelWon(float delay);

    // Level kind.
    bool isMegaLevel = false;
    bool isAsteroidsLevel = false;

    // Level-dependent parameters (SetDynamicParameters).
    int levelRows = 5;
    int levelCols = 8;
    int numOfAsteroids = 30;
    float flyerMovingSpeed = 5.0f;
    float flyerLife = 5.0f;
    float megaFlyerLife = 200.0f;
    float boosterMovingSpeed = 2.0f;
    float bombMovingSpeed = 1.0f;
    float bombMovingSpeedForMega = 3.0f;
    float megaFlyerShootingCycle = 10.0f;

    // Player parameters; boosters change them for one attempt.
    float playerShootingRate = 0.16f;
    float playerBulletMoveSpeed = 10.0f;
    int playerParallelGuns = 2;
    std::string playerBulletType = "BulletSingle";
    float playerOffsetTopFactor = 1.0f;

    // Points.
    int pointsMax = 0;
    int pointsCurrent = 0;
    int pointsRuntime = 0;
    static constexpr float star1bar = 0.5f;
    static constexpr float star2bar = 0.75f;
    static constexpr float star3bar = 0.9f;

    // Developer switches: drawing aids for every path built, and a single flyer flying in.
    bool shouldDraw = true;
    bool testSingleFlyer = false;

    std::unique_ptr<MyAnimator> myAnimator;
    std::unique_ptr<SpaceShooterGameBoard> spaceShooterGameBoard;
    engine::ObjectRef player;
    // Set once the level is won, failed or left; never cleared within a scene load.
    bool levelFinish = false;
    // The delay LevelWon was called with; negative until then.
    float levelWonDelay = -1.0f;

private:
    // Owns what the inherited `sounds` points at.
    std::unique_ptr<Sounds> soundPlayer_;
};
