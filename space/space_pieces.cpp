// The moving pieces of the space board. The ship's `stopShooting` guards everything that can
// end a level from its side, so a bomb and a flyer hitting it in one step fail the level once.
// A bullet, bomb or booster that has already been used up in a step ignores further contacts
// of that step (one bullet scores one hit).
#include "space/space_pieces.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/player_controls.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/contact.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_view.h"
#include "engine/ui/image.h"
#include "foundation/my_animator.h"
#include "foundation/sounds.h"
#include "foundation/utils.h"
#include "space/space_shooter_main.h"

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float DEGREES_PER_RADIAN = 57.29577951308232f;

// A piece marked for destruction can still be handed contacts in the same step, so the contact
// handlers ask this before they act.
bool Used(const engine::Component& component) { return component.Object().IsDestroyRequested(); }

void PlayAsNew(SpaceShooterMain& main, const std::string& sound, float seconds) {
    if (main.sounds) main.sounds->PlayAsNew(sound, seconds);
}

// Shrinks a life bar by one hit of `totalLife`, keeping its far end in place.
void ShrinkBar(SceneObject* bar, engine::SpriteView* renderer, float height, float length,
               float totalLife) {
    if (!bar || !renderer || totalLife <= 0.0f) return;
    // `height` and `length` are the bar's original measures, so each hit takes an equal share.
    // With 4 lives, height 1 and length 2, the size drops by 0.25, which draws 0.5 shorter; moving
    // the centre down by 0.25 then leaves the lower end where it was.
    renderer->size.y -= height / totalLife;
    engine::Transform& t = bar->GetTransform();
    Vec3 p = t.LocalPosition();
    p.y -= 0.5f * length / totalLife;
    t.SetLocalPosition(p);
}

}  // namespace

// Replaces any earlier animator. The pieces start their move on their first step, so the target
// and speed must be set on them before that.
void OwnedMove::Start(SceneObject* object, int animType, Vec3 target, float speed) {
    animator_ = std::make_unique<ObjectAnimator>(object, animType, target, speed);
}

// Takes the caller's pointer by reference and fills it, so each piece searches the scene only
// once. Callers can use the result unchecked, since a missing controller throws.
SpaceShooterMain& SpaceMainOf(SpaceShooterMain*& cache) {
    if (!cache) cache = SpaceShooterMain::FromScene();
    if (!cache) throw std::logic_error("The space scene has no controller on \"Main\"");
    return *cache;
}

// ---- The ship ----

void SpacePlayer::OnFrame() {
    // Setup has to come before steering and shooting, which work from the placed and scaled ship.
    if (!isInited) Init();
    SteerWithKeys();
    ConstantShoot();
}

void SpacePlayer::Init() {
    isInited = true;
    SpaceShooterMain& m = SpaceMainOf(main);
    SpaceShooterGameBoard& board = *m.spaceShooterGameBoard;
    if (SceneObject* flash = Utils::Find(Object(), "ConsumingBooster")) flash->SetActive(false);
    engine::Transform& t = GetTransform();
    t.SetPosition({0.0f, board.boardRect.YMin() + 2.0f, 0.0f});
    // The shorter side of a cell sets the scale, held between 0.7 and 2: cells of 1 by 0.5 give
    // 0.7. It multiplies the scale the ship already has, so running Init twice would apply it
    // twice.
    const float s = std::clamp(std::min(board.cellHeight, board.cellWidth), 0.7f, 2.0f);
    t.SetLocalScale(t.LocalScale() * s);

    SceneObject* images = Utils::Find(Object(), "PlayerImages");
    if (!images) throw std::logic_error("The ship has no \"PlayerImages\"");
    const auto& looks = images->GetTransform().Children();
    if (looks.empty()) throw std::logic_error("The ship has no looks");
    // Switching every look off first leaves exactly one visible, whichever were active in the
    // scene.
    for (engine::Transform* look : looks) look->Object().SetActive(false);
    // Looks repeat with the level: with 3 looks, level 4 shows index 1. A negative level would
    // give a negative remainder, which the max below turns into the first look.
    const int index = Utils::CurrentLevel() % static_cast<int>(looks.size());
    SceneObject* look = &looks[static_cast<std::size_t>(std::max(index, 0))]->Object();
    look->SetActive(true);
    playerImage = look;
}

