// Controller of the wall-smashing game ("SmashIt"): builds the wall of cubes that together
// show the picture, aims the gun from the touch area, fires balls (automatic or single shot)
// and follows how much of the wall has fallen. Completing (80 % down) or failing (the 20th
// ball) both just load the scene again. The wall's cubes stand in a WallGrid, which draws
// only those that can be seen.
//
// The picture mapping is kept in pure functions (PictureMappingFor, CubePictureRect,
// ClipToPicture) so that it can be checked without a scene.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"
#include "engine/core/sequence.h"

namespace engine {
class Label;
class SceneObject;
class Texture;
class Toggle;
class UiRect;
}  // namespace engine

class LevelWallBombing : public engine::ComponentOf<LevelWallBombing> {
public:
    static inline const std::string SCENE_NAME = "SmashIt";
    static inline const std::string SETTING_AUTOMATIC_SHOOT = "WallBombingAutomaticShootMode";
    static inline const std::string EXPLODING_SPHERE_NAME = "ExplodingSphere";

    // Wall geometry: a 5.5 x 5.5 area centred at x = 0, its centre at height 2.75.
    static constexpr int ROWS = 30;
    static constexpr int FIRST_COLUMN = -15;
    static constexpr int LAST_COLUMN = 15;
    static constexpr float AREA_WIDTH = 5.5f;
    static constexpr float AREA_HEIGHT = 5.5f;
    static constexpr float AREA_HEIGHT_CENTRE = 2.75f;
    static constexpr float CUBE_FACTOR = 0.18333334f;
    static constexpr float SPHERE_SCALE_FACTOR = 1.8333334f;

    static constexpr int BALLS_PER_LEVEL = 20;
    static inline const std::string LEVEL_COMPLETED_TEXT = "Wall down!";
    static inline const std::string LEVEL_FAILED_TEXT = "Out of balls";
    static constexpr float OUTCOME_BANNER_SECONDS = 2.0f;
    static constexpr float COMPLETE_SHARE = 0.8f;
    static constexpr float AUTOMATIC_SHOT_WAIT = 0.8f;
    static constexpr float SINGLE_SHOT_WAIT = 0.4f;
    // Touch offsets (in the aiming area's own units) that turn the gun all the way.
    static constexpr float AIM_AREA_REACH = 75.0f;
    static constexpr float AIM_PITCH_DEGREES = 15.0f;
    static constexpr float AIM_YAW_DEGREES = -17.0f;
    static constexpr float AIM_RAY_LENGTH = 20.0f;

    // Layers of the game; what collides with what is set by the scene builder.
    static constexpr int WALL_CUBE_LAYER = 8;
    static constexpr int FALLING_CUBE_LAYER = 9;
    static constexpr int BALL_LAYER = 10;
    static constexpr int EXPLOSION_LAYER = 11;

    // ---- Fields ----
    engine::ObjectRef gun;
    std::uint32_t raycastLayer = 0;
    engine::ObjectRef targetMark;
    static inline int totalBuildingCubes = 0;
    static inline int remainingBuildingCubes = 0;
    float percentDroppedForUI = 0.0f;
    float percentDroppedUpdateSpeed = 0.1f;
    float progressTotalSize = 0.0f;
    bool continueShooting = false;
    engine::ObjectRef quadDropped;
    engine::Ref<engine::Label> ballsCounterText;
    int ballsCounter = BALLS_PER_LEVEL;
    bool isShootModeAutomatic = true;
    engine::ObjectRef gunBody;
    static inline float verticalOffset = -9.0f;

