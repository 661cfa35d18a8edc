// The table of bubble kinds: text codes, colours, template names and the two families that
// change how a kind takes part in a pop (extendible clearers, mega-related shields). Pure
// data, shared by the scene, the level generator and the headless player.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

class BubbleKinds {
public:
    static inline const std::string PLACEHOLDER = "placeholder";
    static inline const std::string LOCKER_SUFFIX = ":locker";

    // The palette the shooter draws from, in this order; yellow is never offered.
    static const std::vector<std::string>& ColorFullSet();

    // True for a code of the table (placeholder included).
    static bool IsKnown(const std::string& code);
    // "h", "dr", "dl" and "bomb": their effect widens a pop.
    static bool IsExtendibleBubbleType(const std::string& code);
    // "sticky" and codes beginning with "mega": only a falling island removes them.
    static bool IsMegaRelated(const std::string& code);
    // The six plain colours.
    static bool IsColor(const std::string& code);

    // The flash and aiming-dot colour; white for specials and unknown codes.
    static engine::Color GetColor(const std::string& code);
    // The template path below "BubbleShooterLevel/BubblePivots/"; "" for a code without one.
    static std::string TemplatePath(const std::string& code);
    // Every kind is worth the same.
    static int GetPointsPerBallType(const std::string& code);

    // A cell string split into its kind and whether it carries a lock.
    struct CellCode {
        std::string kind;
        bool needLocker = false;
    };
    static CellCode ParseCell(const std::string& cell);
};
