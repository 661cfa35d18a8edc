/*
 * Fills the dialog from the diamond count and missingTool on each activation, so missingTool has
 * to be set before the object is shown. Children are looked up by path, and absent ones are
 * skipped. Play hides the dialog and resumes the game; the video button starts an ad whose closed
 * handler credits the reward through Main.
 */
#include "pillars/dialog_diamonds.h"

#include "engine/core/engine.h"
#include "engine/core/platform.h"
#include "engine/core/scene_object.h"
#include "engine/ui/label.h"
#include "foundation/utils.h"
#include "pillars/main.h"

using engine::SceneObject;

namespace {

void SetLabel(SceneObject& root, const std::string& path, const std::string& text) {
    if (SceneObject* object = Utils::Find(root, path)) {
        if (auto* label = object->GetComponent<engine::Label>()) label->text = text;
    }
}

engine::AdsService& Ads() { return engine::Engine::Current().GetPlatform().Ads(); }

}  // namespace

// With a tool named, the caller should have fewer diamonds than the price, as the difference is
// printed as it is.
std::string DialogDiamonds::MissingText(const std::string& tool, int price, int diamonds) {
    if (tool.empty()) return "\nGreate Job So far!";
    return "You Need " + std::to_string(price - diamonds) + " More To Use:";
}

void DialogDiamonds::OnActivate() {
    SceneObject& root = Object();
    const int diamonds = Utils::GetDiamondsCount();
    SetLabel(root, "PanelUserDiamonds/Text", std::to_string(diamonds));
    // Every tool picture is hidden first, so one left from an earlier opening cannot stay beside
    // the current one.
    if (SceneObject* tools = Utils::Find(root, "PanelMissingTool/PanelTools")) {
        for (engine::Transform* child : tools->GetTransform().Children()) {
            child->Object().SetActive(false);
        }
    }
    if (!missingTool.empty()) {
        if (SceneObject* tool = Utils::Find(root, "PanelMissingTool/PanelTools/" + missingTool)) {
            tool->SetActive(true);
        }
    }
    SetLabel(root, "PanelMissingTool/Text",
             MissingText(missingTool, Utils::DiamondsPerTool(), diamonds));
    if (SceneObject* video = Utils::Find(root, "PanelButtons/ButtonShowRewardedAd")) {
        video->SetActive(Ads().IsReady(Main::REWARDED_PLACEMENT));
    }
}

void DialogDiamonds::OnClick_Play() {
    Object().SetActive(false);
    if (Main* main = Main::FromScene()) main->RunGame();
}

void DialogDiamonds::OnClick_ShowRewardedAd() {
    engine::AdsService& ads = Ads();
    // Readiness is asked again because it may have changed since the dialog opened.
    if (!ads.IsReady(Main::REWARDED_PLACEMENT)) return;
    // The reward goes to whichever pillar scene is running when the video ends.
    ads.SetClosedHandler([](const std::string& placement, bool finished) {
        // An ad for another placement, or a video closed before its end, earns nothing. The
        // handler captures nothing from this dialog, so it does not depend on the dialog still
        // existing.
        if (placement != Main::REWARDED_PLACEMENT || !finished) return;
        if (Main* main = Main::FromScene()) main->UserWatchedRewardedAd();
    });
    // Shown only once the handler is set, so the closing of this video finds it in place.
    ads.Show(Main::REWARDED_PLACEMENT);
    if (SceneObject* video = Utils::Find(Object(), "PanelButtons/ButtonShowRewardedAd")) {
        video->SetActive(false);
    }
}
