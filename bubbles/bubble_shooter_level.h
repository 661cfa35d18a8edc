// The bubble shooter's controller, on the scene object "BubbleShooterLevel": one level per
// scene load. It builds the board from the level table, mirrors the board's data (BubbleGrid)
// with scene objects, highlights what the aimed shot would remove, pops and drops bubbles
// with their effects, moves the board, counts points and stars, and ends the level won or
// failed; Next and Retry reload the scene. Start and frame run inside a guard that logs.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bubbles/bubble_board_measures.h"
#include "bubbles/bubble_grid.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"
#include "foundation/animator_owner.h"
#include "foundation/my_animator.h"
#include "foundation/sounds.h"
#include "levels/level_manager.h"
#include "server/game_reporter.h"
#include "shell/ad_pacing.h"
#include "shell/dialog_msg_box.h"

namespace engine {
class Image;
class Label;
}  // namespace engine

class ShooterPath;

class BubbleShooterLevel : public AnimatorOwnerOf<BubbleShooterLevel>, public MsgBoxSource {
public:
    static inline const std::string OBJECT_NAME = "BubbleShooterLevel";
    static inline const std::string SCENE_NAME = "BubbleShooter";
    // Ad pacing survives the scene reloads of level starts.
    static inline AdPacingState adPacing;
    // The developer's generator switch: in super-user mode a scene start with it on writes a
    // batch of generated levels and plays the last. Nothing in play turns it on.
    static inline bool genMode = false;
    static constexpr int GENERATED_LEVELS_PER_RUN = 687;
    // The General setting that draws a symbol on each colour.
    static inline const std::string SYMBOLS_SETTING = "BubbleSymbols";
    // Best stars per level: app settings section, key "Level-" + level.
    static inline const std::string STARS_SECTION = "BubbleStars";
    static constexpr float star1bar = 0.5f;
    static constexpr float star2bar = 0.75f;
    static constexpr float star3bar = 0.9f;

    // One live bubble or placeholder on the board.
    struct BubbleInfo {
        engine::ObjectRef sceneObject;
        bool isRightRow = false;
        int row = 0;
        int col = 0;
        std::string bubbleType;
        float bubbleScale = 1.0f;
        bool needLocker = false;
        engine::ObjectRef locker;
        // The scene object's id, which the board's data knows the bubble by.
        int id = BubbleGrid::NO_ID;
    };

    BubbleShooterLevel();
    BubbleShooterLevel(const BubbleShooterLevel& other);
    ~BubbleShooterLevel() override;

    // The controller of the active scene; nullptr when the scene has none.
    static BubbleShooterLevel* FromScene();

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    std::shared_ptr<MsgBoxInfo> PopMsgBoxInfo() override { return reporter.PopMsgBoxInfo(); }

    void Start2();
    void Update2();
    engine::Sequence drawLevel();
    static float SplashSeconds(int level);

    // ---- Grid and kinds ----
    void CalcMeasures(int numRows2, int numCols2);
    engine::Vec3 CanvasItemToWorldPosition(engine::SceneObject* item, float zValue) override;
    bool IsDensedLevel() const { return measures.IsDensedLevel(); }
    // nullptr for a cell outside the grid or a code outside the table (logged once a code).
    BubbleInfo* CreateBubble(int row, int col, const std::string& cellString, bool placeholder);
    engine::SceneObject* GetBubblePivot(const std::string& code);
    engine::SceneObject* CreateFlatBubble(const std::string& code, engine::SceneObject* parent,
                                          engine::Vec3 localPos);
    BubbleInfo* GetBubbleById(int id);
    // +infinity in every coordinate when there is no such bubble.
    engine::Vec3 GetBubblePosById(int id);
    BubbleInfo* GetBubbleByRowCol(int row, int col);
    void SetPlaceholders();
    // The free cells shown, for the aim.
    const std::vector<const BubbleGrid::Bubble*>& VisiblePlaceholders() const {
        return visiblePlaceholders_;
    }
    float BoardY() const;

