// What operators may queue, what reaches the answer line, and how header lines are read.
#include "tools/game-server/command_text.h"

#include <gtest/gtest.h>

#include "tools/game-server/answer_line.h"
#include "tools/game-server/http_front.h"
#include "tools/game-server/report.h"

namespace {

// Turns a refusal into its message. Empty text means the value was accepted, which then fails the
// search for a reason in the test below. Other exception types are not caught and fail the test
// themselves.
std::string RefusalOf(const std::function<void()>& build) {
    try {
        build();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "";
}

// The refused characters are the ones the answer line itself uses: ';' between commands, '='
// between name and value, '$' after the parts of a notice and between parameters, "<<<" between a
// key and its value. Inside a value they would be read as syntax.
TEST(CommandText, ValuesTheAnswerCannotCarryAreRefusedWithTheReason) {
    struct Case {
        std::function<void()> build;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {[] { CommandText::NoticeValue("a;b", "", ""); }, "\";\""},
        {[] { CommandText::NoticeValue("a=b", "", ""); }, "\"=\""},
        {[] { CommandText::NoticeValue("5$ off", "", ""); }, "\"$\""},
        {[] { CommandText::NoticeValue("line\nbreak", "", ""); }, "line break"},
        {[] { CommandText::NoticeValue("caf\xC3\xA9", "", ""); }, "ASCII"},
        {[] { CommandText::NoticeValue("Hi", "Site", "http://x"); }, "shorter than 5"},
        {[] { CommandText::NoticeValue("Hi", "Our site", ""); }, "both"},
        {[] { CommandText::ParametersValue({"Key<<<x=1"}); }, "\"<<<\""},
        {[] { CommandText::ParametersValue({"[General]=1"}); }, "\"[\""},
        {[] { CommandText::ParametersValue({"Key=a$b"}); }, "\"$\""},
        {[] { CommandText::ParametersValue({"Key=a=b"}); }, "\"=\""},
        {[] { CommandText::ParametersValue({"Key=a\r"}); }, "line break"},
        {[] { CommandText::ParametersValue({"=1"}); }, "empty"},
        {[] { CommandText::ParametersValue({"NoEquals"}); }, "KEY=VALUE"},
        {[] { CommandText::ParametersValue({"Key=value "}); }, "blank"},
        {[] { CommandText::LevelsValue("G4", {"12x"}); }, "level count"},
        {[] { CommandText::LevelsValue("G3", {"1~Basic"}); }, "not a level"},
        {[] { CommandText::LevelsValue("G3", {"1~Basic~r^g;b"}); }, "\";\""},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Only a fragment of each message is compared, so the wording can change as long as the
        // reason stays in it. The index is printed because the stored functions have no readable
        // form.
        const std::string refusal = RefusalOf(cases[i].build);
        EXPECT_NE(refusal.find(cases[i].reason), std::string::npos)
            << "case " << i << " gave \"" << refusal << "\"";
    }
}

TEST(CommandText, AcceptedValuesTakeTheAnswerSyntax) {
    // Every part of a notice is closed by '$', and empty parts are left out. Parameters are only
    // separated by it, so the last one, here with an empty value, has no '$' after it.
    EXPECT_EQ(CommandText::NoticeValue("New levels!", "", ""), "New levels!$");
    EXPECT_EQ(CommandText::NoticeValue("Update", "Get it now", "https://example.org/a?b"),
              "Update$Get it now$https://example.org/a?b$");
    EXPECT_EQ(CommandText::ParametersValue({"AdsShowFrequency=120", "DiamondsPerTool=15", "X="}),
              "AdsShowFrequency<<<120$DiamondsPerTool<<<15$X<<<");
    // For G4 the value is a single number, while G3 takes whole level lines joined by line breaks.
    EXPECT_EQ(CommandText::LevelsValue("G4", {"250"}), "250");
    EXPECT_EQ(CommandText::LevelsValue("G3", {"31~Basic~#^r^g|b^b", "32~Basic~r^r"}),
              "31~Basic~#^r^g|b^b\n32~Basic~r^r");
}

// Sets only the fields these tests use; the others keep their defaults.
PlayerCommand Command(std::int64_t id, const std::string& name, const std::string& value) {
    PlayerCommand command;
    command.id = id;
    command.name = name;
    command.value = value;
    return command;
}

TEST(AnswerLine, TakesCommandsInOrderUntilAKindRepeats) {
    EXPECT_EQ(AnswerLine::For({}).line, "OK");
    const std::vector<PlayerCommand> pending = {
        Command(4, "NotifyAndContinue", "One$"), Command(5, "UpdateParameters", "A<<<1"),
        // A second notice would replace the first in the app's single slot.
        Command(7, "NotifyAndExit", "Bye$"), Command(9, "AddLevels", "250")};
    // Commands 4 and 5 are taken. Command 7 is a notice like 4, although its name differs, so it
    // ends the line. Command 9 has a new kind but waits too, which keeps the queue in order.
    // commandIds lists exactly what the line carries.
    const AnswerLine first = AnswerLine::For(pending);
    EXPECT_EQ(first.line, "NotifyAndContinue=One$;UpdateParameters=A<<<1");
    EXPECT_EQ(first.commandIds, (std::vector<std::int64_t>{4, 5}));
    const AnswerLine second = AnswerLine::For({pending[2], pending[3]});
    EXPECT_EQ(second.line, "NotifyAndExit=Bye$;AddLevels=250");
}

TEST(ReportHeader, TokensOfEachGameAreRead) {
    const ReportHeader shooter = ReportHeader::Parse(
        "G4", "Version 1.0.15.15 Count 7 Guest@ABCDE 12 0 340 11 0 10000 en-US GamePlay4");
    ASSERT_TRUE(shooter.parsed);
    EXPECT_EQ(shooter.version, "1.0.15.15");
    EXPECT_EQ(shooter.runCounter, 7);
    EXPECT_EQ(shooter.userName, "Guest@ABCDE");
    EXPECT_EQ(shooter.level, 12);
    EXPECT_EQ(shooter.diamonds, 340);
    EXPECT_EQ(shooter.highestLevelWon, 11);
    EXPECT_EQ(shooter.culture, "en-US");

    // The pillar game: "1" then the highest level won, and a closing blank.
    const ReportHeader pillar =
        ReportHeader::Parse("G2", "Version 2.1.15 Count 3 Ann Lee 5 0 90 1 4 10000 de-DE ");
    ASSERT_TRUE(pillar.parsed);
    EXPECT_EQ(pillar.userName, "Ann Lee");
    EXPECT_EQ(pillar.level, 5);
    EXPECT_EQ(pillar.highestLevelWon, 4);
    EXPECT_EQ(pillar.culture, "de-DE");

    // The last two have well-formed fields but lack the closing "GamePlay4" or end in another
    // word, which is enough to reject a G4 header.
    for (const char* bad : {"", "garbage", "Version 1 Count 2 u 1 0 2 3 0 10000 en-US",
                            "Version 1 Count 2 u 1 0 2 3 0 10000 en-US NotTheGame"}) {
        EXPECT_FALSE(ReportHeader::Parse("G4", bad).parsed) << bad;
    }
    // Unreadable numbers do not reject the header: "x" and "many" leave their own fields empty
    // while parsed stays true.
    const ReportHeader odd =
        ReportHeader::Parse("G3", "Version 1 Count x u 1 0 many 3 0 10000 en-US GamePlay3");
    EXPECT_TRUE(odd.parsed);
    EXPECT_FALSE(odd.runCounter.has_value());
    EXPECT_FALSE(odd.diamonds.has_value());
}

}  // namespace

namespace {

TEST(HttpFront, OnlyLoopbackPeersCountAsThisMachine) {
    // The whole 127 block counts, also when written as an IPv4 address mapped into IPv6.
    for (const char* local : {"127.0.0.1", "127.4.5.6", "::1", "::ffff:127.0.0.1"}) {
        EXPECT_TRUE(HttpFront::IsLoopback(local)) << local;
    }
    for (const char* remote : {"10.0.0.7", "192.168.1.127", "::ffff:10.0.0.1", "2001:db8::1", ""}) {
        EXPECT_FALSE(HttpFront::IsLoopback(remote)) << remote;
    }
}

}  // namespace
