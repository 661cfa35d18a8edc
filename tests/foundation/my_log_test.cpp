// The app log: line format, the debug-log echo, the size cap and use from many threads.
#include "foundation/my_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation_fixture.h"

namespace {

using LogTest = FoundationTest;

// Writes through Utils::Log, or through a MyLog on a file in the test folder, and judges the
// result by reading that file back from disk. The format and thread tests split the text with
// Lines and match every line against a time stamp pattern. The cap tests first plant a file of
// known size with FillTo, then log and compare byte counts built from LineSize and CAP. Those sums
// only hold while LineSize agrees with the real line format.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(LogTest, UtilsLogCreatesLogTxtWithTimeStampedLinesAndEchoes) {
    EXPECT_FALSE(Exists("log.txt"));
    Utils::Log("first message");
    Utils::Log("second ünïcødé");
    const std::vector<std::string> lines = Lines(ReadFile("log.txt"));
    ASSERT_EQ(lines.size(), 2u);
    // regex_match must cover the whole line, so stray text before the stamp or after the message
    // fails too.
    const std::regex format(R"(\[\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\] (.*))");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(lines[0], match, format)) << lines[0];
    EXPECT_EQ(match[1], "first message");
    ASSERT_TRUE(std::regex_match(lines[1], match, format)) << lines[1];
    EXPECT_EQ(match[1], "second ünïcødé");
    EXPECT_TRUE(harness->LogContains("first message"));
}

// Fills the log file to `fill` bytes of ASCII text, with an optional two-byte character
// whose second byte lands at `splitAt`.
void FillTo(const std::string& path, std::size_t fill, std::size_t splitAt = 0) {
    std::string text;
    text.reserve(fill);
    while (text.size() < fill) {
        // The lead byte goes to splitAt - 1 so that its second byte sits at splitAt. The pair adds
        // two bytes at once, so fill must be greater than splitAt for the size to come out exact.
        if (splitAt != 0 && text.size() == splitAt - 1) {
            text += "\xC3\xA9";  // e with acute accent
        } else {
            text += text.size() % 80 == 79 ? '\n' : 'a';
        }
    }
    // Binary mode keeps each line feed one byte, and the temporary stream closes at the end of the
    // statement, so the file is complete before the next Log.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

class LogCapTest : public LogTest {
protected:
    // "[MM/dd/yyyy HH:mm:ss] " + message + line feed.
    static std::size_t LineSize(const std::string& message) { return 22 + message.size() + 1; }
    static constexpr std::size_t CAP = static_cast<std::size_t>(MyLog::fileLength);
};

TEST_F(LogCapTest, KeepsTheTextFromHalfTheCapOnceTheFileOutgrowsIt) {
    MyLog log(PathOf("capped.txt"));
    // The line for "at" takes 22 + 2 + 1 = 25 bytes, so a file of CAP - 25 bytes ends at exactly
    // CAP.
    FillTo(log.fileName, CAP - LineSize("at"));
    log.Log("at");
    const std::string atCap = ReadFile("capped.txt");
    ASSERT_EQ(atCap.size(), CAP);  // exactly at the cap: kept whole

    log.Log("over");
    const std::string after = ReadFile("capped.txt");
    // The search starts at size - 2 to step over the final line feed and find the one that ends
    // the line before.
    const std::string lastLine = after.substr(after.rfind('\n', after.size() - 2) + 1);
    ASSERT_EQ(lastLine.size(), LineSize("over"));
    // The cut is measured on the text with the new line already added, so CAP + 27 bytes become
    // CAP + 27 - CAP / 2.
    EXPECT_TRUE(after == (atCap + lastLine).substr(CAP / 2));

    // The trimmed file grows again from there without another trim.
    log.Log("again");
    EXPECT_EQ(ReadFile("capped.txt").size(), after.size() + LineSize("again"));
}

TEST_F(LogCapTest, TrimNeverSplitsACharacter) {
    MyLog log(PathOf("capped.txt"));
    FillTo(log.fileName, CAP, CAP / 2);
    log.Log("over");
    const std::string after = ReadFile("capped.txt");
    ASSERT_FALSE(after.empty());
    EXPECT_NE(static_cast<unsigned char>(after[0]) & 0xC0, 0x80);
    // The byte at CAP / 2 continues a character, so the kept text starts one byte later, hence the
    // extra - 1.
    EXPECT_EQ(after.size(), CAP + LineSize("over") - CAP / 2 - 1);
}

// Neither one long message nor a file grown past the cap by an older version can keep the
// log above its cap.
TEST_F(LogCapTest, ALongMessageIsCutAndTheFileStaysUnderItsCap) {
    MyLog log(PathOf("capped.txt"));
    const std::string huge = "start " + std::string(3 * 1024 * 1024, 'x') + " end";
    log.Log(huge);
    std::string text = ReadFile("capped.txt");
    EXPECT_LE(text.size(), CAP);
    // The 200 bytes leave room for the stamp, the marker and the byte count around the cut
    // message.
    EXPECT_LE(text.size(), MyLog::MAX_MESSAGE_BYTES + 200);
    EXPECT_NE(text.find("] start xxx"), std::string::npos);
    EXPECT_NE(text.find(MyLog::CUT_MARKER + std::to_string(huge.size()) + " bytes in all]\n"),
              std::string::npos);
    EXPECT_EQ(text.find(" end"), std::string::npos);

    // A cut never splits a character.
    std::string wide;
    while (wide.size() < MyLog::MAX_MESSAGE_BYTES * 2) wide += "\xC3\xA9";
    // The leading "a" puts every two-byte character at an odd offset. A cut between characters
    // therefore keeps 1 + 2n bytes, and an even length would mean half a character.
    const std::string cut = MyLog::Capped("a" + wide);
    EXPECT_EQ(cut.substr(0, cut.find(MyLog::CUT_MARKER)).size() % 2, 1u);
    EXPECT_EQ(MyLog::Capped("short"), "short");

    // Dropping only half a cap would leave this file far too large; one Log call has to bring it
    // under CAP.
    FillTo(log.fileName, 5 * CAP);
    log.Log("after an old oversized log");
    text = ReadFile("capped.txt");
    EXPECT_LE(text.size(), CAP);
    EXPECT_NE(text.find("after an old oversized log\n"), std::string::npos);
}

TEST_F(LogTest, ManyThreadsWriteWholeLines) {
    constexpr int THREADS = 16;
    constexpr int LINES = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < LINES; ++i) {
                Utils::Log("thread " + std::to_string(t) + " line " + std::to_string(i));
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    const std::vector<std::string> lines = Lines(ReadFile("log.txt"));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(THREADS * LINES));
    const std::regex format(R"(\[\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\] thread (\d+) line (\d+))");
    // The line count alone would miss one line lost and another written twice; the set of thread
    // and line pairs shows both.
    std::set<std::pair<int, int>> seen;
    for (const std::string& line : lines) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, format)) << line;
        seen.emplace(std::stoi(match[1]), std::stoi(match[2]));
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(THREADS * LINES));
}

}  // namespace
