// The bubble shooter's fixed sequences on the shared animation engine: the splash note, the
// swap of two shooter balls, the next ball rolling in (which re-enables shooting), the
// shining stars of the balls collector and the level-won show. Each adds its animations at
// once; the engine then plays them frame by frame.
#pragma once

#include "engine/core/math.h"

namespace engine {
class SceneObject;
}
class MyAnimator;

class BubbleAnimations {
public:
    static constexpr float BALL_ROLL_SECONDS = 0.8f;

    // Sweeps in from the right, overshoots, settles, waits and leaves: `delay` + 0.2 s.
    static void AnimateSplashNote(MyAnimator& animator, engine::SceneObject* note, float delay);
    static void AnimateSwitchPairOfColors(MyAnimator& animator, bool switchRight);
    // The balls move on by one; "EnableShooting" starts on the owner when the left ball is in.
    static void AnimateBallColorExchange(MyAnimator& animator);
    static void AnimateShiningStars(MyAnimator& animator);
    static void AnimateShiningStar(MyAnimator& animator, engine::SceneObject* shiningStar,
                                   int idDelay);
    // The show plays three stars whatever was earned; stars beyond `starsEarned` are dim.
    static void AnimateLevelWon(MyAnimator& animator, int starsEarned);
    // A canvas note shown and faded in or out over 0.4 s (hidden at the end of a fade out).
    static void FadeIn(MyAnimator& animator, engine::SceneObject* note);
    static void FadeOut(MyAnimator& animator, engine::SceneObject* note);
};