void SpacePlayer::ConstantShoot() {
    if (stopShooting) return;
    SpaceShooterMain& m = SpaceMainOf(main);
    // A speed booster changes the rate while a cycle is running, so the cycle is rebuilt whenever
    // its length no longer matches.
    if (!shootingTimeCycle || shootingTimeCycle->cycleSeconds != m.playerShootingRate) {
        shootingTimeCycle.emplace(m.playerShootingRate);
    }
    if (!shootingTimeCycle->DidCycleEnd()) return;

    PlayAsNew(m, "Shooting", 2.0f);
    // The arc gun fires a single bullet whatever the gun count. The count itself is kept and
    // applies again once a booster switches back to single bullets.
    const bool arc = m.playerBulletType == "BulletArc";
    const int n = arc ? 1 : m.playerParallelGuns;
    if (n <= 0) return;
    const engine::Transform& ship = GetTransform();
    const float s = ship.LocalScale().x;
    const Vec3 pos = ship.Position();
    const SpaceShooterGameBoard& board = *m.spaceShooterGameBoard;
    for (int i = 0; i < n; ++i) {
        SceneObject* bulletObject = Utils::InstantiateRuntimeObject(m.playerBulletType, "Bullets");
        auto* bullet = bulletObject->GetComponent<SpaceBullet>();
        if (!bullet) throw std::logic_error("Bullet template without SpaceBullet");
        // Cuts the ship's width into n slices and fires from the middle of each. Width 1 with 2
        // guns gives slices of 0.5 and offsets 0.25 and -0.25; one gun gives offset 0.
        const float slice = s / static_cast<float>(n);
        const float offset = s * 0.5f - slice * static_cast<float>(i) - slice * 0.5f;
        engine::Transform& t = bulletObject->GetTransform();
        const Vec3 start{pos.x + offset, pos.y + 0.7f * ship.LocalScale().y, pos.z};
        t.SetPosition(start);
        const float targetY = m.isAsteroidsLevel ? 0.0f : board.boardRect.height + 1.0f;
        // The factor spreads the volley at its far end: with 1 the bullets stay parallel, with 20
        // a bullet starting 0.25 off centre ends 5 units to the side.
        const Vec3 target{pos.x + offset * m.playerOffsetTopFactor, targetY, pos.z};
        const Vec3 d = target - start;
        // The angle is measured from +y, as the bullet's picture points up. A path going equally
        // left and up gives 45 degrees, equally right and up -45.
        t.SetEulerAngles({0.0f, 0.0f, std::atan2(-d.x, d.y) * DEGREES_PER_RADIAN});
        // The bullet reads these fields when it starts its animators on its first frame, so they
        // have to be filled in here.
        bullet->finalPosition = target;
        bullet->moveSpeed = m.playerBulletMoveSpeed;
        // The crescent starts narrower and taller than its template, then flattens in flight
        // towards a quarter of the board's width.
        if (arc) {
            Vec3 scale = t.LocalScale();
            scale.x *= 0.6f;
            scale.y /= 0.6f;
            t.SetLocalScale(scale);
            bullet->finalScale = {board.boardRect.width * 0.25f, 0.2f, scale.z};
            bullet->scaleSpeed = 0.8f;
        }
    }
}

void SpacePlayer::OnDragAndDown(Vec2 screenPosition) {
    if (stopShooting) return;
    const Vec2 world = ConvertToWorldPosition(screenPosition);
    GetTransform().SetPosition({world.x, world.y, 0.0f});
}

