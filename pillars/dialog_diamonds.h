// The diamonds dialog: how many diamonds the player has, and, when a tool could not be paid
// for, which tool and how many diamonds are missing. While the ad service has a rewarded video
// ready it offers one, worth Main::REWARDED_VIDEO_DIAMONDS when watched to its end.
#pragma once

#include <string>

#include "engine/core/component.h"

class DialogDiamonds : public engine::ComponentOf<DialogDiamonds> {
public:
    static inline const std::string DIALOG_NAME = "DialogDiamonds";

    std::string missingTool;

    void OnActivate() override;
    void OnClick_Play();
    void OnClick_ShowRewardedAd();

    // "You Need 5 More To Use:" for a price of 10 and 5 diamonds; the cheer without a tool.
    static std::string MissingText(const std::string& tool, int price, int diamonds);
};
