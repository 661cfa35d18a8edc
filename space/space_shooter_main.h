// The space shooter's level controller, on the scene object "Main". At scene start it reads the
// level number, derives the level's parameters from it (linear from level 1 to level 100,
// constant beyond), creates the animation engine, the sound player and the board; every frame
// it steps the animation engine and the board, shows pending server notices, watches the
// screen size and lets the shown points catch up. Level ends reload the scene. Start and frame
// run inside a guard that logs any error.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object_ref.h"
#include "foundation/animator_owner.h"
#include "foundation/my_animator.h"
#include "foundation/sounds.h"
#include "server/game_reporter.h"
#include "shell/ad_pacing.h"
#include "shell/dialog_msg_box.h"
#include "space/space_shooter_game_board.h"

namespace engine {
class Image;
class Label;
class TextView;
}  // namespace engine

class SpaceShooterMain : public AnimatorOwnerOf<SpaceShooterMain>, public MsgBoxSource {
public:
    static inline const std::string OBJECT_NAME = "Main";
    // Ad pacing survives the scene reloads of level starts.
    static inline AdPacingState adPacing;

    SpaceShooterMain();
    SpaceShooterMain(const SpaceShooterMain& other);
    ~SpaceShooterMain() override;

    // The controller of the active scene; nullptr when the scene has none.
    static SpaceShooterMain* FromScene();

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    std::shared_ptr<MsgBoxInfo> PopMsgBoxInfo() override { return reporter.PopMsgBoxInfo(); }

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

    // ---- Points ----
    // A points label from `pos` to the points text; its points count when it arrives.
    void AddPoints(const std::string& forItem, engine::Vec3 pos);
    void AddPoints(int points);
    // Labels of hits this close in time (seconds) and place (world units) show as one.
    static constexpr float LABEL_GROUP_SECONDS = 0.3f;
    static constexpr float LABEL_GROUP_DISTANCE = 2.0f;
    // Side offsets of the shown labels' starts, in turn.
    static constexpr std::array<float, 5> LABEL_SPREAD{0.0f, -0.7f, 0.7f, -0.35f, 0.35f};
    // A shown label shrinks to this share over its visible time, then vanishes; it arrives
    // (and its points count) at the end of its one-second flight.
    static constexpr float LABEL_END_SCALE = 0.5f;
    static constexpr float LABEL_VISIBLE_SECONDS = 0.8f;
    // The routine the label's end starts: adds routineParams[0] (int) points.
    engine::Sequence AddPoints(const engine::RoutineArgs& routineParams);
    void UpdatePointsProgressBar();

    // ---- Level end ----
    // Only the first of LevelWon, LevelFailed and the level map counts.
    void LevelWon(float delay);
    engine::Sequence LevelWon2(float delay);
    engine::Sequence PlayWinningSounds();
    void LevelFailed();
    engine::Sequence LevelFailed2();
    void SetNextLevel();
    void SetHighiestLevelWon();
    void Reload();
    // A level started again after a loss or the retry button says so in a banner.
    void AnnounceRetry();
    static inline const std::string SHIP_LOST_TEXT = "Ship lost";
    static inline const std::string RETRY_TEXT = "Try again";
    // The banner comes once the explosion has had its moment.
    static constexpr float SHIP_LOST_BANNER_DELAY = 0.8f;
    static constexpr float SHIP_LOST_BANNER_SECONDS = 1.5f;
    static constexpr float RETRY_BANNER_SECONDS = 1.6f;
    // The level being started again, kept across the reload; 0 for a plain start.
    static inline int retryOfLevel = 0;

    // ---- Buttons and menu ----
    void OnClick_Replay();
    void OnClick_MenuButton();
    void OnClick_ButtonSounds();
    void OnClick_ButtonMusic();
    void OnClick_LevelScreenShow();
    void OnClick_LevelsScreenButton();
    void MenuButtonSetActive(bool isActive);
    static void NegateSelfActive(const std::string& path);
    static void UpdateBackgroundMusic();
    void CheckScreenResolutionChange();
    // Width of "Canvas" in canvas units.
    float GetCanvasWidth();

    // ---- Factories ----
    std::string SelectBoosterType();
    std::vector<engine::SceneObject*> CollectRunningBoosters();
    void CreateBooster(engine::Vec3 startPosition);
    void CreateBomb(engine::Vec3 startPosition, engine::Vec3 finalPosition, int limit, float speed);
    void CreateExplosion(const std::string& explosionName, engine::Vec3 position);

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
    // The boss has taken its last hit: from then on the ship cannot be lost.
    bool bossBeaten = false;
    // The delay LevelWon was called with; negative until then.
    float levelWonDelay = -1.0f;
    // Stars flown in so far (0 to 3).
    int currentStarNum = 0;

    GameReporter reporter{GameReporter::SpaceShooterDef()};
    engine::Image* progressLineImage = nullptr;
    engine::ObjectRef star1;
    engine::ObjectRef star2;
    engine::ObjectRef star3;
    engine::Label* pointsText = nullptr;
    // Screen size in pixels at the last check; (0, 0) before the first. Only a change of its
    // shape restarts the level.
    engine::Vec2 screenSize{0.0f, 0.0f};
    float lastCheckScreenSizeTime = 0.0f;

private:
    // The label of the points group being gathered (see AddPoints).
    struct LabelGroup {
        engine::Ref<engine::TextView> text;
        float startTime = 0.0f;
        engine::Vec3 origin{0.0f};
        int points = 0;
        int count = 0;  // groups so far, for the spread
    };
    static engine::SceneObject* NewestFlyingLabel();

    LabelGroup labelGroup_;
    // Owns what the inherited `sounds` points at.
    std::unique_ptr<Sounds> soundPlayer_;
};
