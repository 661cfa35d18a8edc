// The end of a level: "LEVEL n" and a word on how it went. A won level shows its diamonds one
// every half second (confetti with the third) and offers the next level or a replay; a failed
// one offers the replay only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/sequence.h"

class DialogLevelCompleted : public engine::ComponentOf<DialogLevelCompleted> {
public:
    static inline const std::string DIALOG_NAME = "DialogLevelCompleted";
    static constexpr float DIAMOND_STEP = 0.5f;

    bool success = true;
    int diamondNumber = 1;

    void OnActivate() override;
    void OnClick_NextLevel();
    void OnClick_Replay();

    // The words after "LEVEL n" for a won level with that many diamonds (3: one of the
    // cheers, drawn at random).
    static std::string PraiseFor(int diamonds);

private:
    engine::Sequence DiamondShow();
    void HideSelfAndConfetti();
};
