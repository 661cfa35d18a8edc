// Replay files: the line format, comments, time order and the first bad line.
#include <gtest/gtest.h>

#include "app/replay.h"

namespace {

TEST(Replay, ParsesEventsSkipsCommentsAndSortsByTime) {
    const ParsedReplay r = ParseReplay(
        "# a comment\n"
        "0.5 down 10 20\n"
        "\n"
        "  0.25 drag 1.5 2   # trailing comment\n"
        "1 up 3 4\n");
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.events.size(), 3u);
    EXPECT_FLOAT_EQ(r.events[0].seconds, 0.25f);
    EXPECT_EQ(r.events[0].kind, engine::PointerEvent::Kind::DRAG);
    EXPECT_FLOAT_EQ(r.events[0].x, 1.5f);
    EXPECT_EQ(r.events[1].kind, engine::PointerEvent::Kind::DOWN);
    EXPECT_FLOAT_EQ(r.events[1].y, 20.0f);
    EXPECT_EQ(r.events[2].kind, engine::PointerEvent::Kind::UP);
}

TEST(Replay, NamesTheFirstBadLine) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"0 down 1 2\nx down 1 2\n", "line 2"},
        {"0 tap 1 2\n", "line 1"},
        {"0 down 1\n", "line 1"},
        {"0 down 1 2 3\n", "line 1"},
        {"-1 down 1 2\n", "line 1"},
        {"0 down a 2\n", "line 1"},
    };
    for (const auto& [text, where] : cases) {
        const ParsedReplay r = ParseReplay(text);
        EXPECT_NE(r.error.find(where), std::string::npos) << text << " gave " << r.error;
    }
}

}  // namespace
