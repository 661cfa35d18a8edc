// The path is traced on the board's own data (ShotTracer), the same code the level
// generator's player aims with. The flight is paced in game time rather than in frames, so a
// shot takes as long at 30 frames a second as at 144.
#include "bubbles/shooter_path.h"

#include <cmath>

#include "bubbles/bubble_animations.h"
#include "bubbles/bubble_kinds.h"
#include "bubbles/bubble_shooter_level.h"
#include "engine/core/engine.h"
#include "engine/core/player_controls.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_view.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "foundation/utils.h"

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// Scale of the dot that stands for the ball during the flight in Shoot; the other dots stay at
// scale 1.
constexpr float DOT_SIZE_FACTOR = 5.0f;

SceneObject* Need(const std::string& path) {
    SceneObject* object = Utils::Find(path);
    if (!object) throw std::logic_error("The bubble scene has no object at \"" + path + "\"");
    return object;
}

}  // namespace

void ShooterPath::OnStart() { FindObjects(); }

void ShooterPath::FindObjects() {
    if (main) return;
    main = BubbleShooterLevel::FromScene();
    dots = Need("BubbleShooterLevel/Dots");
    hand = Need("BubbleShooterLevel/Hand");
    shotsCounterText =
        Need("Canvas/BubbleShooterCanvas/ShotsCounter/Text")->GetComponent<engine::Label>();
    // Counts idle time from now, so the first reminder comes only after a full interval.
    lastSnoozeTime = engine::Time::time;
}

void ShooterPath::OnFrame() {
    // Keys are read before the idle check, so a key used in this frame resets the timer first and
    // holds the reminder back.
    AimAndShootWithKeys();
    if (engine::Time::time - lastSnoozeTime > IDLE_REMINDER_SECONDS) {
        lastSnoozeTime = engine::Time::time;
        if (main) main->SnoozeUser();
    }
}

Vec2 ShooterPath::ShooterPosition() const {
    const Vec3 p = GetTransform().Position();
    return {p.x, p.y};
}

ShotTracer::Def ShooterPath::TracerDef() const {
    // The side limits lie at half the board's width on either side of x = 0; without a level, 5
    // units are used.
    const float half = main ? main->measures.boardWidth / 2.0f : 5.0f;
    return {pathLength, -half, half};
}

void ShooterPath::EnableShooting() {
    isShootingEnable = true;
    // The loss is decided here and not in UpdateShotsCounter: Shoot takes the last shot off the
    // counter before the board handles the hit, so a count of 0 alone must not end the level.
    if (shotsCounter <= 0 && main && !main->levelFinish) main->LevelFailed();
}

void ShooterPath::UpdateShotsCounter(int adding) {
    shotsCounter += adding;
    if (shotsCounterText) shotsCounterText->text = std::to_string(shotsCounter);
}

// Null for an index outside the pool, which the loops over the dots use as their end mark.
SceneObject* ShooterPath::Dot(int index) const {
    SceneObject* pool = dots.Get();
    if (!pool || index < 0 || index >= pool->GetTransform().ChildCount()) return nullptr;
    return &pool->GetTransform().GetChild(index)->Object();
}

void ShooterPath::DisablePath() {
    for (int i = 0;; ++i) {
        SceneObject* dot = Dot(i);
        // Stopping at the first hidden dot relies on the lit dots running from index 0 without a
        // gap, as DrawLines lays them.
        if (!dot || !dot->ActiveSelf()) return;
        dot->SetActive(false);
    }
}

bool ShooterPath::NormalizePointerPosition(Vec2 screen, Vec2& direction) const {
    SceneObject* panel = Utils::Find("Canvas/BubbleShooterCanvas/PanelAiming");
    engine::Camera* camera = engine::Camera::Main();
    if (!panel || !camera) return false;
    auto* rect = panel->GetComponent<engine::UiRect>();
    if (!rect) return false;
    Vec3 corners[4];
    rect->GetWorldCorners(corners);
    // A pointer lower than the panel's first corner is not an aim, and direction is then left
    // untouched.
    if (screen.y < corners[0].y) return false;
    // Distance from the camera to the plane z = -0.2; a camera at z = -10 gives 9.8.
    const float depth = -0.2f - camera->GetTransform().Position().z;
    const Vec3 world = camera->ScreenToWorldPoint({screen.x, screen.y, depth});
    direction = Vec2(world.x, world.y) - ShooterPosition();
    return true;
}