    // ---- Matching and removal ----
    void HighlightNeighbors(int id);
    void ClearHighlightedBubbles();
    void DeleteHighlightedBubbles();
    engine::Sequence DeleteBubbleListIds(std::vector<int> bubbleIds);
    engine::Sequence DeleteIslands();
    void DeleteIsland(const std::vector<int>& island);
    bool PreDeleteOne(BubbleInfo& bubble);
    bool DeleteOne(int id, bool explosion, bool gravity, int deleteCount);
    void AnimateBubbleEOL(const std::string& kind, engine::Vec3 position);
    void CreateExplosion(engine::Vec3 pos, engine::Color c);
    // The highlight's entries: the landing cell first, then the bubbles to go.
    std::vector<int> highlightList;
    int lastHighlightBubbleId = BubbleGrid::NO_ID;
    // How often a group was computed; the same landing cell is computed once.
    int highlightComputations = 0;

    // ---- Shooter balls and preview ----
    void UpdateShootingColorBalls();
    void UpdateShootingColorBall(const std::string& ballPosition, const std::string& color);
    void ShowPlaceholderBubble(int id);
    void HidePlaceholderBubble();
    void SnoozeUser();
    void GenerateRandomShootColor();

    // ---- Board motion and level end ----
    void MoveBubblesUp();
    void MoveBubblesDown();
    void MoveBubblesOneStep();
    void CheckLevelStatus();
    void UpdatePointsProgressBar();
    void CheckScreenResolutionChange();
    void AddPoints(int points);
    engine::Sequence AddPoints(const engine::RoutineArgs& routineParams);
    engine::Sequence EnableShooting(const engine::RoutineArgs& routineParams);
    void LevelWon();
    engine::Sequence LevelWonWithDelay(float delay);
    void LevelFailed();
    void HideAllBubbles();
    void SetNextLevel();
    void SetHighiestLevelWon();
    void Reload();
    // The level's points once every label in flight has landed.
    int FinalPoints() const;
    // Stars (0 to 3) for that many points of pointsMax.
    int StarsFor(int points) const;
    // The stars stored for a level (0 to 3).
    static int GetBestStars(int level);

    // ---- Buttons and menu ----
    void OnClick_NextLevel();
    void OnClick_RetryLevel();
    void OnClick_MenuButton();
    void OnClick_ButtonSounds();
    void OnClick_ButtonMusic();
    void OnClick_ButtonSymbols();
    void OnClick_LevelScreenShow();
    void OnClick_LevelsScreenButton();
    void MenuButtonSetActive(bool isActive);
    static void NegateSelfActive(const std::string& path);
    static void UpdateBackgroundMusic();
    // Shows or hides every colour symbol of the scene as the setting says.
    static void ApplySymbolsSetting();

    // ---- State ----
    std::unique_ptr<MyAnimator> myAnimator;
    LevelManager levelManager;
    std::shared_ptr<const LevelManager::LevelDef> currentLevelDef;
    std::vector<std::vector<std::string>> levelCells;
    BubbleBoardMeasures measures;
    std::unique_ptr<BubbleGrid> bubblesInfo;
    std::map<int, BubbleInfo> bubblesById;
    ShooterPath* shooterPath = nullptr;
    float bubblesYPos = 0.0f;
    int pointsMax = 0;
    int pointsCurrent = 0;
    int pointsRuntime = 0;
    int currentStarNum = 0;
    bool levelFinish = false;
    bool levelWon = false;
    bool enableSnoozingUser = true;
    engine::Vec2 screenSize{0.0f, 0.0f};
    float lastCheckScreenSizeTime = 0.0f;
    GameReporter reporter{GameReporter::BubbleShooterDef()};

    engine::ObjectRef allBubbles;
    engine::ObjectRef allPlaceholders;
    engine::ObjectRef ceiling;
    engine::ObjectRef ballsCollector;
    engine::ObjectRef star1;
    engine::ObjectRef star2;
    engine::ObjectRef star3;
    engine::Image* progressLineImage = nullptr;
    engine::Label* pointsText = nullptr;

private:
    engine::SceneObject* Require(const std::string& path) const;
    void CountRemoved(int deleteCount, engine::Vec3 position);

    std::unique_ptr<Sounds> soundPlayer_;
    std::map<std::string, engine::ObjectRef> bubblePivots_;
    std::set<std::string> unknownCodesLogged_;
    std::vector<const BubbleGrid::Bubble*> visiblePlaceholders_;
    int previewId_ = BubbleGrid::NO_ID;
};
