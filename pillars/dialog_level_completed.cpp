/*
 * Turns success and diamondNumber into the end-of-level screen, so both must be set before the
 * object is activated. OnActivate silences the level, reports the result and writes the message;
 * after a win it also starts DiamondShow, which reveals the diamonds over time. Both button
 * handlers clear the screen before Main moves on. Without a Main the dialog still shows its text,
 * but plays and reports nothing.
 */
#include "pillars/dialog_level_completed.h"

#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/label.h"
#include "foundation/sounds.h"
#include "foundation/utils.h"
#include "pillars/main.h"

using engine::SceneObject;

namespace {

void Show(SceneObject& root, const std::string& path, bool active) {
    if (SceneObject* object = Utils::Find(root, path)) object->SetActive(active);
}

}  // namespace

std::string DialogLevelCompleted::PraiseFor(int diamonds) {
    if (diamonds >= 3) {
        return "\n\n" + Utils::rand(std::vector<std::string>{
                            "Excelent Job!", "Greate Job!", "Fantastic Work!",
                            "Wow, This was Great!", "Perfect Job!", "You are the BEST!"});
    }
    if (diamonds == 2) return "\n\nNice Job";
    // One diamond or fewer ends up here.
    return "\n\nCompleted";
}

void DialogLevelCompleted::OnActivate() {
    Main* main = Main::FromScene();
    // This must come before the Play calls below, or it would cut off the sounds they start.
    if (main && main->sounds) main->sounds->AllChildrenApplyAction(Sounds::STOP);
    SceneObject& root = Object();
    std::string text = "LEVEL " + std::to_string(Utils::CurrentLevel());
    // The dialog object is reused, so diamonds from an earlier win are hidden before any are
    // revealed again.
    for (const char* diamond : {"Diamonds/Diamond1", "Diamonds/Diamond2", "Diamonds/Diamond3"}) {
        Show(root, diamond, false);
    }
    if (success) {
        Show(root, "PanelButtons/ButtonNextLevel", true);
        Show(root, "Diamonds", true);
        if (main && main->sounds) {
            main->sounds->Play("LevelCompleted");
            main->sounds->Play("Applause");
        }
        if (main) main->reporter.ServerSend("LevelCompleted", std::to_string(diamondNumber));
        text += PraiseFor(diamondNumber);
        // The sequence opens with a wait, so the message below is written before the first diamond
        // appears.
        StartSequence(DiamondShow());
    } else {
        if (main && main->sounds) main->sounds->Play("LevelFailed");
        if (main) main->reporter.ServerSend("LevelFailed");
        // Both branches set the button and the diamonds explicitly, since the object keeps the
        // state of its last showing.
        Show(root, "PanelButtons/ButtonNextLevel", false);
        Show(root, "Diamonds", false);
        text += "\n\nOops, LEVEL failed this time\nWant to try again?";
    }
    if (SceneObject* message = Utils::Find(root, "PanelMsg/TextPanel/TextMessage")) {
        if (auto* label = message->GetComponent<engine::Label>()) label->text = text;
    }
}

engine::Sequence DialogLevelCompleted::DiamondShow() {
    SceneObject& root = Object();
    co_await engine::Wait{DIAMOND_STEP};
    // The first diamond is not tied to diamondNumber: a won level shows at least one. With three,
    // they appear at 0.5, 1.0 and 1.5 seconds.
    Show(root, "Diamonds/Diamond1", true);
    if (diamondNumber < 2) co_return;
    co_await engine::Wait{DIAMOND_STEP};
    Show(root, "Diamonds/Diamond2", true);
    if (diamondNumber < 3) co_return;
    co_await engine::Wait{DIAMOND_STEP};
    Show(root, "Diamonds/Diamond3", true);
    if (SceneObject* confetti = Utils::Find("Canvas/Confeti")) confetti->SetActive(true);
}

void DialogLevelCompleted::HideSelfAndConfetti() {
    Object().SetActive(false);
    // The confetti is found by its own path under the canvas, not under this dialog, so it has to
    // be hidden separately.
    if (SceneObject* confetti = Utils::Find("Canvas/Confeti")) confetti->SetActive(false);
}

void DialogLevelCompleted::OnClick_NextLevel() {
    HideSelfAndConfetti();
    if (Main* main = Main::FromScene()) main->NextLevel();
}

void DialogLevelCompleted::OnClick_Replay() {
    HideSelfAndConfetti();
    if (Main* main = Main::FromScene()) main->RetryLevel();
}
