// The rate-us dialog: five stars send the player to the store page, fewer get a thank-you.
#pragma once

#include <string>

#include "engine/core/component.h"

class DialogRateUs : public engine::ComponentOf<DialogRateUs> {
public:
    static inline const std::string DIALOG_NAME = "DialogRateUs";
    static inline const std::string STORE_PREFIX = "market://details?id=";
    static inline const std::string THANKS = "Thank you so much for rating.";

    void HandleRating(int rating);
};
