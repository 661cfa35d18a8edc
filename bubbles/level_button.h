// A button of the bubble level screen: its number is the integer in its child "Text". A level
// up to one past the highest won starts; a later one is locked and does nothing.
#pragma once

#include "engine/core/component.h"

class LevelButton : public engine::ComponentOf<LevelButton> {
public:
    // The number shown; 0 when the text is not a number.
    int Number() const;
    bool IsUnlocked() const;
    void OnClick_LevelButton();
    // Shows the number, and the lock or the stars won, for `level`.
    void Show(int level);
};
