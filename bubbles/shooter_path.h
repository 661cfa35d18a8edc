// The bubble shooter's launcher, on "BubbleShooterLevel/ShooterPath": the pointer on the
// aiming panel gives a direction, the path is traced with wall bounces to its landing cell and
// drawn as dots in the shot's colour, and on release the shot races along the dots before the
// controller resolves it. It also holds the three balls, the shots counter, the idle reminder
// and the tutorial hints of levels 1 and 2.
#pragma once

#include <string>
#include <vector>

#include "bubbles/bubble_grid.h"
#include "bubbles/shot_tracer.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"

namespace engine {
class Label;
}

class BubbleShooterLevel;

class ShooterPath : public engine::ComponentOf<ShooterPath> {
public:
    // The shot races along its path at this many dots a second (two a frame at 60 frames).
    static constexpr float FLIGHT_DOTS_PER_SECOND = 120.0f;
    static constexpr float DOTS_PER_UNIT = 4.0f;
    static constexpr float IDLE_REMINDER_SECONDS = 15.0f;
    // Left/Right (or the stick) turn the aim at this rate at full push.
    static constexpr float KEY_TURN_DEGREES_PER_SECOND = 75.0f;
    // The keys keep the aim at least this far above the horizontal on either side: steep
    // enough that the 50 units of path always climb to the ceiling, so every key aim lands.
    static constexpr float KEY_AIM_MIN_DEGREES = 20.0f;

    void OnStart() override;
    void OnFrame() override;

    // Finds its objects; run by the controller before it first sets the counter.
    void FindObjects();

    void ShooterPath_OnPointerDown(engine::Vec2 screen) { OnDragAndDown(screen); }
    void ShooterPath_OnDrag(engine::Vec2 screen) { OnDragAndDown(screen); }
    void ShooterPath_OnPointerUp(engine::Vec2 screen);
    void ShooterPath_OnSwitchLeft();
    void ShooterPath_OnSwitchRight();

    void OnDragAndDown(engine::Vec2 screen);
    // Left/Right turn the aim and redraw the path; Space or A shoots along it.
    void AimAndShootWithKeys();
    void EnableShooting();
    void UpdateShotsCounter(int adding);
    void DisablePath();
    void DrawPath();
    // The direction from the shooter to the pointer; false below the aiming panel.
    bool NormalizePointerPosition(engine::Vec2 screen, engine::Vec2& direction) const;
    void DrawLines(const std::vector<engine::Vec2>& points);
    int DrawLine(float x0, float y0, float x1, float y1, int availableDotIndex);
    // Dots a segment of that length gets: four a unit plus the first, none below a quarter.
    static int DotsOnSegment(float length);
    engine::Sequence Shoot();
    void OnSwitchLeft();
    void OnSwitchRight();
    void SwitchBallColor(bool right);

    engine::Sequence AnimateAiming(float delay);
    engine::Sequence AnimateAimingStep(float low, float high, float step);
    engine::Sequence AnimateSwitching(float delay);
    engine::Sequence AnimateSingleSwitch(bool right);

    engine::Vec2 ShooterPosition() const;
    ShotTracer::Def TracerDef() const;

    engine::Vec3 givenDirection{-1.0f, 1.0f, -0.1f};
    float pathLength = 50.0f;
    int currentlySelectedBubbleId = BubbleGrid::NO_ID;
    std::string shootingBubbleType = "r";
    std::string shootingBubbleTypeLeft = "o";
    std::string shootingBubbleTypeRight = "b";
    bool isShootingEnable = false;
    int shotsCounter = 0;
    float lastSnoozeTime = 0.0f;
    bool inAnimationMode = false;
    // The shot is on its way (between release and resolution).
    bool inFlight = false;
    // Seconds the last flight took; for tests of its pace.
    float lastFlightSeconds = 0.0f;

    BubbleShooterLevel* main = nullptr;
    engine::ObjectRef dots;
    engine::ObjectRef hand;
    engine::Label* shotsCounterText = nullptr;

private:
    engine::SceneObject* Dot(int index) const;
    bool hintRunning_ = false;
    // The last aim came from the keys: the path stays shown between shots.
    bool aimingWithKeys_ = false;
    // The player has aimed at least once (by pointer or keys) since the level started.
    bool playerAimed_ = false;
};