void SpacePlayer::SteerWithKeys() {
    if (stopShooting) return;
    const Vec2 move = engine::PlayerControls::Current().Move();
    if (move == Vec2(0.0f)) return;
    const SpaceShooterGameBoard& board = *SpaceMainOf(main).spaceShooterGameBoard;
    // Speed is given in board widths per second, so crossing the board takes equally long on any
    // grid and at any frame rate.
    const float step = KEY_SPEED_BOARD_WIDTHS * board.boardRect.width * engine::Time::deltaTime;
    engine::Transform& t = GetTransform();
    const Vec3 p = t.Position();
    t.SetPosition({std::clamp(p.x + move.x * step, board.boardRect.XMin(), board.boardRect.XMax()),
                   std::clamp(p.y + move.y * step, board.boardRect.YMin(), board.boardRect.YMax()),
                   p.z});
}

Vec2 SpacePlayer::ConvertToWorldPosition(Vec2 screenPosition) {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) throw std::logic_error("The space scene has no main camera");
    // Distance from the camera to the plane z = 0 where the pieces move: a camera at z = -10 gives
    // 10. A perspective camera needs it to find the right point under the finger.
    const float depth = -camera->GetTransform().Position().z;
    const Vec3 world = camera->ScreenToWorldPoint({screenPosition.x, screenPosition.y, depth});
    return {world.x, world.y};
}

// Touching the boss itself does not count as a hit, as its tag is not among these. A bomb may
// reach GotHit from here and from its own handler; the second call stops at stopShooting.
void SpacePlayer::OnContactBegin(const engine::Contact& contact) {
    if (stopShooting || !contact.otherObject) return;
    const std::string& tag = contact.otherObject->Tag();
    if (tag == SpaceTags::FLYER || tag == SpaceTags::FLYER_BOMB || tag == SpaceTags::ASTEROID) {
        GotHit(contact.otherObject);
    }
}

void SpacePlayer::GotHit(SceneObject* other) {
    if (stopShooting) return;
    SpaceShooterMain& m = SpaceMainOf(main);
    // The boss's last bombs still fall while it explodes: the level is won all the same.
    if (m.bossBeaten) return;
    // Set before anything else happens, so that a further hit returns early. It also ends
    // steering, dragging, shooting and the taking of boosters.
    stopShooting = true;
    Utils::Log("Space ship hit by " + (other ? other->Name() : std::string("nothing")));
    const Vec3 at =
        playerImage ? playerImage->GetTransform().Position() : GetTransform().Position();
    m.CreateExplosion("ExplosionBig", at);
    if (m.sounds) m.sounds->Play("ExplodePlayer");
    // Only the look is hidden; the ship object stays, so its handlers can still be called and rely
    // on stopShooting.
    if (playerImage) playerImage->SetActive(false);
    m.LevelFailed();
    if (m.myAnimator) m.myAnimator->DeleteAll();
}

// Kinds are told apart by the start of the name, so a suffix does no harm. The changes are written
// to the controller, where ConstantShoot reads them for the next volley. A booster already marked
// for destruction is refused, so it counts once.
void SpacePlayer::ConsumeBooster(SceneObject* booster) {
    if (stopShooting || !booster || booster->IsDestroyRequested()) return;
    SpaceShooterMain& m = SpaceMainOf(main);
    const std::string& name = booster->Name();
    auto is = [&name](const char* prefix) { return name.rfind(prefix, 0) == 0; };
    if (is("BoosterSpread")) {
        m.playerBulletType = "BulletSingle";
        m.playerOffsetTopFactor = 20.0f;
    }
    if (is("BoosterParallel")) {
        m.playerBulletType = "BulletSingle";
        m.playerOffsetTopFactor = 1.0f;
    }
    // The spread factor can stay as it is: the one arc bullet has offset 0, so the factor does not
    // move it.
    if (is("BoosterArc")) m.playerBulletType = "BulletArc";
    if (is("BoosterPlusOne")) m.playerParallelGuns = std::min(m.playerParallelGuns + 1, 7);
    if (is("BoosterSpeed")) {
        // The rate is the length of a cycle, so smaller is faster: 0.5 becomes 0.4, then 0.32, and
        // never less than 0.1.
        m.playerShootingRate = std::max(m.playerShootingRate * 0.8f, 0.1f);
        m.playerBulletMoveSpeed = std::min(m.playerBulletMoveSpeed * 1.2f, 50.0f);
    }
    engine::Destroy(booster);
    AnimateBoosterConsumption();
}

