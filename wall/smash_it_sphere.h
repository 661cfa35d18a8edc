// The exploding sphere: shown where a ball burst, it frees every cube it touches and hides
// itself again a moment later.
#pragma once

#include "engine/core/component.h"
#include "engine/core/sequence.h"

class SmashItSphere : public engine::ComponentOf<SmashItSphere> {
public:
    static constexpr float SHOWN_SECONDS = 0.05f;

    void OnActivate() override;

private:
    engine::Sequence HideAgain();
};
