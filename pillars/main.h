// The pillar game's controller, on the scene object "Main" of "SampleScene". At scene start it
// reads the options, fills the ball magazine with the level's balls, lays the level's pillars
// out and reports the start; every frame it shows pending notices, turns the shooter after the
// aiming slider, watches for a dry magazine, pushes the board after a volley and loads the
// next batch. A level ends once, won (1 to 3 diamonds by the balls left) or failed, in the
// level-completed dialog, whose buttons reload the scene for the next level or a retry.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object_ref.h"
#include "engine/core/sequence.h"
#include "foundation/animator_owner.h"
#include "pillars/main_sizes.h"
#include "server/game_reporter.h"
#include "shell/ad_pacing.h"
#include "shell/dialog_msg_box.h"

namespace engine {
class Slider;
class Transform;
}  // namespace engine

class LevelManager;
class Pillar;
struct PillarLayout;
class Sounds;

class Main : public AnimatorOwnerOf<Main>, public MsgBoxSource {
public:
    class Balls;
    using Sizes = MainSizes;

    static inline const std::string OBJECT_NAME = "Main";
    static inline const std::string SCENE_NAME = "SampleScene";
    static inline const std::string PRODUCT_NAME = "Arcade Four";
    static inline const std::string SUPPORT_ADDRESS_KEY = "SupportAddress";
    static inline const std::string DEFAULT_SUPPORT_ADDRESS = "support@arcade-four.example";
    static constexpr float SHOOTER_MAX_DEGREES = 89.0f;
    // Aiming-slider units a held key moves per second (the slider runs from -1 to 1).
    static constexpr float KEY_AIM_SPEED = 0.8f;
    static constexpr float PERSPECTIVE_DEGREES = -50.0f;
    static constexpr float ANIMATE_3D_SLIDER_SECONDS = 3.0f;
    static constexpr int REWARDED_VIDEO_DIAMONDS = 30;
    static inline const std::string REWARDED_PLACEMENT = "RewardedVideo";

    // Ad pacing survives the scene reloads of level starts; the game shows no interstitials.
    static inline AdPacingState adPacing;
    static inline int currentLevel = 1;

    Main();
    Main(const Main& other);
    ~Main() override;

    // The controller of the active scene; nullptr when it has none.
    static Main* FromScene();

    void OnStart() override;
    void OnFrame() override;
    // The pending request; its OK also gives play back, which every message box paused.
    std::shared_ptr<MsgBoxInfo> PopMsgBoxInfo() override;
    engine::Vec3 CanvasItemToWorldPosition(engine::SceneObject* item, float zValue) override;

    void Start2();
    void Update2();

    // ---- Flow ----
    void PauseGame();
    void RunGame();
    void LoadLevel();
    void NextLevel();
    void RetryLevel();
    void SetHighiestLevelWon();
    void LevelFailed();
    void PillarRemoved(int row, int col);
    void IncreaseDiamonds(int count);
    // Diamonds for a won level with `remainingRatio` of the spare balls left.
    static int DiamondsFor(float remainingRatio);

    // ---- The board ----
    // Lays the level's pillars out and sets the counters; pillarsReady once they stand.
    void LayOutPillars(int level);
    void LayOutPillars(const PillarLayout& layout, int level);
    void CheckForPushingPillarsDown();
    engine::Sequence PushPillarsDown();
    // One push of the board toward the warning line; false once the level failed.
    bool PushPillarsDownNow();
    float GetWarningLineTop() const;
    float GetMinimumPillarZ() const;
    float GetMaximumPillarZ() const;
    std::vector<Pillar*> StandingPillars() const;
    void RefreshSideWalls(int row, int col);

    // ---- Options, aiming, firing ----
    void ShooterSliderPointerUp();
    // Left and right (or the stick) turn the aim as the slider would; Space or A fires the
    // volley as letting go of the slider does.
    void AimAndFireWithKeys();
    void SetBallModel(const std::string& id);
    void BallSpeedSliderValueChanges();
    void SetBallSpeed(float value);
    void BallSizeSliderValueChanges();
    void SetBallSize(float value);
    // The ball size for a size-slider position, and the position that shows a stored size;
    // the two are inverse to each other over the whole slider.
    static float BallSizeForSlider(float v);
    static float SliderForBallSize(float s);
    void SetBallSizeSliderFromSetting();
    void Handle3DPerspective();
    // Puts the tilt slider at `value` and applies it, however small the change.
    void SetPerspectiveNow(float value);
    void ToggleBallSetting();

    // ---- Menus ----
    void OpenSettingsDialog();
    void OnClick_Levels();

    // ---- Tools ----
    void BombRows();
    void DropBalls();
    void AddBalls();
    void PushPillarsUp();
    bool VerifyDiamondsLevel(const std::string& tool);
    engine::Sequence BombNearestRows();
    void DropBallsNow();
    // A rewarded video watched to its end.
    void UserWatchedRewardedAd();

    // ---- Fields ----
    engine::Ref<engine::Slider> shooterSlider;
    engine::Ref<engine::Slider> perspective;
    int pillarsCounter = 0;
    std::unique_ptr<LevelManager> levelManager;
    std::unique_ptr<Sizes> sizes;
    engine::ObjectRef allPillars;
    engine::ObjectRef warningLine;
    engine::ObjectRef pillarsBackline;
    engine::ObjectRef cameraMover;
    engine::ObjectRef beamWallLeftSide;
    engine::ObjectRef beamWallRightSide;
    engine::ObjectRef beamWallBackSide;
    std::unique_ptr<Balls> balls;
    int pillarCount = 0;
    bool pillarsReady = false;
    bool needToPushPillarsDown = false;
    float pushDownBy = -1.0f;
    bool levelFailed = false;
    bool levelWon = false;
    // The board grid, [row - 1][col - 1].
    std::vector<std::vector<engine::Ref<Pillar>>> pillarMatrix;
    float perspectiveValue = 0.0f;
    bool checkRateUsCalled = false;
    bool isProfessionalBalls = true;
    std::string ballModelsPath = "Main/Models/Balls/";

    GameReporter reporter;

private:
    engine::Sequence LevelWonSequence();
    engine::Sequence LevelFailedSequence();
    engine::Sequence RetrySequence();
    engine::Sequence PerspectiveStartUp();
    engine::Sequence RateUsCheck();
    void ShowLevelCompleted(bool success, int diamonds);
    void ReportTool(const std::string& report, const std::string& button);

    std::unique_ptr<Sounds> soundPlayer_;
};
