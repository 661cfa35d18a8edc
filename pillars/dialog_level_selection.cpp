/*
 * Lays pages of level numbers over a fixed set of cells and starts the level that is picked. Load
 * moves pageMinLevel, the first level of the page, and repaints the cells in the order Cells
 * returns them. CellLevel relies on that same order to turn a cell index back into a level, so the
 * two must stay in step. OnActivate caches Main for the handlers that resume play.
 */
#include "pillars/dialog_level_selection.h"

#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "foundation/app_settings.h"
#include "foundation/utils.h"
#include "pillars/main.h"

using engine::SceneObject;

namespace {

void SetActive(SceneObject& root, const std::string& path, bool active) {
    if (SceneObject* o = Utils::Find(root, path)) o->SetActive(active);
}

void SetText(SceneObject& root, const std::string& path, const std::string& text) {
    if (SceneObject* o = Utils::Find(root, path)) {
        if (auto* label = o->GetComponent<engine::Label>()) label->text = text;
    }
}

}  // namespace

// Cells are gathered group by group in child order, and a cell's position in this list is its
// index everywhere else. Without a "Levels" child the list is empty.
std::vector<SceneObject*> DialogLevelSeclection::Cells() const {
    std::vector<SceneObject*> cells;
    SceneObject* levels = Utils::Find(Object(), "Levels");
    if (!levels) return cells;
    for (engine::Transform* group : levels->GetTransform().Children()) {
        for (engine::Transform* cell : group->Children()) cells.push_back(&cell->Object());
    }
    return cells;
}

void DialogLevelSeclection::OnActivate() {
    mainClass = Main::FromScene();
    Load(0);
}

std::string DialogLevelSeclection::PlaceText(int place) {
    static const char* const PLACES[] = {"1st", "2nd", "3rd", "4th", "5th"};
    return place >= 1 && place <= 5 ? PLACES[place - 1] : "";
}

// The jump counts pages, not levels; 0 repaints the page in view.
void DialogLevelSeclection::Load(int jump) {
    const int current = Utils::CurrentLevel();
    const int highest = Utils::HighiestLevelWon();
    const int count = Utils::LevelCount();
    const std::vector<SceneObject*> cells = Cells();
    const int perPage = static_cast<int>(cells.size());
    // Without cells there is nothing to paint, and the page arithmetic below would divide by zero.
    if (perPage == 0) return;
    // Cells hidden on an earlier, partly filled page must come back before this one is painted.
    for (SceneObject* cell : cells) cell->SetActive(true);
    // Only the first load picks the page holding the current level: with 20 cells and level 25, 24
    // / 20 * 20 + 1 gives 21. Later openings return to the page last viewed.
    if (pageMinLevel == -1) pageMinLevel = ((current - 1) / perPage) * perPage + 1;
    int level = pageMinLevel + jump * perPage;
    // Jumping back too far stops at the first page: from 21, four pages of 20 back gives -59,
    // which becomes 1.
    if (level < 2) level = 1;
    // Jumping too far ahead stops at the last page: with 50 levels and 20 cells it starts at 41.
    if (level >= count) level = ((count - 1) / perPage) * perPage + 1;
    pageMinLevel = level;
    for (SceneObject* cell : cells) {
        SetText(*cell, "Text", std::to_string(level));
        if (level > count) {
            cell->SetActive(false);
            // The level is not advanced here, so it stays above count and the rest of the page is
            // hidden too.
            continue;
        }
        if (SceneObject* fill = Utils::Find(*cell, "CellFill")) {
            if (auto* image = fill->GetComponent<engine::Image>()) {
                // The current level's colour takes precedence over the locked one. With 7 as the
                // highest level won, 8 is still open and 9 is grey.
                image->color = level == current      ? engine::Color{1.0f, 0.85f, 0.2f, 1.0f}
                               : level > highest + 1 ? Utils::HexToColor("969696")
                                                     : Utils::HexToColor("00CEFF");
            }
        }
        SetActive(*cell, "SelectedFrame", level == current);
        const int place = AppSettings::GetPlace(level);
        SetActive(*cell, "PanelPlace", place != -1);
        if (place != -1) SetText(*cell, "PanelPlace/TextPlace", PlaceText(place));
        const int diamonds = AppSettings::GetBestDiamonds(level);
        SetActive(*cell, "Diamonds/Diamond1", diamonds > 0);
        SetActive(*cell, "Diamonds/Diamond2", diamonds > 1);
        SetActive(*cell, "Diamonds/Diamond3", diamonds > 2);
        level += 1;
    }
}

// Any other text leaves the page as it is.
void DialogLevelSeclection::Paging(const std::string& direction) {
    if (direction == "<<") {
        Load(-4);
    } else if (direction == "<") {
        Load(-1);
    } else if (direction == ">") {
        Load(1);
    } else if (direction == ">>") {
        Load(4);
    }
}

void DialogLevelSeclection::OnClick_Close() {
    Object().SetActive(false);
    Main* main = mainClass.Get();
    if (!main) return;
    main->RunGame();
    main->reporter.GetServerInfo();
}

int DialogLevelSeclection::CellLevel(int cellIndex) const {
    const std::vector<SceneObject*> cells = Cells();
    if (cellIndex < 0 || cellIndex >= static_cast<int>(cells.size())) return 0;
    if (!cells[cellIndex]->ActiveSelf()) return 0;
    return pageMinLevel + cellIndex;
}

void DialogLevelSeclection::OnClick_Cell(int cellIndex) {
    const int level = CellLevel(cellIndex);
    // CellLevel gives 0 for a hidden cell or a bad index, so those clicks end here together with
    // clicks on locked levels.
    if (level < 1 || level > Utils::HighiestLevelWon() + 1) return;
    // LoadLevel takes no level as an argument, so the choice is stored before it is called.
    Utils::SetCurrentLevel(level);
    Object().SetActive(false);
    if (Main* main = mainClass.Get()) {
        main->RunGame();
        main->LoadLevel();
    }
}
