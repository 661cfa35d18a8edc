// Paths of the objects each sequence moves are fixed by the scene; a missing one is a
// builder's mistake and throws.
#include "bubbles/bubble_animations.h"

#include <stdexcept>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/render/sprite_view.h"
#include "engine/render/text_view.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "foundation/my_animator.h"
#include "foundation/utils.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

// Passed as the `after` id by steps that wait for no other animation. Elsewhere `after` is the id
// of an earlier step, and chaining those ids is what puts a sequence in order.
constexpr int NO_ANIM = -1;
const std::string BALLS = "BubbleShooterLevel/ShooterPath/";

// Throws instead of returning null, so callers dereference the result unchecked.
SceneObject* Need(const std::string& path) {
    SceneObject* object = Utils::Find(path);
    if (!object) throw std::logic_error("The bubble scene has no object at \"" + path + "\"");
    return object;
}

int Delay(MyAnimator& a, float seconds, int after) {
    return a.AddWaitingAnim(nullptr, MyAnimator::ANIM_DELAY, Vec3(0.0f), seconds, after);
}

int Enable(MyAnimator& a, SceneObject* object, int after) {
    return a.AddWaitingAnim(object, MyAnimator::ANIM_ENABLE, Vec3(0.0f), 0.0f, after);
}

// The sound is attached through the id, so the animation has to be added first.
int SoundAsNew(MyAnimator& a, const std::string& sound, float duration, int after) {
    const int id =
        a.AddWaitingAnim(nullptr, MyAnimator::ANIM_SOUND_AS_NEW, Vec3(0.0f), 0.0f, after);
    a.SetSound(id, sound, duration);
    return id;
}

}  // namespace

void BubbleAnimations::AnimateSplashNote(MyAnimator& a, SceneObject* note, float delay) {
    const Vec3 p = note->GetTransform().Position();
    const Vec3 right{10.0f, p.y, p.z};
    const Vec3 over{-1.0f, p.y, p.z};
    const Vec3 twitch{1.0f, p.y, p.z};
    const int enable = a.AddAnim(note, MyAnimator::ANIM_ENABLE, Vec3(0.0f), 0.0f);
    note->GetTransform().SetPosition(right);
    int last = a.AddWaitingAnim(note, MyAnimator::ANIM_POSITION, over, 0.6f, enable);
    last = a.AddWaitingAnim(note, MyAnimator::ANIM_POSITION, p, 0.2f, last);
    last = Delay(a, delay - 1.5f, last);
    last = a.AddWaitingAnim(note, MyAnimator::ANIM_POSITION, twitch, 0.2f, last);
    last = a.AddWaitingAnim(note, MyAnimator::ANIM_POSITION, over, 0.2f, last);
    a.AddWaitingAnim(note, MyAnimator::ANIM_POSITION, right, 0.5f, last);
}

// The two objects keep their parents. Each is put where the other stands and then rolls home to
// its own parent's origin, local zero, so it looks as if the balls change places.
void BubbleAnimations::AnimateSwitchPairOfColors(MyAnimator& a, bool switchRight) {
    SceneObject* centre = Need(BALLS + "BallCenter/Bubble");
    SceneObject* side = Need(BALLS + (switchRight ? "BallRight/Bubble" : "BallLeft/Bubble"));
    // A roll still running would go on moving the ball, so it is dropped before the positions are
    // read and swapped.
    a.DeleteObjectAnims(centre);
    a.DeleteObjectAnims(side);
    const Vec3 centreAt = centre->GetTransform().Position();
    centre->GetTransform().SetPosition(side->GetTransform().Position());
    side->GetTransform().SetPosition(centreAt);
    const int c = a.AddAnim(centre, MyAnimator::ANIM_LOCAL_POSITION, Vec3(0.0f), 0.8f);
    a.SetCurve(c, MyAnimator::CURVE_Y_BASED_ON_X, 1.0f);
    const int s = a.AddAnim(side, MyAnimator::ANIM_LOCAL_POSITION, Vec3(0.0f), 0.8f);
    a.SetCurve(s, MyAnimator::CURVE_Y_BASED_ON_X, -1.0f);
}