void SpacePlayer::AnimateBoosterConsumption() {
    SpaceShooterMain& m = SpaceMainOf(main);
    PlayAsNew(m, "ConsumeABooster", 2.0f);
    SceneObject* flash = Utils::Find(Object(), "ConsumingBooster");
    if (!flash || !m.myAnimator) return;
    // One flash at a time: a booster taken while it is still showing only plays the sound.
    if (flash->ActiveSelf() || m.myAnimator->HasAnimation(flash)) return;
    flash->GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
    // Each step waits for the id of the one before: show, grow, hide. The flash therefore ends
    // inactive, which the check above needs to let the next one start.
    const int show = m.myAnimator->AddAnim(flash, MyAnimator::ANIM_ENABLE, Vec3(0.0f), 0.0f);
    const int grow =
        m.myAnimator->AddWaitingAnim(flash, MyAnimator::ANIM_SCALE, {1.0f, 1.0f, 0.0f}, 0.4f, show);
    m.myAnimator->AddWaitingAnim(flash, MyAnimator::ANIM_DISABLE, Vec3(0.0f), 0.0f, grow);
}

// ---- Bullets ----

void SpaceBullet::OnFrame() {
    // Scaling runs beside the move and its result is ignored; only the end of the move removes the
    // bullet.
    if (scaleSpeed != NO_SCALING) AnimateStepScale();
    if (!AnimateStepMove()) engine::Destroy(&Object());
}

bool SpaceBullet::AnimateStepMove() {
    if (!moveAnimator.Started()) {
        moveAnimator.Start(&Object(), MyAnimator::ANIM_POSITION, finalPosition, moveSpeed);
    }
    return moveAnimator.Step();
}

bool SpaceBullet::AnimateStepScale() {
    if (!scaleAnimator.Started()) {
        scaleAnimator.Start(&Object(), MyAnimator::ANIM_SCALE, finalScale, scaleSpeed);
    }
    return scaleAnimator.Step();
}

// Only flyers, the boss and asteroids stop a bullet; with any other tag it flies on. The bullet
// reports the hit to its target and then marks itself, so further contacts in this step are
// ignored.
void SpaceBullet::OnContactBegin(const engine::Contact& contact) {
    if (Used(*this) || !contact.otherObject) return;
    SceneObject* other = contact.otherObject;
    const std::string& tag = other->Tag();
    if (tag == SpaceTags::FLYER) {
        if (auto* flyer = other->GetComponent<SpaceFlyer>()) flyer->HittingYou();
    } else if (tag == SpaceTags::MEGA_FLYER) {
        // A contact may come without points; the bullet's own position then stands in for the
        // place of the explosion.
        const Vec3 point =
            contact.pointCount > 0 ? contact.points[0].point : GetTransform().Position();
        if (auto* boss = other->GetComponent<MegaFlyer>()) boss->HittingYou(point);
    } else if (tag == SpaceTags::ASTEROID) {
        if (auto* asteroid = other->GetComponent<SpaceAsteroid>()) asteroid->HittingYou();
    } else {
        return;
    }
    engine::Destroy(&Object());
}

// ---- Flyers ----

void SpaceFlyer::OnStart() {
    SpaceShooterMain& m = SpaceMainOf(main);
    totalLife = lifeCurrent = m.flyerLife;
    SceneObject* bar = Utils::Find(Object(), "LifeProgress");
    progressLife = bar;
    progressLifeRenderer = bar ? bar->GetComponent<engine::SpriteView>() : nullptr;
    // Remembers the full measures, because ShrinkBar takes its share from these and not from the
    // bar as already shortened.
    if (progressLifeRenderer) originalProgressHeight = progressLifeRenderer->size.y;
    if (bar) originalProgressLength = bar->GetTransform().LocalScale().y;
}

