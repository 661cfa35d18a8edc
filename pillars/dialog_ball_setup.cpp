/*
 * Shows one ball preview at a time by matching an id against the names of the holder's children.
 * OnActivate finds the holder and restores the saved id; the click handlers go through Step, which
 * wraps round the children, saves the new id and hands it to Main. Without a holder, nothing
 * happens.
 */
#include "pillars/dialog_ball_setup.h"

#include "engine/core/scene_object.h"
#include "foundation/app_settings.h"
#include "foundation/utils.h"
#include "pillars/main.h"

using engine::SceneObject;

void DialogBallSetup::OnActivate() {
    ballHolder = Utils::Find(PREVIEWS);
    SceneObject* holder = ballHolder.Get();
    if (!holder) return;
    std::string id = AppSettings::GetValue("BallModel");
    // A saved id that has no preview of its own gives way to the default, so that the carousel
    // does not open on a look it cannot show.
    if (id.empty() || !holder->GetTransform().Find("Ball-" + id)) id = DEFAULT_ID;
    currentChild = ShowMatching(id);
}

int DialogBallSetup::ShowMatching(const std::string& id) {
    int shown = -1;
    SceneObject* holder = ballHolder.Get();
    if (!holder) return shown;
    const auto& children = holder->GetTransform().Children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        const bool match = children[i]->Object().Name().find(id) != std::string::npos;
        children[i]->Object().SetActive(match);
        if (match) shown = static_cast<int>(i);
    }
    return shown;
}

void DialogBallSetup::OnClick_Right() { Step(-1); }

void DialogBallSetup::OnClick_Left() { Step(1); }

void DialogBallSetup::Step(int by) {
    SceneObject* holder = ballHolder.Get();
    if (!holder || holder->GetTransform().Children().empty()) return;
    const int count = static_cast<int>(holder->GetTransform().Children().size());
    // The second remainder keeps the index from going negative: with 5 children, stepping by -1
    // from 0 gives -1, then 4.
    currentChild = ((currentChild + by) % count + count) % count;
    const std::string& name = holder->GetTransform().Children()[currentChild]->Object().Name();
    const std::size_t dash = name.find('-');
    // The id is what follows the first dash, so "Ball-3001" gives "3001"; a name without a dash is
    // used whole.
    const std::string id = dash == std::string::npos ? name : name.substr(dash + 1);
    ShowMatching(id);
    AppSettings::SetValue("BallModel", id);
    if (Main* main = Main::FromScene()) main->SetBallModel(id);
}
