/*
 * Ties scene names to the functions that build them, lists the painters to run ahead and decides
 * what going back means. GoBack loads the launcher by name, so RegisterGameScenes has to run
 * before it.
 */
#include "app/game_scenes.h"

#include "app/bouncing_balls_scene.h"
#include "app/launcher_scene.h"
#include "bubbles/bubble_shooter_scene.h"
#include "engine/core/engine.h"
#include "engine/core/platform.h"
#include "pillars/pillar_scene.h"
#include "shell/dialog_msg_box_ui.h"
#include "space/space_scene.h"
#include "wall/smash_it_scene.h"

void RegisterGameScenes(engine::Engine& engine) {
    engine.RegisterScene(LAUNCHER_SCENE, BuildLauncherScene);
    engine.RegisterScene(BOUNCING_BALLS_SCENE, BuildBouncingBallsScene);
    // MakeGameIcon compares "SpaceShooter" and "SmashIt" as plain text as well; a name changed
    // only here would get the pillar picture there.
    engine.RegisterScene("SpaceShooter", BuildSpaceShooterScene);
    engine.RegisterScene("SmashIt", BuildSmashItScene);
    engine.RegisterScene(BUBBLE_SHOOTER_SCENE, BuildBubbleShooterScene);
    engine.RegisterScene("SampleScene", BuildPillarScene);
}

std::vector<ArtAhead::Painter> GameArtPainters() {
    // The message box is in every game; the space shooter and the wall paint the most at their
    // first start.
    return {&PaintDialogMsgBoxArt, &PaintSpaceShooterArt, &PaintSmashItArt};
}

void GoBack(engine::Engine& engine, engine::Platform& platform) {
    if (engine.ActiveSceneName() == LAUNCHER_SCENE) {
        platform.Quit();
    } else {
        engine.LoadScene(LAUNCHER_SCENE);
    }
}