void SpaceFlyer::HittingYou() {
    SpaceShooterMain& m = SpaceMainOf(main);
    lifeCurrent -= 1.0f;
    engine::Transform* parent = GetTransform().Parent();
    // When this component sits on a child, the parent counts as the whole flyer and is what gets
    // reported and destroyed.
    SceneObject* flyer = parent ? &parent->Object() : &Object();
    if (lifeCurrent > 0.0f) {
        m.CreateExplosion("Explosion4", flyer->GetTransform().Position());
        PlayAsNew(m, "Hitting", 0.25f);
        ShrinkBar(progressLife.Get(), progressLifeRenderer, originalProgressHeight,
                  originalProgressLength, totalLife);
    } else if (lifeCurrent == 0.0f) {
        // Life falls by 1 a hit, so a whole-number life passes through exactly 0 once. Further
        // hits in the same step take it below 0 and reach neither branch, so points and drops are
        // given once.
        PlayAsNew(m, "ExplodeFlyer", 2.0f);
        m.AddPoints("Flyer", GetTransform().Position());
        m.DeleteFlyer(flyer);
        m.CreateExplosion("Explosion1", flyer->GetTransform().Position());
        CreateBooster();
        CreateBomb();
        // Comes last, since the explosion, booster and bomb above all read positions from the
        // flyer.
        engine::Destroy(flyer);
    }
}

// Rolled apart from the bomb, so a beaten flyer can leave both, in about 0.2 * 0.2 = 4 percent of
// cases.
void SpaceFlyer::CreateBooster() {
    if (Utils::randPercent(20)) SpaceMainOf(main).CreateBooster(GetTransform().Position());
}

void SpaceFlyer::CreateBomb() {
    if (!Utils::randPercent(20)) return;
    SpaceShooterMain& m = SpaceMainOf(main);
    const Vec3 p = GetTransform().Position();
    m.CreateBomb(p, {p.x, m.spaceShooterGameBoard->boardRect.YMin() - 0.5f, p.z}, 2,
                 m.bombMovingSpeed);
}

// ---- The boss ----

void MegaFlyer::OnStart() {
    SpaceShooterMain& m = SpaceMainOf(main);
    totalLife = lifeCurrent = m.megaFlyerLife;
    SceneObject* bar = Utils::Find(Object(), "Images/LifeProgress");
    progressLife = bar;
    progressLifeRenderer = bar ? bar->GetComponent<engine::SpriteView>() : nullptr;
    if (progressLifeRenderer) originalProgressHeight = progressLifeRenderer->size.y;
    if (bar) originalProgressLength = bar->GetTransform().LocalScale().y;
    // Shows the full bar from the start, not just after the first hit.
    ShowLifeOnHud();
}

void MegaFlyer::ShowLifeOnHud() const {
    SceneObject* hud = Utils::Find("Canvas/" + HUD_LIFE_BAR);
    if (!hud) return;
    hud->SetActive(lifeCurrent > 0.0f);
    if (SceneObject* fill = Utils::Find(*hud, "Fill")) {
        if (auto* image = fill->GetComponent<engine::Image>()) {
            // Share of life left, such as 30 of 40 = 0.75. A total of 0 gives an empty bar instead
            // of a division by zero.
            image->fillAmount = totalLife > 0.0f ? std::max(lifeCurrent, 0.0f) / totalLife : 0.0f;
        }
    }
}

void MegaFlyer::OnFrame() {
    Shoot();
    CreateBooster();
}

void MegaFlyer::Shoot() {
    SpaceShooterMain& m = SpaceMainOf(main);
    if (!shootingTimeCycle) shootingTimeCycle.emplace(m.megaFlyerShootingCycle, 3.0f);
    // The chance is rolled only when a cycle ends, not on each frame, so about one cycle in five
    // passes without bombs.
    if (shootingTimeCycle->DidCycleEnd() && Utils::randPercent(80)) StartSequence(CreateBombs());
}

void MegaFlyer::CreateBooster() {
    if (!boosterTimeCycle) boosterTimeCycle.emplace(3.0f, 6.0f);
    if (boosterTimeCycle->DidCycleEnd() && Utils::randPercent(70)) {
        SpaceMainOf(main).CreateBooster(GetTransform().Position());
    }
}