    // ---- The picture behind the cubes ----
    // How a picture of W x H pixels lies on the wall area: the picture is fitted to the
    // area's longer side and centred, leaving equal margins on the other.
    struct PictureMapping {
        int virtualSize = 0;           // F: the picture's side along the fitted direction
        int marginX = 0;               // ph
        int marginY = 0;               // pv
        float referenceLength = 0.0f;  // Lr
        float pixelsPerUnit = 0.0f;    // m
    };
    // A rectangle of picture pixels: x, y of the bottom-left corner, then its size.
    struct PictureRect {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };
    // Where a rectangle lies against the picture, and what of it can be shown.
    struct ClippedRect {
        enum class Kind { INSIDE, OUTSIDE, CLIPPED };
        Kind kind = Kind::INSIDE;
        PictureRect visible;
        // How far to move the panel (in the cube's own units) so that the visible part stays
        // over its place: toward the side that kept picture.
        engine::Vec2 panelShift{0.0f, 0.0f};
    };

    static PictureMapping PictureMappingFor(int pictureWidth, int pictureHeight, float areaWidth,
                                            float areaHeight);
    // The picture rectangle behind a cube at local position `position` with local `scale`.
    static PictureRect CubePictureRect(const PictureMapping& mapping, float areaWidth,
                                       float areaHeight, float areaHeightCentre,
                                       engine::Vec2 position, engine::Vec2 scale);
    static ClippedRect ClipToPicture(const PictureRect& rect, int pictureWidth, int pictureHeight);

    // Dresses the child "Panel" of `cube` with its part of the picture. True when the panel
    // hides the cube's whole front face.
    static bool SetPanelSubSprite(engine::SceneObject& cube,
                                  const std::shared_ptr<engine::Texture>& picture,
                                  float areaHeightCentre, float areaWidth, float areaHeight,
                                  float cubeFactor);
    // Gives the panel a sprite cut from the picture rectangle (clipped, and the panel moved,
    // when it reaches past the picture; unchanged when it lies wholly outside). True when the
    // sprite covers the panel's whole unit square, `pixelsPerUnit` being pixels per panel unit.
    static bool CreateSubSprite(engine::SceneObject& panel,
                                const std::shared_ptr<engine::Texture>& picture,
                                const PictureRect& rect, float pixelsPerUnit);

    // ---- Lifecycle ----
    void OnStart() override;
    void OnFrame() override;

    // ---- Handlers bound in the scene ----
    void AimArea_OnPointerDown(engine::Vec2 screenPosition);
    void AimArea_OnDrag(engine::Vec2 screenPosition);
    void AimArea_OnPointerUp(engine::Vec2 screenPosition);
    void ToggleAutoShoot_OnValueChanged();
    // Arrows, WASD or a controller's stick move the aim as the pad would, at this share of the
    // pad's reach per second; Space or the A button fires as a finger held on the pad does.
    static constexpr float KEY_AIM_SPEED = 0.8f;
    void AimAndFireWithKeys();

    // ---- Operations ----
    void DrawLevel(int levelNum);
    void UpdateProgressBar();
    engine::Sequence Shoot();
    void AimShooter(engine::Vec2 screenPosition);
    // The gun turned for a pad offset of -1..1 each way (the pad's reach), and the mark moved.
    void AimWithPad(engine::Vec2 pad);
    void StartFiring();
    void StopFiring();
    void LevelCompleted();
    void LevelFailed();
    // "63 % of the wall came down", for the banner of a level's end.
    std::string ShareDownText() const;
    void ShootingReadFromSetting();
    void ShootingReadFromToggle();
    void SetShootingModeUIText();
    // Copies a cube under `parent` and counts it in both counters.
    engine::SceneObject* InstantiateCube(const engine::SceneObject& cubeTemplate,
                                         engine::SceneObject* parent);

private:
    // Found by DrawLevel with the objects above.
    engine::ObjectRef ballTemplate_;
    engine::ObjectRef aimTouchArea_;
    engine::Ref<engine::Toggle> toggleAutoShoot_;
    engine::Ref<engine::Label> toggleText_;
    engine::Vec2 padAim_{0.0f, 0.0f};
    // An automatic series is under way: a shot is waiting and will start the next one.
    bool seriesRunning_ = false;
};
