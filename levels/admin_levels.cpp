// The admin pictures, drawn as one string per row: row 0 first, one character per cell.
// Even rows start with "#", the half-cell shift marker, so on the board an even row's
// character c sits half a cell left of an odd row's character c.
// Legend: r g b o p y colours, B bomb, H row clearer, . empty.
#include "levels/admin_levels.h"

#include <span>

namespace {

// clang-format off
// Level 20: a red heart on blue.
const char* const HEART[] = {
    "#bbbbbbbb",
    "bbbbbbbbb",
    "#bbbbbbbb",
    "bbrrbrrbb",
    "#brrrrrrb",
    "brrrrrrrb",
    "#rrrrrrrr",
    "brrrrrrrb",
    "#brrrrrrb",
    "bbbrrrbbb",
    "#bbbrrbbb",
    "bbbbbbbbb",
    "#bbbbbbbb",
    "bbbbbbbbb",
    "#bbbbbbbb",
    ".........",
    "#........",
    ".........",
    "#........",
    ".........",
    "#........",
    ".........",
    "#........",
    ".........",
    "#........",
};

// Level 21: a yellow smiley on purple, a row clearer for a nose.
const char* const SMILEY[] = {
    "#pppppppppppppppppp",
    "ppppppppppppppppppp",
    "#pppppppppppppppppp",
    "pppppppyyyyyppppppp",
    "#pppppyyyyyyyyppppp",
    "ppppyyyyyyyyyyypppp",
    "#pppyyyyyyyyyyyyppp",
    "pppyyyyyyyyyyyyyppp",
    "#ppyyybbyyyybbyyypp",
    "ppyyybbbyyybbbyyypp",
    "#pyyyybbyyyybbyyyyp",
    "pyyyyyyyyHyyyyyyyyp",
    "#pyyyyyyyyyyyyyyyyp",
    "pyyyyyyyyyyyyyyyyyp",
    "#pyyyyrryyyyrryyyyp",
    "ppyyyyrrryrrryyyypp",
    "#ppyyyyyrrrryyyyypp",
    "ppyyyyyyyyyyyyyyypp",
    "#pppyyyyyyyyyyyyppp",
    "ppppyyyyyyyyyyypppp",
    "#ppppyyyyyyyyyypppp",
    "pppppppyyyyyppppppp",
    "#pppppppppppppppppp",
    "ppppppppppppppppppp",
    "#..................",
};

// Level 22: a yellow star on blue with a bomb at its heart.
const char* const STAR[] = {
    "#bbbbbbbbbbbbbbbbbb",
    "bbbbbbbbbbbbbbbbbbb",
    "#bbbbbbbbbbbbbbbbbb",
    "bbbbbbbbbybbbbbbbbb",
    "#bbbbbbbbyybbbbbbbb",
    "bbbbbbbbbybbbbbbbbb",
    "#bbbbbbbbyybbbbbbbb",
    "bbbbbbbbyyybbbbbbbb",
    "#bbbbbbbyyyybbbbbbb",
    "bbbbbbbyyyyybbbbbbb",
    "#byyyyyyyyyyyyyyyyb",
    "bbbyyyyyyyyyyyyybbb",
    "#bbbyyyyyBByyyyybbb",
    "bbbbbyyyBBByyybbbbb",
    "#bbbbbyyyyyyyybbbbb",
    "bbbbbbyyyyyyybbbbbb",
    "#bbbbbyyyyyyyybbbbb",
    "bbbbbyyyybyyyybbbbb",
    "#bbbbyyyybbyyyybbbb",
    "bbbbbyybbbbbyybbbbb",
    "#bbbbybbbbbbbbybbbb",
    "bbbbbbbbbbbbbbbbbbb",
    "#..................",
    "...................",
    "#..................",
};

// Level 23: a rainbow under a blue sky.
const char* const RAINBOW[] = {
    "#bbbbbbbbbbbbbbbbbb",
    "bbbbbbbbbbbbbbbbbbb",
    "#bbbbbbbbbbbbbbbbbb",
    "bbbbbbbbbbbbbbbbbbb",
    "#bbbbbbbbbbbbbbbbbb",
    "bbbbbbbbbbbbbbbbbbb",
    "#bbbbbbbbbbbbbbbbbb",
    "bbbbbbbbbbbbbbbbbbb",
    "#bbbbbbbbbbbbbbbbbb",
    "bbbbbbbbbbbbbbbbbbb",
    "#bbbbbrrrrrrrrbbbbb",
    "bbbbrrrrooorrrrbbbb",
    "#bbbrroooooooorrbbb",
    "bbbrrooyyyyyoorrbbb",
    "#bbrooyyyyyyyyoorbb",
    "bbrooyygggggyyoorbb",
    "#brooyyggppggyyoorb",
    "brroyygpppppgyyorrb",
    "#rroyygppbbppgyyorr",
    "brooyggpbbbpggyoorb",
    "#..................",
    "...................",
    "#..................",
    "...................",
    "#..................",
};

// Level 24: a red flower on blue, a bomb in its yellow centre.
const char* const FLOWER[] = {
    "#bbbbbbbbbbbbbbbbbb",
    "bbbbbbbbbbbbbbbbbbb",
    "#bbbbbbbbbbbbbbbbbb",
    "bbbbbbbrbbbrbbbbbbb",
    "#bbbbbrrrrrrrrbbbbb",
    "bbbbbbrrrbrrrbbbbbb",
    "#bbbbbrrrrrrrrbbbbb",
    "bbbbbrrryyyrrrbbbbb",
    "#bbbrrrryyyyrrrrbbb",
    "bbbbrrryyByyrrrbbbb",
    "#bbbrrrryyyyrrrrbbb",
    "bbbbrrrryyyrrrrbbbb",
    "#bbbbbrrrrrrrrbbbbb",
    "bbbbbbrrrgrrrbbbbbb",
    "#bbbbbrrrrrrrrbbbbb",
    "bbbbbbrrrgrrrbbbbbb",
    "#bbbbbbbbggbbbbbbbb",
    "bbbbbbbbbgbbbbbbbbb",
    "#bbbbggggggbbbbbbbb",
    "bbbbbgggggbgggbbbbb",
    "#bbbbbbbbggggggbbbb",
    "bbbbbbbbbgbggbbbbbb",
    "#bbbbbbbbggbbbbbbbb",
    "bbbbbbbbbgbbbbbbbbb",
    "#bbbbbbbbbbbbbbbbbb",
};
// clang-format on

std::string CellCode(char art) {
    switch (art) {
        case '.':
            return "-";
        case 'B':
            return "bomb";
        case 'H':
            return "h";
        default:
            return std::string(1, art);
    }
}

std::string ToLevelText(int level, std::span<const char* const> art) {
    std::string text = std::to_string(level) + "~Basic~";
    for (std::size_t row = 0; row < art.size(); ++row) {
        if (row > 0) text += '|';
        for (const char* cell = art[row]; *cell != '\0'; ++cell) {
            if (cell != art[row]) text += '^';
            text += CellCode(*cell);
        }
    }
    return text;
}

}  // namespace

std::string AdminLevelText(int level) {
    switch (level) {
        case 20:
            return ToLevelText(level, HEART);
        case 21:
            return ToLevelText(level, SMILEY);
        case 22:
            return ToLevelText(level, STAR);
        case 23:
            return ToLevelText(level, RAINBOW);
        case 24:
            return ToLevelText(level, FLOWER);
        default:
            return "";
    }
}