engine::Sequence MegaFlyer::CreateBombs() {
    SpaceShooterMain& m = SpaceMainOf(main);
    for (int volley = 0; volley < 8; ++volley) {
        co_await engine::Wait{0.5f};
        // Read anew after each wait, so every volley starts from where the boss is now. Eight
        // waits of half a second spread the 40 bombs over about 4 seconds.
        const Vec3 p = GetTransform().Position();
        const float bottom = m.spaceShooterGameBoard->boardRect.YMin() - 0.5f;
        // A fan of five: one bomb falls straight down, the others aim 3 and 6 units to either
        // side, all ending half a unit below the board.
        for (float d : {-6.0f, -3.0f, 0.0f, 3.0f, 6.0f}) {
            m.CreateBomb(p, {p.x + d, bottom, p.z}, std::numeric_limits<int>::max(),
                         m.bombMovingSpeedForMega);
        }
    }
}

void MegaFlyer::HittingYou(Vec3 contactPoint) {
    SpaceShooterMain& m = SpaceMainOf(main);
    const Vec3 p = GetTransform().Position();
    // Points are given for each hit on the boss, while a flyer pays only when it is beaten.
    m.AddPoints("MegaFlyerLife", p);
    lifeCurrent -= 1.0f;
    ShowLifeOnHud();
    if (lifeCurrent > 0.0f) {
        PlayAsNew(m, "Hitting", 0.25f);
        m.CreateExplosion("Explosion2", {contactPoint.x, contactPoint.y, p.z});
        ShrinkBar(progressLife.Get(), progressLifeRenderer, originalProgressHeight,
                  originalProgressLength, totalLife);
    } else if (lifeCurrent == 0.0f) {
        // Must be set before the explosion starts: Terminate waits 1.5 seconds before it reports
        // the win, and until then this flag keeps GotHit from failing the level.
        m.bossBeaten = true;
        if (progressLifeRenderer) progressLifeRenderer->SetEnabled(false);
        StartSequence(Terminate());
    }
}

engine::Sequence MegaFlyer::Terminate() {
    SpaceShooterMain& m = SpaceMainOf(main);
    PlayAsNew(m, "ExplodeMega", 2.0f);
    m.CreateExplosion("ExplosionBig", GetTransform().Position());
    co_await engine::Wait{1.5f};
    m.LevelWon(0.1f);
}

// ---- Asteroids ----

void SpaceAsteroid::OnStart() {
    SpaceShooterMain& m = SpaceMainOf(main);
    const SpaceShooterGameBoard::BoardRect rect = m.spaceShooterGameBoard->boardRect;
    engine::Transform& t = GetTransform();
    const float size = Utils::rand(1.0f, 3.0f);
    // Each axis draws its own factor, which makes the sphere a lumpy rock: size 2 gives between
    // 1.2 and 2.8 on each axis.
    t.SetLocalScale({size * RandScale(), size * RandScale(), size * RandScale()});
    t.SetPosition({Utils::rand(rect.XMin(), rect.XMax()), rect.YMax() + 2.0f, 0.0f});
    const Vec3 ship = m.player ? m.player->GetTransform().Position() : Vec3(0.0f);
    // Aims at the ship's x as it is now and does not follow it, so the player can move out of the
    // way. Both ends of the path lie 2 units outside the board.
    finalPosition = {ship.x, rect.YMin() - 2.0f, ship.z};
}

void SpaceAsteroid::OnFrame() {
    AnimateStepRotate();
    if (!AnimateStepMove()) engine::Destroy(&Object());
}

float SpaceAsteroid::RandScale() { return Utils::rand(0.6f, 1.4f); }

Vec3 SpaceAsteroid::RandomAngles() {
    const float x = Utils::rand(-180.0f, 180.0f);
    const float y = Utils::rand(-180.0f, 180.0f);
    const float z = Utils::rand(-180.0f, 180.0f);
    return {x, y, z};
}

bool SpaceAsteroid::AnimateStepMove() {
    if (!moveAnimator.Started()) {
        moveAnimator.Start(&Object(), MyAnimator::ANIM_POSITION, finalPosition, moveSpeed);
    }
    return moveAnimator.Step();
}

