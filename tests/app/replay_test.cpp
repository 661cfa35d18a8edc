// Replay files: the line format, comments, time order and the first bad line.
#include <gtest/gtest.h>

#include "app/replay.h"

namespace {

// The input is out of time order on purpose: 0.5 down, 0.25 drag, 1 up. After sorting, the drag is
// event 0 and the down event 1, and the comment line and the blank line leave no event behind.
TEST(Replay, ParsesEventsSkipsCommentsAndSortsByTime) {
    const ParsedReplay r = ParseReplay(
        "# a comment\n"
        "0.5 down 10 20\n"
        "\n"
        "  0.25 drag 1.5 2   # trailing comment\n"
        "1 up 3 4\n");
    // Fatal checks come first, so a failed parse stops here with its message instead of indexing
    // into a short event list below.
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
        {"0 down 1 2\n1 keydown\n", "line 2"},
        {"0 keydown Rihgt\n", "line 1: unknown key \"Rihgt\""},
        {"0 keyup Space\n0.5 keydown Shift\n", "line 2: unknown key"},
        {"x keydown Space\n", "line 1: bad time"},
    };
    // The second value is a piece of the expected message, often just the line number. Where the
    // bad line is the second, a valid first line shows that the count moves on.
    for (const auto& [text, where] : cases) {
        const ParsedReplay r = ParseReplay(text);
        // A line that is wrongly accepted fails here as well, since an empty error contains none
        // of these pieces.
        EXPECT_NE(r.error.find(where), std::string::npos) << text << " gave " << r.error;
    }
}

TEST(Replay, ReadsKeyLinesByTheirSdlNamesInAnyCase) {
    const ParsedReplay r = ParseReplay(
        "0.5 keydown Right\n"
        "0.2 down 10 20\n"
        "1.0 keyup right   # names ignore case\n"
        "1.5 keydown Keypad Enter\n"
        "2 keydown Gamepad A\n");
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.events.size(), 5u);
    // The pointer line at 0.2 is written second but sorts ahead of the key press at 0.5, so the
    // keys start at index 1. An event without a key is a pointer event.
    EXPECT_FALSE(r.events[0].key) << "the pointer line keeps its place in time";
    ASSERT_TRUE(r.events[1].key);
    EXPECT_EQ(r.events[1].key->kind, engine::KeyEvent::Kind::DOWN);
    EXPECT_EQ(r.events[1].key->key, engine::Key::RIGHT);
    EXPECT_EQ(r.events[2].key->kind, engine::KeyEvent::Kind::UP);
    EXPECT_EQ(r.events[2].key->key, engine::Key::RIGHT);
    EXPECT_EQ(r.events[3].key->key, engine::Key::KEYPAD_ENTER);
    EXPECT_EQ(r.events[4].key->key, engine::Key::GAMEPAD_A);
}

// The loop runs over the enum's values up to KEY_COUNT, so a key added below that count is tested
// without a change here. Two keys sharing a name would fail too, because one of them would read
// back as the other.
TEST(Replay, EveryKeyNameReadsBackAsItsKey) {
    for (int i = 0; i < engine::KEY_COUNT; ++i) {
        const auto key = static_cast<engine::Key>(i);
        const std::string name = engine::KeyName(key);
        ASSERT_FALSE(name.empty()) << i;
        const ParsedReplay r = ParseReplay("0 keyup " + name + "\n");
        ASSERT_EQ(r.error, "") << name;
        EXPECT_EQ(r.events.at(0).key->key, key) << name;
    }
}

}  // namespace
