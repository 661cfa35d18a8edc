// Flyer groups of the space board: each group has a real half on the right of the board and a
// mirrored half on the left, made from two different flyer templates. A flyer's name carries
// its group's number, which is how a destroyed flyer finds its group again.
#include <algorithm>  // for std::find_if, std::any_of
#include <stdexcept>
#include <tuple>  // for std::tie

#include "engine/core/scene_object.h"
#include "foundation/my_animator.h"
#include "foundation/utils.h"
#include "space/space_shooter_game_board.h"
#include "space/space_shooter_main.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

const std::string FLYERS_FOLDER = "Flyers";
const std::string MEGA_FLYERS_FOLDER = "MegaFlyers";

// Walks the entries in order and erases the first one with this name; false means that the name
// was not there.
bool RemoveByName(SpaceShooterGameBoard::FlyerMap& map, const std::string& name) {
    auto it = std::find_if(map.begin(), map.end(), [&](const auto& e) { return e.first == name; });
    if (it == map.end()) return false;
    map.erase(it);
    return true;
}

}  // namespace

std::string SpaceShooterGameBoard::FlyerName(int groupId, int number,
                                             const std::string& templateName, bool mirrored) {
    // Group 2, number 0, template "Saucer" and mirrored false give "G2-F0-Saucer-Real"; the ending
    // keeps the two halves' names apart even when group and number agree.
    return "G" + std::to_string(groupId) + "-F" + std::to_string(number) + "-" + templateName +
           (mirrored ? "-Mirrored" : "-Real");
}

// ---- FlyerGroup ----

SpaceShooterMain& SpaceShooterGameBoard::FlyerGroup::Main() {
    // AddNewGroup hands the pointer over; the scene is searched just when it is still null, and
    // the result is kept for later calls.
    if (!main) main = SpaceShooterMain::FromScene();
    if (!main) throw std::logic_error("A flyer group without the space controller");
    return *main;
}

void SpaceShooterGameBoard::FlyerGroup::AddFlyer(Vec3 pos) {
    SceneObject* real = InstanciateFlyer(flyerTypeName);
    ScaleFlyer(real);
    // The number is the half's size before the insertion, so the first flyer gets 0. Names stay
    // unique as long as a group is filled completely before flyers are removed from it.
    const std::string realName =
        FlyerName(id, static_cast<int>(group.size()), flyerTypeName, false);
    real->SetName(realName);
    group.emplace_back(realName, Flyer{engine::ObjectRef(real), pos, false});

    // Boss groups carry an empty mirrored template name, so they end up with a real half alone.
    if (flyerTypeNameMirrored.empty()) return;
    SceneObject* mirrored = InstanciateFlyer(flyerTypeNameMirrored);
    ScaleFlyer(mirrored);
    const std::string mirroredName =
        FlyerName(id, static_cast<int>(groupMirrored.size()), flyerTypeNameMirrored, true);
    mirrored->SetName(mirroredName);
    // Both halves store the same pos; the flag in the last field is what tells a mirrored flyer's
    // place from a real one's.
    groupMirrored.emplace_back(mirroredName, Flyer{engine::ObjectRef(mirrored), pos, true});
}

SceneObject* SpaceShooterGameBoard::FlyerGroup::InstanciateFlyer(const std::string& name) {
    const bool mega = name.rfind("Mega", 0) == 0;
    return Utils::InstantiateRuntimeObject(name, mega ? MEGA_FLYERS_FOLDER : FLYERS_FOLDER);
}

void SpaceShooterGameBoard::FlyerGroup::ScaleFlyer(SceneObject* flyer) {
    SpaceShooterMain& controller = Main();
    // The boss keeps the size of its template.
    if (controller.isMegaLevel) return;
    // The controller's board pointer must already be set here; Start2 assigns the board before it
    // calls the board's Start.
    controller.spaceShooterGameBoard->ScaleFlyer(flyer);
}

bool SpaceShooterGameBoard::FlyerGroup::HasFlyers() const {
    return !group.empty() || !groupMirrored.empty();
}

bool SpaceShooterGameBoard::FlyerGroup::DuringAnimation() {
    const MyAnimator& animator = *Main().myAnimator;
    for (const FlyerMap* half : {&group, &groupMirrored}) {
        for (const auto& [name, flyer] : *half) {
            if (animator.HasAnimation(flyer.sceneObject.Get())) return true;
        }
    }
    return false;
}

bool SpaceShooterGameBoard::FlyerGroup::Remove(const std::string& flyerName) {
    // Both halves are searched before the results are joined; putting the calls straight into the
    // return expression would skip the second search after a hit in the first.
    const bool fromReal = RemoveByName(group, flyerName);
    const bool fromMirrored = RemoveByName(groupMirrored, flyerName);
    return fromReal || fromMirrored;
}

// ---- FlyerGroups ----

SpaceShooterGameBoard::FlyerGroup& SpaceShooterGameBoard::FlyerGroups::AddNewGroup(bool forMega) {
    auto group = std::make_unique<FlyerGroup>();
    // The id is the list's size before the push, so it equals the group's index in allGroups: with
    // three groups present the new one gets 3.
    group->id = static_cast<int>(allGroups.size());
    group->main = main;
    std::tie(group->flyerTypeName, group->flyerTypeNameMirrored) = randomFlyerNames(forMega);
    allGroups.push_back(std::move(group));
    // The groups live on the heap behind unique pointers, so this reference stays valid when
    // allGroups grows and moves its pointers.
    return *allGroups.back();
}

std::pair<std::string, std::string> SpaceShooterGameBoard::FlyerGroups::randomFlyerNames(
    bool forMega) const {
    const std::string folder = "Pivots/" + (forMega ? MEGA_FLYERS_FOLDER : FLYERS_FOLDER);
    SceneObject* templates = Utils::Find(folder);
    if (!templates) throw std::logic_error("The space scene has no \"" + folder + "\"");
    const std::vector<std::string> names = Utils::GetChildrenNames(templates->GetTransform());
    if (names.empty()) throw std::logic_error("No flyer templates under \"" + folder + "\"");
    const std::string first = Utils::rand(names);
    if (forMega) return {first, ""};
    return {first, Utils::rand(names, {first})};
}

bool SpaceShooterGameBoard::FlyerGroups::HasFlyers() const {
    return std::any_of(allGroups.begin(), allGroups.end(),
                       [](const auto& group) { return group->HasFlyers(); });
}