// Runs every frame. Without key input it leaves the idle timer and any hint alone; with input it
// cancels the hint, turns the aim and redraws the path, then shoots if asked.
void ShooterPath::AimAndShootWithKeys() {
    const engine::PlayerControls controls = engine::PlayerControls::Current();
    const float turn = controls.Aim();
    const bool shoot = controls.ShootPressed();
    if (turn == 0.0f && !shoot) {
        // A path aimed with the keys comes back once the next ball is ready.
        if (aimingWithKeys_ && isShootingEnable && !inAnimationMode && Dot(0) &&
            !Dot(0)->ActiveSelf()) {
            DrawPath();
        }
        return;
    }
    // Must be read before the flag is cleared, since it tells below whether givenDirection was
    // last set by a hint.
    const bool hintWasAiming = inAnimationMode;
    inAnimationMode = false;
    lastSnoozeTime = engine::Time::time;
    if (!isShootingEnable || !main) return;
    // A hint's sweep is not the player's aim: the keys start from straight up, as they do
    // before anything has aimed.
    if (hintWasAiming || !playerAimed_) givenDirection = {0.0f, 1.0f, -0.1f};
    aimingWithKeys_ = true;
    playerAimed_ = true;
    // Turning keeps the aim's angle within the upper half, away from the flat sides; the
    // pointer may have left it anywhere, so the first turn brings it back inside.
    const float minAngle = glm::radians(KEY_AIM_MIN_DEGREES);
    float angle = std::atan2(givenDirection.y, givenDirection.x);
    // atan2 gives -180 to 180 degrees. An aim down and to the left, say -170, becomes 190 here and
    // so clamps to the left limit; unshifted, it would jump to the right one.
    if (angle < -glm::half_pi<float>()) angle += glm::two_pi<float>();
    // A positive turn lowers the angle, which swings the aim clockwise. Scaling by deltaTime keeps
    // the turning speed independent of the frame rate.
    angle -= turn * glm::radians(KEY_TURN_DEGREES_PER_SECOND) * engine::Time::deltaTime;
    angle = glm::clamp(angle, minAngle, glm::pi<float>() - minAngle);
    givenDirection = {std::cos(angle), std::sin(angle), -0.1f};
    DrawPath();
    // Comes after DrawPath so that the shot uses the landing slot of the angle just set. The
    // position argument is ignored.
    if (shoot) ShooterPath_OnPointerUp({});
}

void ShooterPath::OnDragAndDown(Vec2 screen) {
    aimingWithKeys_ = false;
    inAnimationMode = false;
    lastSnoozeTime = engine::Time::time;
    if (!isShootingEnable || !main) return;
    Vec2 direction;
    if (NormalizePointerPosition(screen, direction)) {
        givenDirection = {direction.x, direction.y, -0.1f};
        // Set only for a valid aim, so that the keys carry on from the pointer's direction instead
        // of starting at straight up.
        playerAimed_ = true;
        DrawPath();
    } else {
        DisablePath();
        currentlySelectedBubbleId = BubbleGrid::NO_ID;
        main->HighlightNeighbors(BubbleGrid::NO_ID);
    }
}

void ShooterPath::DrawPath() {
    // The old path is hidden first, because a shorter new one would leave its surplus dots lit.
    DisablePath();
    if (!main || !main->bubblesInfo) return;
    const ShotTracer tracer(*main->bubblesInfo, main->measures, main->BoardY(),
                            main->VisiblePlaceholders(), TracerDef());
    const ShotTracer::Trace trace =
        tracer.TracePath(ShooterPosition(), {givenDirection.x, givenDirection.y});
    // Stored before DrawLines runs, which reads it to find the height where the path should end.
    currentlySelectedBubbleId = trace.landingId;
    if (trace.HasLanding()) {
        main->ShowPlaceholderBubble(trace.landingId);
        main->HighlightNeighbors(trace.landingId);
    } else {
        main->HidePlaceholderBubble();
        main->HighlightNeighbors(BubbleGrid::NO_ID);
    }
    DrawLines(trace.points);
}

// Gives 0 or at least 2, never 1: a product of 7.6 makes 7 gaps and 8 dots, one on each end, while
// a product below 1 makes none. DrawLine relies on this when it divides by the number of gaps.
int ShooterPath::DotsOnSegment(float length) {
    const int n = static_cast<int>(std::floor(DOTS_PER_UNIT * length));
    return n <= 0 ? 0 : n + 1;
}

void ShooterPath::DrawLines(const std::vector<Vec2>& points) {
    const bool hasTarget = currentlySelectedBubbleId != BubbleGrid::NO_ID && main;
    const float targetY = hasTarget ? main->GetBubblePosById(currentlySelectedBubbleId).y : 0.0f;
    int index = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Vec2 a = points[i - 1];
        const Vec2 b = points[i];
        if (!hasTarget || b.y <= targetY) {
            index = DrawLine(a.x, a.y, b.x, b.y, index);
            continue;
        }
        // Shortens the segment by its vertical overshoot. From (0,0) to (3,4) with targetY 2, the
        // length 5 loses 2 and the end falls at (1.8,2.4). The points after this segment are
        // dropped.
        float length = glm::length(b - a) - (b.y - targetY);
        // An overshoot larger than the segment itself would turn the direction round, so a short
        // stub is used instead.
        if (length < 0.0f) length = 0.1f;
        const Vec2 end = a + glm::normalize(b - a) * length;
        DrawLine(a.x, a.y, end.x, end.y, index);
        return;
    }
}

