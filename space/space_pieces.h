// Everything that moves on the space board apart from the formation's paths: the player's
// ship, its bullets, flyers with their life bars, the boss, asteroids, boosters, bombs and the
// flapping wings. Straight moves run on a private one-animation engine made on the first
// frame; an object whose move is over destroys itself. Collisions are told apart by tag.
#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"
#include "engine/core/sequence.h"
#include "foundation/object_animator.h"
#include "foundation/time_cycle.h"

class SpaceShooterMain;

namespace engine {
class SpriteView;
struct Contact;
}  // namespace engine

// Tags of the colliders on the space board.
struct SpaceTags {
    static inline const std::string PLAYER = "Player";
    static inline const std::string FLYER = "Flyer";
    static inline const std::string MEGA_FLYER = "MegaFlyer";
    static inline const std::string ASTEROID = "Asteroid";
    static inline const std::string FLYER_BOMB = "FlyerBomb";
    static inline const std::string BOOSTER = "Booster";
};

// One private speed-based animation. Copies (templates instantiated) start without one: each
// copy starts its own move from where it stands.
class OwnedMove {
public:
    OwnedMove() = default;
    OwnedMove(const OwnedMove&) {}
    OwnedMove& operator=(const OwnedMove&) {
        animator_.reset();
        return *this;
    }

    void Start(engine::SceneObject* object, int animType, engine::Vec3 target, float speed);
    bool Started() const { return animator_ != nullptr; }
    // True up to and including the frame in which the move ends; false when never started.
    bool Step() { return animator_ && animator_->Step(); }
    void Clear() { animator_.reset(); }

private:
    std::unique_ptr<ObjectAnimator> animator_;
};

// The controller of the active scene, looked up once and kept; throws when the scene has none.
SpaceShooterMain& SpaceMainOf(SpaceShooterMain*& cache);

class SpacePlayer : public engine::ComponentOf<SpacePlayer> {
public:
    void OnFrame() override;
    void OnContactBegin(const engine::Contact& contact) override;

    void Init();
    void ConstantShoot();
    // Pointer-down and drag of the ship's touch panel; screen pixels from the bottom-left.
    void ShooterPath_OnPointerDown(engine::Vec2 screenPosition) { OnDragAndDown(screenPosition); }
    void ShooterPath_OnDrag(engine::Vec2 screenPosition) { OnDragAndDown(screenPosition); }
    void ShooterPath_OnPointerUp(engine::Vec2) {}
    void OnDragAndDown(engine::Vec2 screenPosition);
    // Arrows, WASD or a controller's stick fly the ship at this share of the board's width
    // per second, within the board.
    static constexpr float KEY_SPEED_BOARD_WIDTHS = 0.9f;
    void SteerWithKeys();
    // The point of the board plane z = 0 under a screen position.
    engine::Vec2 ConvertToWorldPosition(engine::Vec2 screenPosition);
    void ConsumeBooster(engine::SceneObject* booster);
    void AnimateBoosterConsumption();
    void GotHit(engine::SceneObject* other);

    bool isInited = false;
    SpaceShooterMain* main = nullptr;
    bool stopShooting = false;
    engine::ObjectRef playerImage;
    std::optional<TimeCycle> shootingTimeCycle;
};

class SpaceBullet : public engine::ComponentOf<SpaceBullet> {
public:
    static constexpr float NO_SCALING = std::numeric_limits<float>::lowest();

    void OnFrame() override;
    void OnContactBegin(const engine::Contact& contact) override;
    bool AnimateStepMove();
    bool AnimateStepScale();

    float moveSpeed = 10.0f;
    engine::Vec3 finalPosition{0.0f};
    float scaleSpeed = NO_SCALING;
    engine::Vec3 finalScale{1.0f};
    OwnedMove moveAnimator;
    OwnedMove scaleAnimator;
};

// On the hull part of a flyer (the collider, tagged "Flyer"); the flyer is its parent.
class SpaceFlyer : public engine::ComponentOf<SpaceFlyer> {
public:
    void OnStart() override;
    void HittingYou();
    void CreateBooster();
    void CreateBomb();

    float totalLife = 0.0f;
    float lifeCurrent = 0.0f;
    engine::ObjectRef progressLife;
    engine::SpriteView* progressLifeRenderer = nullptr;
    float originalProgressHeight = 0.0f;
    float originalProgressLength = 0.0f;
    SpaceShooterMain* main = nullptr;
};

class MegaFlyer : public engine::ComponentOf<MegaFlyer> {
public:
    void OnStart() override;
    void OnFrame() override;
    void Shoot();
    void CreateBooster();
    engine::Sequence CreateBombs();
    void HittingYou(engine::Vec3 contactPoint);
    engine::Sequence Terminate();
    // The head-up display's bar of the boss's life ("Canvas/BossLife"), shown while it lives.
    static inline const std::string HUD_LIFE_BAR = "BossLife";
    void ShowLifeOnHud() const;

    float totalLife = 0.0f;
    float lifeCurrent = 0.0f;
    engine::ObjectRef progressLife;
    engine::SpriteView* progressLifeRenderer = nullptr;
    float originalProgressHeight = 0.0f;
    float originalProgressLength = 0.0f;
    std::optional<TimeCycle> shootingTimeCycle;
    std::optional<TimeCycle> boosterTimeCycle;
    SpaceShooterMain* main = nullptr;
};

class SpaceAsteroid : public engine::ComponentOf<SpaceAsteroid> {
public:
    void OnStart() override;
    void OnFrame() override;
    static float RandScale();
    static engine::Vec3 RandomAngles();
    bool AnimateStepMove();
    void AnimateStepRotate();
    void HittingYou();

    float moveSpeed = 4.0f;
    engine::Vec3 finalPosition{0.0f};
    OwnedMove moveAnimator;
    OwnedMove rotateAnimator;
    SpaceShooterMain* main = nullptr;
};

class SpaceBooster : public engine::ComponentOf<SpaceBooster> {
public:
    void OnFrame() override;
    void OnContactBegin(const engine::Contact& contact) override;
    bool AnimateStepMove();

    engine::Vec3 finalPosition{0.0f};
    OwnedMove moveAnimator;
    SpaceShooterMain* main = nullptr;
};

class FlyerBomb : public engine::ComponentOf<FlyerBomb> {
public:
    void OnFrame() override;
    void OnContactBegin(const engine::Contact& contact) override;
    bool AnimateStepMove();

    float speed = 1.0f;
    engine::Vec3 finalPosition{0.0f};
    OwnedMove moveAnimator;
};

// Flaps a flyer's wings between two angles about z.
class Wing : public engine::ComponentOf<Wing> {
public:
    void OnFrame() override;

    float speed = 50.0f;
    float rotateAngleFrom = 0.0f;
    float rotateAngleTo = 20.0f;
    bool isForward = true;
};
