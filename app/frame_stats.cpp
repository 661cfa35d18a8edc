/*
 * Keeps one row per drawn frame, in drawing order, and turns the rows into CSV or an overlay line.
 * AddFrame takes CPU time as the difference from the reading stored at the previous call, and
 * SetGpuMs later fills in a GPU time by frame id. Both clocks start in the constructor, so the
 * first row also counts what ran between construction and the first frame.
 */
#include "app/frame_stats.h"

#include <time.h>  // for clock_gettime: CPU time of every thread of the process

#include <chrono>
#include <cstdio>
#include <fstream>

FrameStats::FrameStats() : start_(WallSeconds()), lastCpu_(ProcessCpuSeconds()) {}

double FrameStats::ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double FrameStats::WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void FrameStats::AddFrame(std::int64_t frameId, int drawCalls) {
    const double cpu = ProcessCpuSeconds();
    rows_.push_back({frameId, WallSeconds() - start_, (cpu - lastCpu_) * 1000.0, {}, drawCalls});
    lastCpu_ = cpu;
}

// Looks back over at most 16 rows from the newest, so the cost does not grow with the length of
// the run.
void FrameStats::SetGpuMs(std::int64_t frameId, double ms) {
    // The frame is among the last few rows.
    for (auto it = rows_.rbegin(); it != rows_.rend() && it - rows_.rbegin() < 16; ++it) {
        if (it->frameId == frameId) {
            it->gpuMs = ms;
            return;
        }
    }
}

std::string FrameStats::Csv() const {
    std::string out = "t,cpu_ms,gpu_ms,draw_calls\n";
    char line[96];
    for (const Row& row : rows_) {
        // Without a GPU time the field stays empty, so a missing figure is not read as 0.
        char gpu[32] = "";
        if (row.gpuMs) std::snprintf(gpu, sizeof gpu, "%.3f", *row.gpuMs);
        std::snprintf(line, sizeof line, "%.4f,%.3f,%s,%d\n", row.seconds, row.cpuMs, gpu,
                      row.drawCalls);
        out += line;
    }
    return out;
}

bool FrameStats::WriteCsv(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << Csv();
    return static_cast<bool>(out);
}

std::string FrameStats::OverlayText() const {
    const double now = WallSeconds() - start_;
    int frames = 0;
    double cpu = 0.0;
    // Rows are in time order, so the walk can stop at the first one a second old.
    for (auto it = rows_.rbegin(); it != rows_.rend() && it->seconds > now - 1.0; ++it) {
        ++frames;
        cpu += it->cpuMs;
    }
    char text[96];
    std::snprintf(text, sizeof text, "%d fps  %.1f ms  %d draws", frames,
                  frames ? cpu / frames : 0.0, rows_.empty() ? 0 : rows_.back().drawCalls);
    return text;
}
