// The level selection: a page of level cells (the grandchildren of its child "Levels") with
// the current level marked, locked levels greyed and each level's best diamonds and place.
// Paging moves by one or four pages; choosing an unlocked level starts it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

class Main;

class DialogLevelSeclection : public engine::ComponentOf<DialogLevelSeclection> {
public:
    static inline const std::string DIALOG_NAME = "DialogLevelSelection";

    bool loaded = false;
    int pageMinLevel = -1;
    engine::Ref<Main> mainClass;

    void OnActivate() override;
    void Load(int jump);
    void Paging(const std::string& direction);
    void OnClick_Close();
    // A cell's level: starts it when it is unlocked (at most one past the highest won).
    void OnClick_Cell(int cellIndex);

    std::vector<engine::SceneObject*> Cells() const;
    // The level shown in a cell; 0 for a hidden one.
    int CellLevel(int cellIndex) const;
    // "1st" to "5th"; "" for any other place.
    static std::string PlaceText(int place);
};
