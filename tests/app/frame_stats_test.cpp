/*
 * Records two frames by number with their draw calls, hands in a GPU time afterwards by the same
 * number, and checks how the CSV text, the rows and the overlay report them. The GPU time may be
 * absent for a frame, so its column can stay empty.
 */
#include "app/frame_stats.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(FrameStats, OneRowPerDrawnFrameWithTheGpuTimeWhereItCameAndEmptyElsewhere) {
    FrameStats stats;
    stats.AddFrame(1, 12);
    stats.AddFrame(2, 7);
    stats.SetGpuMs(1, 2.5);
    stats.SetGpuMs(99, 1.0);  // a frame it does not hold: ignored
    const std::vector<std::string> lines = Lines(stats.Csv());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "t,cpu_ms,gpu_ms,draw_calls");
    EXPECT_NE(lines[1].find(",2.500,12"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(",,7"), std::string::npos) << lines[2];
    ASSERT_EQ(stats.Rows().size(), 2u);
    // Times come from a running clock, so the order is checked and not exact values.
    EXPECT_LE(stats.Rows()[0].seconds, stats.Rows()[1].seconds);
    EXPECT_GE(stats.Rows()[0].cpuMs, 0.0);
    EXPECT_NE(stats.OverlayText().find("2 fps"), std::string::npos) << stats.OverlayText();
    // The overlay shows the latest frame's 7 draws, not the sum of 19.
    EXPECT_NE(stats.OverlayText().find("7 draws"), std::string::npos) << stats.OverlayText();
}

}  // namespace
