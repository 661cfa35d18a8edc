// The shared frame format: length fields both ways and the ASCII rule.
#include "server/framing.h"

#include <gtest/gtest.h>

namespace {

TEST(Framing, LinesBecomeExactFrames) {
    struct Case {
        std::string line;
        std::string frame;
    };
    const std::vector<Case> cases = {
        {"", "000000000000000"},
        {"GamePlaySendMessageG4", "000000000000021GamePlaySendMessageG4"},
        // One "?" per character outside ASCII, however many bytes it takes in UTF-8.
        {"caf\xC3\xA9 \xE2\x82\xAC", "000000000000006caf? ?"},
        // A stray byte that leads no UTF-8 sequence is one character too.
        {"a\xFF"
         "b",
         "000000000000003a?b"},
    };
    for (const Case& c : cases) EXPECT_EQ(Framing::Frame(c.line), c.frame) << c.line;
}

TEST(Framing, LengthFieldsParseOnlyWhenFifteenDigits) {
    EXPECT_EQ(Framing::ParseLengthField("000000000000021"), 21u);
    EXPECT_EQ(Framing::ParseLengthField("999999999999999"), 999999999999999u);
    for (const char* bad : {"00000000000002", "0000000000000021", "00000000000002x",
                            "-00000000000002", "               ", "+00000000000002"}) {
        EXPECT_FALSE(Framing::ParseLengthField(bad).has_value()) << bad;
    }
    EXPECT_EQ(Framing::LengthField(0), "000000000000000");
    EXPECT_THROW(Framing::LengthField(1000000000000000ull), std::length_error);
}

TEST(Framing, ReceivedBytesAboveAsciiReadAsQuestionMarks) {
    EXPECT_EQ(Framing::FromAscii(std::string("ok\x80\xFFz")), "ok??z");
    EXPECT_EQ(Framing::FromAscii("plain text"), "plain text");
}

}  // namespace
