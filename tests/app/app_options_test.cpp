// The command line: good options, and the clear refusals of bad ones.
#include <gtest/gtest.h>

#include "app/app_options.h"

namespace {

TEST(AppOptions, ReadsEveryOption) {
    const ParsedOptions p = ParseAppOptions(
        {"--game", "SmashIt", "--headless", "--seconds", "2.5", "--fixed-dt", "0.02", "--realtime",
         "--seed", "7", "--data-dir", "/tmp/d", "--replay", "r.txt", "--dump", "o.json",
         "--screenshot", "s.png", "--size", "1080x1920", "--assets", "/a", "--frame-stats",
         "f.csv", "--msaa", "0"});
    ASSERT_EQ(p.error, "");
    const AppOptions& o = p.options;
    EXPECT_EQ(o.game, "SmashIt");
    EXPECT_TRUE(o.headless);
    EXPECT_FLOAT_EQ(*o.seconds, 2.5f);
    EXPECT_FLOAT_EQ(*o.fixedDt, 0.02f);
    EXPECT_TRUE(o.realtime);
    // The seed is read as an unsigned number, which is why the table of refusals below holds
    // "--seed" with "-3".
    EXPECT_EQ(*o.seed, 7u);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.replayFile, "r.txt");
    EXPECT_EQ(o.dumpFile, "o.json");
    EXPECT_EQ(o.screenshotFile, "s.png");
    EXPECT_EQ(o.width, 1080);
    EXPECT_EQ(o.height, 1920);
    EXPECT_EQ(o.assetsDir, "/a");
    EXPECT_TRUE(o.sizeGiven);
    // A size counts as given only when the option was there; the default width and height alone
    // leave the flag false.
    EXPECT_FALSE(ParseAppOptions({}).options.sizeGiven);
    EXPECT_TRUE(ParseAppOptions({"--version"}).options.version);
    EXPECT_EQ(ParseAppOptions({"--export-progress", "p.txt"}).options.exportProgressFile, "p.txt");
    EXPECT_EQ(ParseAppOptions({"--import-progress", "p.txt"}).options.importProgressFile, "p.txt");
    EXPECT_EQ(o.frameStatsFile, "f.csv");
    EXPECT_EQ(o.msaa, 0);
    // An explicit 0 and no option at all must stay apart, so the value is an optional: 0 is kept
    // as a choice, unset holds nothing.
    EXPECT_FALSE(ParseAppOptions({}).options.msaa) << "unset: the renderer chooses";
}

TEST(AppOptions, RefusesBadInputWithAMessage) {
    // Each row breaks one rule: an unknown name, a missing or empty value, text or a fraction
    // where a whole number belongs, a value out of range, or two options that exclude each other,
    // such as "--frames" with "--seconds".
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},          {"--game"},           {"--seconds", "abc"},
        {"--seconds", "-1"},  {"--frames", "1.5"},  {"--fixed-dt", "0"},
        {"--fixed-dt", "nan"}, {"--size", "100"},   {"--size", "0x0"},
        {"--seed", "-3"},     {"--frames", "2", "--seconds", "1"}, {"--msaa", "3"},
        {"--msaa", "x"},      {"--frame-stats"},
        {"--export-progress"}, {"--import-progress", ""},
        {"--export-progress", "a", "--import-progress", "b"}};
    for (const auto& args : bad) {
        EXPECT_NE(ParseAppOptions(args).error, "") << args.front();
    }
}

}  // namespace

#include "app/headless_runner.h"

namespace {

TEST(HeadlessRunner, FramesFollowSecondsAtTheFrameTime) {
    AppOptions o;
    // With neither seconds nor frames set, the run is a single frame.
    EXPECT_EQ(RequestedFrames(o, FrameSeconds(o)), 1);
    o.seconds = 5.0f;
    o.fixedDt = 0.02f;
    EXPECT_EQ(RequestedFrames(o, FrameSeconds(o)), 250);
    o.seconds = 0.05f;
    // 0.05 s at 0.02 s a frame is 2.5 frames; the part frame counts as a whole one, giving 3.
    EXPECT_EQ(RequestedFrames(o, FrameSeconds(o)), 3);
    // Seconds are cleared first, since the two lengths exclude each other; the count 7 is then
    // taken as it is, whatever the frame time.
    o.seconds.reset();
    o.frames = 7;
    EXPECT_EQ(RequestedFrames(o, FrameSeconds(o)), 7);
}

}  // namespace