// Every ball moves up one place: the centre one rolls in from the right ball's place, the right
// one from the left ball's, and the left one from 2 units beside its own. The order matters, as
// each position must be read before its ball is moved.
void BubbleAnimations::AnimateBallColorExchange(MyAnimator& a) {
    SceneObject* centre = Need(BALLS + "BallCenter/Bubble");
    SceneObject* right = Need(BALLS + "BallRight/Bubble");
    SceneObject* left = Need(BALLS + "BallLeft/Bubble");
    for (SceneObject* ball : {centre, right, left}) a.DeleteObjectAnims(ball);
    centre->GetTransform().SetPosition(right->GetTransform().Position());
    const int c = a.AddAnim(centre, MyAnimator::ANIM_LOCAL_POSITION, Vec3(0.0f), BALL_ROLL_SECONDS);
    a.SetCurve(c, MyAnimator::CURVE_Y_BASED_ON_X, 1.0f);
    right->GetTransform().SetPosition(left->GetTransform().Position());
    const int r = a.AddAnim(right, MyAnimator::ANIM_LOCAL_POSITION, Vec3(0.0f), BALL_ROLL_SECONDS);
    a.SetCurve(r, MyAnimator::CURVE_Y_BASED_ON_X, -0.1f);
    left->GetTransform().SetLocalPosition({-2.0f, 0.0f, 0.0f});
    const int l = a.AddAnim(left, MyAnimator::ANIM_LOCAL_POSITION, Vec3(0.0f), BALL_ROLL_SECONDS);
    // All three rolls last equally long, so hooking the routine to one of them is enough.
    a.SetRoutineAfter(l, "EnableShooting", {});
}

void BubbleAnimations::AnimateShiningStars(MyAnimator& a) {
    int wait = NO_ANIM;
    for (int k = 1; k <= 3; ++k) {
        // `wait` keeps the id of the delay, not of the star's animation, so each star is timed
        // from the previous star's start. Draws of 50, 40 and 60 start them at 0.5, 0.9 and 1.5 s,
        // overlapping.
        wait = Delay(a, static_cast<float>(Utils::rand(30, 80)) / 100.0f, wait);
        AnimateShiningStar(
            a, Need("BubbleShooterLevel/BallsCollector/Face/ShiningStar" + std::to_string(k)),
            wait);
    }
}

void BubbleAnimations::AnimateShiningStar(MyAnimator& a, SceneObject* star, int idDelay) {
    const float x = static_cast<float>(Utils::rand(50, 110)) / 100.0f;
    int last = Enable(a, star, idDelay);
    last = a.AddWaitingAnim(star, MyAnimator::ANIM_SCALE, Vec3(x), 0.1f, last);
    last = a.AddWaitingAnim(star, MyAnimator::ANIM_DELAY, Vec3(0.0f), 3.0f, last);
    // Back to full scale before hiding, whatever size was drawn.
    last = a.AddWaitingAnim(star, MyAnimator::ANIM_SCALE, Vec3(1.0f), 0.1f, last);
    a.AddWaitingAnim(star, MyAnimator::ANIM_DISABLE, Vec3(0.0f), 0.0f, last);
}