// Returns the last index used, not the next free one, so the following segment starts on the
// shared corner dot. Eight dots from index 0 fill 0 to 7 and return 7. A segment too short for
// dots returns the index unchanged.
int ShooterPath::DrawLine(float x0, float y0, float x1, float y1, int availableDotIndex) {
    const int count = DotsOnSegment(std::hypot(x1 - x0, y1 - y0));
    if (count == 0) return availableDotIndex;
    const int n = count - 1;
    const engine::Color color = BubbleKinds::GetColor(shootingBubbleType);
    int index = availableDotIndex;
    for (int i = 0; i <= n; ++i) {
        SceneObject* dot = Dot(availableDotIndex + i);
        // When the pool runs out, the path is simply cut short.
        if (!dot) break;
        const float t = static_cast<float>(i) / static_cast<float>(n);
        dot->GetTransform().SetPosition({x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, -0.05f});
        dot->SetActive(true);
        if (auto* sprite = dot->GetComponent<engine::SpriteView>()) sprite->color = color;
        index = availableDotIndex + i;
    }
    return index;
}

void ShooterPath::ShooterPath_OnPointerUp(Vec2) {
    if (!isShootingEnable) return;
    // Cleared at once, so a second release or key press cannot start another shot; it stays off
    // until EnableShooting is called.
    isShootingEnable = false;
    if (Object().ActiveInHierarchy()) StartSequence(Shoot());
}

// Plays the flight by enlarging one path dot after another, then takes off the shot and hands the
// hit to the level. The lit dots are the flight's track, and they stay put because keys and drags
// do not redraw while shooting is disabled.
engine::Sequence ShooterPath::Shoot() {
    inFlight = true;
    co_await engine::NextFrame{};
    if (main && main->sounds) main->sounds->PlayAsNew("ShootBall", 1.0f);
    const float start = engine::Time::time;
    if (currentlySelectedBubbleId != BubbleGrid::NO_ID) {
        SceneObject* enlarged = nullptr;
        for (;;) {
            const float elapsed = engine::Time::time - start;
            // Moves two dots at a time, starting at dot 2: when elapsed time times the rate is 5,
            // the index is 2 + 2 * 2 = 6. A slow frame skips dots instead of delaying the ball.
            const int index = 2 + 2 * static_cast<int>(elapsed * FLIGHT_DOTS_PER_SECOND / 2.0f);
            SceneObject* dot = Dot(index);
            // The first hidden or missing dot marks the end of the path and so of the flight.
            if (!dot || !dot->ActiveSelf()) break;
            if (enlarged != dot) {
                if (enlarged) enlarged->GetTransform().SetLocalScale(Vec3(1.0f));
                dot->GetTransform().SetLocalScale(Vec3(DOT_SIZE_FACTOR));
                enlarged = dot;
            }
            co_await engine::NextFrame{};
        }
        // The dots are reused by later paths, so the last enlarged one must get its normal size
        // back.
        if (enlarged) enlarged->GetTransform().SetLocalScale(Vec3(1.0f));
    }
    lastFlightSeconds = engine::Time::time - start;
    DisablePath();
    UpdateShotsCounter(-1);
    // The counter and this flag are already up to date when the level starts deleting bubbles.
    inFlight = false;
    if (main) {
        main->HidePlaceholderBubble();
        main->DeleteHighlightedBubbles();
    }
    currentlySelectedBubbleId = BubbleGrid::NO_ID;
}

void ShooterPath::ShooterPath_OnSwitchLeft() {
    // A player's switch cancels a running hint, while OnSwitchLeft alone leaves it going.
    inAnimationMode = false;
    OnSwitchLeft();
}

void ShooterPath::ShooterPath_OnSwitchRight() {
    inAnimationMode = false;
    OnSwitchRight();
}

void ShooterPath::OnSwitchLeft() {
    if (isShootingEnable) SwitchBallColor(false);
}

void ShooterPath::OnSwitchRight() {
    if (isShootingEnable) SwitchBallColor(true);
}

void ShooterPath::SwitchBallColor(bool right) {
    // Trades the middle ball with the one on the chosen side; the third keeps its place.
    std::swap(shootingBubbleType, right ? shootingBubbleTypeRight : shootingBubbleTypeLeft);
    if (!main) return;
    main->UpdateShootingColorBalls();
    if (main->myAnimator) BubbleAnimations::AnimateSwitchPairOfColors(*main->myAnimator, right);
}

// ---- Hints ----