void SpaceAsteroid::AnimateStepRotate() {
    if (!rotateAnimator.Started()) {
        rotateAnimator.Start(&Object(), MyAnimator::ANIM_ROTATION, RandomAngles(), 20.0f);
    }
    // A finished turn is cleared, so the next frame starts one towards new random angles and the
    // rock keeps tumbling.
    if (!rotateAnimator.Step()) rotateAnimator.Clear();
}

void SpaceAsteroid::HittingYou() {
    // An asteroid breaks at the first hit; this check keeps a second bullet in the same step from
    // scoring again.
    if (Object().IsDestroyRequested()) return;
    SpaceShooterMain& m = SpaceMainOf(main);
    const Vec3 p = GetTransform().Position();
    m.CreateExplosion("Explosion5-Smoke", p);
    PlayAsNew(m, "ExplodeAsteroid", 2.0f);
    m.AddPoints("Asteroid", p);
    engine::Destroy(&Object());
}

// ---- Boosters and bombs ----

void SpaceBooster::OnFrame() {
    if (!AnimateStepMove()) engine::Destroy(&Object());
}

bool SpaceBooster::AnimateStepMove() {
    if (!moveAnimator.Started()) {
        // The speed is read once, when the fall begins; a later change affects only boosters that
        // have not started.
        moveAnimator.Start(&Object(), MyAnimator::ANIM_POSITION, finalPosition,
                           SpaceMainOf(main).boosterMovingSpeed);
    }
    return moveAnimator.Step();
}

void SpaceBooster::OnContactBegin(const engine::Contact& contact) {
    if (Used(*this) || !contact.otherObject) return;
    if (contact.otherObject->Tag() != SpaceTags::PLAYER) return;
    // The ship has to come first, as ConsumeBooster refuses a booster already marked for
    // destruction. The Destroy below still removes one that the ship turned down because it was
    // already hit.
    if (auto* ship = contact.otherObject->GetComponent<SpacePlayer>())
        ship->ConsumeBooster(&Object());
    engine::Destroy(&Object());
}

void FlyerBomb::OnFrame() {
    if (!AnimateStepMove()) engine::Destroy(&Object());
}

bool FlyerBomb::AnimateStepMove() {
    if (!moveAnimator.Started()) {
        moveAnimator.Start(&Object(), MyAnimator::ANIM_POSITION, finalPosition, speed);
    }
    return moveAnimator.Step();
}

// The bomb is used up on touching the player even when GotHit does nothing, as after the boss is
// beaten.
void FlyerBomb::OnContactBegin(const engine::Contact& contact) {
    if (Used(*this) || !contact.otherObject) return;
    if (contact.otherObject->Tag() != SpaceTags::PLAYER) return;
    if (auto* ship = contact.otherObject->GetComponent<SpacePlayer>()) ship->GotHit(&Object());
    engine::Destroy(&Object());
}

// ---- Wings ----

void Wing::OnFrame() {
    engine::Transform& t = GetTransform();
    Vec3 angles = t.LocalEulerAngles();
    float z = angles.z;
    // Together with the next check this brings z into the range above -180 up to 180: 350 becomes
    // -10. Both flap limits must lie in that range, or the wing would never reach them.
    if (z < 0.0f) z += 360.0f;
    // Angles just below zero read as nearly 360: a wing flapping from 0 must see them as small.
    if (z > 180.0f) z -= 360.0f;
    const float step = speed * engine::Time::deltaTime;
    if (isForward) {
        z += step;
        // Stops exactly at the limit and turns round, so the overshoot of a long frame is dropped:
        // with a limit of 30 and a step of 3, 29 goes to 30 and then to 27.
        if (z >= rotateAngleTo) {
            z = rotateAngleTo;
            isForward = false;
        }
    } else {
        z -= step;
        if (z <= rotateAngleFrom) {
            z = rotateAngleFrom;
            isForward = true;
        }
    }
    angles.z = z;
    t.SetLocalEulerAngles(angles);
}