// Everything is queued in this one call and plays as a chain. The model arrives after about 3 s,
// the stars land at 3.6, 4.2 and 4.8 s, and the buttons are in place at 5.8 s. The engine sound
// runs beside it, and nothing waits for it.
void BubbleAnimations::AnimateLevelWon(MyAnimator& a, int starsEarned) {
    SoundAsNew(a, "Engine", 15.0f, NO_ANIM);
    const int d = Delay(a, 1.0f, NO_ANIM);
    Enable(a, Need("Canvas/BubbleShooterCanvas/LevelWinPanel"), d);
    SceneObject* model = Need("BubbleShooterLevel/LevelFinisheModels/LevelWinModel");
    const int m = Enable(a, model, d);
    const int n = a.AddWaitingAnim(model, MyAnimator::ANIM_POSITION, {0.0f, -2.0f, 0.0f}, 2.0f, m);

    SceneObject* levelNumber = Need("Canvas/BubbleShooterCanvas/LevelNumber");
    if (auto* text =
            Need("Canvas/BubbleShooterCanvas/LevelNumber/Text")->GetComponent<engine::Label>()) {
        text->text = "LEVEL " + std::to_string(Utils::CurrentLevel());
    }
    const int l = Enable(a, levelNumber, n);
    int c = Enable(a, Need("BubbleShooterLevel/YouWinNote"), l);

    for (int k = 1; k <= 3; ++k) {
        SceneObject* star = Need("BubbleShooterLevel/LevelFinisheModels/LevelWinModel/Stars/Star" +
                                 std::to_string(k));
        if (auto* sprite = star->GetComponent<engine::SpriteView>()) {
            // All three stars fly in whatever was earned; only the colour differs. With 2 earned,
            // the third is grey.
            sprite->color = k <= starsEarned ? engine::Color(1.0f, 0.85f, 0.2f, 1.0f)
                                             : engine::Color(0.35f, 0.38f, 0.5f, 0.9f);
        }
        const int shown = Enable(a, star, c);
        // Read now, before the model above it in the hierarchy has moved to y = -2, although the
        // flight comes after that. The star lands in its place on the model only if the 6 equals
        // the model's rise, so change them together.
        const Vec3 target = star->GetTransform().Position() + Vec3(0.0f, 6.0f, 0.0f);
        star->GetTransform().SetPosition({4.0f, 2.0f, -2.0f});
        // Reassigning `c` makes the next star wait for this landing.
        c = a.AddWaitingAnim(star, MyAnimator::ANIM_POSITION, target, 0.6f, shown);
        a.SetSmoothEdges(c, false);
        a.SetCurve(c, MyAnimator::CURVE_X_BASED_ON_Y, -0.1f);
        SoundAsNew(a, "WinningStar", 1.0f, c);
    }
    const int g = Enable(a, Need("BubbleShooterLevel/StaticShiningStars"), c);

    float nextX = 0.0f;
    for (const auto& [name, side] : {std::pair{"NextLevel", 1.0f}, {"RetryLevel", -1.0f}}) {
        SceneObject* button = Need(std::string("BubbleShooterLevel/StaticButtons/") + name);
        const Vec3 rest = button->GetTransform().Position();
        const int shown = Enable(a, button, g);
        button->GetTransform().SetPosition(rest + Vec3(side, 0.0f, 0.0f));
        // The button's shifted x, one unit right of its rest. The hand below subtracts 0.9, which
        // leaves it 0.1 right of where the button comes to rest.
        if (side > 0.0f) nextX = rest.x + side;
        a.AddWaitingAnim(button, MyAnimator::ANIM_POSITION, rest, 1.0f, shown);
    }

    SceneObject* hand = Need("BubbleShooterLevel/Hand");
    const float x = nextX - 0.9f;
    const float baseY =
        Need("BubbleShooterLevel/StaticButtons/NextLevel")->GetTransform().Position().y;
    int tap = Enable(a, hand, g);
    hand->GetTransform().SetPosition({x, baseY - 1.2f, -2.0f});
    // Even steps go up and odd ones down, so the hand ends raised after 21 moves, 16.8 s in all,
    // and stays visible.
    for (int i = 0; i < 21; ++i) {
        const float y = i % 2 == 0 ? baseY - 0.5f : baseY - 1.2f;
        tap = a.AddWaitingAnim(hand, MyAnimator::ANIM_POSITION, {x, y, -2.0f}, 0.8f, tap);
    }
}

void BubbleAnimations::FadeIn(MyAnimator& a, SceneObject* note) {
    note->SetActive(true);
    if (auto* image = note->GetComponent<engine::Image>()) {
        image->color.a = 0.0f;
        // The first component is the target alpha. A note without an image simply appears.
        a.AddAnim(note, MyAnimator::ANIM_DIM_IMAGE, {0.85f, 0.0f, 0.0f}, 0.4f);
    }
}

void BubbleAnimations::FadeOut(MyAnimator& a, SceneObject* note) {
    if (!note->GetComponent<engine::Image>()) {
        note->SetActive(false);
        return;
    }
    const int fade = a.AddAnim(note, MyAnimator::ANIM_DIM_IMAGE, {0.0f, 0.0f, 0.0f}, 0.4f);
    // Hiding waits for the fade, so the note stays active for those 0.4 s.
    a.AddWaitingAnim(note, MyAnimator::ANIM_DISABLE, Vec3(0.0f), 0.0f, fade);
}