engine::Sequence ShooterPath::AnimateAiming(float delay) {
    if (hintRunning_) co_await engine::NextFrame{};
    hintRunning_ = true;
    // Doubles as the cancel flag: player input clears it, and the sequence then skips its
    // remaining sweeps but still runs to the end to hide the hand and note.
    inAnimationMode = true;
    co_await engine::Wait{delay};
    SceneObject* note = Need("Canvas/BubbleShooterCanvas/InformationPanels/InfoAimAndShoot");
    // Checked again because the player may have acted during the delay.
    if (inAnimationMode) {
        BubbleAnimations::FadeIn(*main->myAnimator, note);
        if (hand) hand->SetActive(true);
    }
    co_await AnimateAimingStep(0.0f, 1.7f, 0.02f);
    co_await AnimateAimingStep(1.7f, -1.7f, -0.02f);
    co_await AnimateAimingStep(-1.7f, 0.0f, 0.02f);
    if (hand) hand->SetActive(false);
    BubbleAnimations::FadeOut(*main->myAnimator, note);
    // After an interruption the path on screen belongs to the player, so only an undisturbed hint
    // clears it.
    if (inAnimationMode) {
        DisablePath();
        currentlySelectedBubbleId = BubbleGrid::NO_ID;
        main->HidePlaceholderBubble();
        main->HighlightNeighbors(BubbleGrid::NO_ID);
    }
    inAnimationMode = false;
    hintRunning_ = false;
}

engine::Sequence ShooterPath::AnimateAimingStep(float low, float high, float step) {
    float x = low;
    // Repeated adding of 0.02 may never hit the end value exactly, so the sweep stops once less
    // than one step remains. The sign of step must lead from low to high.
    while (std::abs(x - high) >= std::abs(step) && inAnimationMode) {
        x += step;
        givenDirection = {x, 2.0f, -0.1f};
        DrawPath();
        if (hand) {
            const Vec2 along = glm::normalize(Vec2(x, 2.0f));
            // Keeps the hand 4.5 units from the shooter along the aim, whatever the length of the
            // direction.
            const Vec2 at = ShooterPosition() + 4.5f * along;
            hand->GetTransform().SetPosition({at.x, at.y, -2.0f});
        }
        co_await engine::Wait{0.01f};
    }
}

engine::Sequence ShooterPath::AnimateSwitching(float delay) {
    if (hintRunning_) co_await engine::NextFrame{};
    hintRunning_ = true;
    inAnimationMode = true;
    co_await engine::Wait{delay};
    SceneObject* note = Need("Canvas/BubbleShooterCanvas/InformationPanels/InfoSwitchColor");
    // The aiming hint uses the same hand, so the scale is put back to 1 at the end.
    if (hand) hand->GetTransform().SetLocalScale(Vec3(0.6f));
    if (inAnimationMode) BubbleAnimations::FadeIn(*main->myAnimator, note);
    co_await AnimateSingleSwitch(true);
    // These are real swaps of the player's balls: left A, middle B, right C end as C, A, B.
    co_await AnimateSingleSwitch(false);
    BubbleAnimations::FadeOut(*main->myAnimator, note);
    if (hand) {
        hand->GetTransform().SetLocalScale(Vec3(1.0f));
        hand->SetActive(false);
    }
    inAnimationMode = false;
    hintRunning_ = false;
}

engine::Sequence ShooterPath::AnimateSingleSwitch(bool right) {
    const Vec2 shooter = ShooterPosition();
    const float x = shooter.x + (right ? 1.7f : -1.7f);
    if (inAnimationMode && hand) {
        hand->SetActive(true);
        hand->GetTransform().SetPosition({x, shooter.y - 1.6f, -4.0f});
        main->myAnimator->AddAnim(hand.Get(), MyAnimator::ANIM_POSITION,
                                  {x, shooter.y - 1.1f, -4.0f}, 0.4f);
        if (engine::Transform* ripple = hand->GetTransform().Find("HandRipleAnimator")) {
            SceneObject* r = &ripple->Object();
            const int on = main->myAnimator->AddAnim(r, MyAnimator::ANIM_ENABLE, Vec3(0.0f), 0.4f);
            // Each ripple step is given the id of the one before it, which chains them: show, hold
            // for 0.5 seconds, hide.
            const int hold =
                main->myAnimator->AddWaitingAnim(r, MyAnimator::ANIM_DELAY, Vec3(0.0f), 0.5f, on);
            main->myAnimator->AddWaitingAnim(r, MyAnimator::ANIM_DISABLE, Vec3(0.0f), 0.0f, hold);
        }
    }
    co_await engine::Wait{1.0f};
    // The flag is tested anew after the wait, so a player who acted meanwhile does not have the
    // colors swapped under them.
    if (inAnimationMode) {
        SwitchBallColor(right);
        if (hand) hand->SetActive(false);
    }
    co_await engine::Wait{1.0f};
}
