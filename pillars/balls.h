// The ball magazine: a level's balls come in seven equal batches; a batch is loaded only once
// no ball runs any more, and firing sends every loaded ball out, one each quarter second.
// Balls bought with a tool join the loaded ones at once between volleys, or at the next shot
// during one.
#pragma once

#include <string>

#include "engine/core/object_ref.h"
#include "engine/core/sequence.h"
#include "pillars/main.h"

class Main::Balls {
public:
    enum class ShootingMode { Shooting = 0, BallsLoaded = 1, Stopped = 2 };

    static constexpr int BATCHES = 7;
    static constexpr float SHOT_INTERVAL = 0.25f;
    static constexpr float ADDED_EFFECT_LIFE = 0.5f;
    static constexpr float DEFAULT_BALL_SIZE = 0.3f;
    static constexpr float TRAIL_TIME_PER_SIZE = 0.26666665f;
    static constexpr float PRO_TILT_OFFSET = 85.0f;
    static constexpr float PLAIN_TILT_OFFSET = 50.0f;

    explicit Balls(Main& mainObj) : mainObj(&mainObj) {}

    void Init(int ballsTotal);
    void LoadBalls();
    bool TryToShoot();
    bool HasMoreBalls() const { return HasBallsToShoot() || HasRunningBalls(); }
    bool HasBallsToShoot() const { return ballsPending > 0 || ballsCurrentlyLoaded > 0; }
    bool HasRunningBalls() const;
    int RunningBallCount() const;
    void AddUserBalls();
    int PopUserAddedBalls();
    void HideActiveBalls();
    float GetRemainingBallsRatio() const;
    void SetBallModel(const std::string& id);
    void SetBallsSize();
    void TurnBalls(float angle);
    void RefreshBallsUICounters();

    // The volley, started by TryToShoot.
    engine::Sequence Volley();
    engine::SceneObject* CreateBall();
    static void ApplySize(engine::SceneObject& ball, float size);
    void TurnBall(engine::SceneObject& ball, float angle) const;

    engine::ObjectRef runtimeBalls;
    engine::ObjectRef runtimeMisc;
    engine::ObjectRef ballSubsetText;
    engine::ObjectRef ballTotalText;
    Main* mainObj;
    engine::ObjectRef ballModel;
    engine::ObjectRef userAddedBallsModel;
    int ballsTotal = 0;
    int ballsPending = 0;
    int ballsCurrentlyLoaded = 0;
    int ballsIncrement = 0;
    int ballsUserAdded = 0;
    ShootingMode shootingMode = ShootingMode::Stopped;
};
