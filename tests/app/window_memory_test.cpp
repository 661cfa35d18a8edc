// The remembered window: written and read back, and any odd content read as nothing.
#include "app/window_memory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(WindowMemory, ReadsBackWhatItWrote) {
    // Between them the two placements cover a negative position, the zero origin and both values
    // of the full-screen flag.
    for (const engine::gl::WindowPlacement p :
         {engine::gl::WindowPlacement{120, -30, 700, 900, false},
          engine::gl::WindowPlacement{0, 0, 540, 960, true}}) {
        EXPECT_EQ(WindowMemory::Parse(WindowMemory::Compose(p)), p);
    }
    EXPECT_EQ(WindowMemory::Parse("fullscreen=true\r\nheight=960\r\nwidth=540\r\ny=2\r\nx=1\r\n"),
              (engine::gl::WindowPlacement{1, 2, 540, 960, true}))
        << "any order, Windows line ends";
}

TEST(WindowMemory, IgnoresBadContent) {
    // The shared text stops short of the full-screen line, so it is bad content by itself and the
    // entries built on it add their own ending.
    const std::string good = "x=1\ny=2\nwidth=540\nheight=960\n";
    // The entry with an explicit length holds the five valid lines, 46 characters, plus a NUL as
    // the 47th. Without the length, the string would end at the NUL and be valid content. The
    // height of 99999999999 does not fit in 32 bits.
    for (const std::string& bad : std::vector<std::string>{
             std::string(""),
             good,                                      // no full-screen line
             good + "fullscreen=yes\n",                 // not a flag
             good + "fullscreen=false\nx=5\n",          // twice
             good + "fullscreen=false\ncolour=blue\n",  // unknown key
             "x=1.5\ny=2\nwidth=540\nheight=960\nfullscreen=false\n",
             "x=1\ny=2\nwidth=0\nheight=960\nfullscreen=false\n",
             "x=1\ny=2\nwidth=540\nheight=99999999999\nfullscreen=false\n",
             "x=-7000000\ny=2\nwidth=540\nheight=960\nfullscreen=false\n",
             std::string("x=1\ny=2\nwidth=540\nheight=960\nfullscreen=false\n\0", 47),
             "garbage\n",
         }) {
        EXPECT_FALSE(WindowMemory::Parse(bad)) << bad;
    }
}

}  // namespace
