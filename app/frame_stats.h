// Frame figures of a windowed run: one row per drawn frame, written at exit as CSV
// ("t,cpu_ms,gpu_ms,draw_calls"), and the short line the F3 overlay shows. CPU time is the
// whole process's (the software GL driver shades on threads of its own), counted since the
// previous drawn frame, so the rows add up to the run's CPU time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class FrameStats {
public:
    struct Row {
        std::int64_t frameId = 0;  // the renderer's count of drawn frames
        double seconds = 0.0;      // wall-clock seconds since the run started
        double cpuMs = 0.0;
        std::optional<double> gpuMs;
        int drawCalls = 0;
    };

    FrameStats();

    // After a frame has been drawn and shown.
    void AddFrame(std::int64_t frameId, int drawCalls);
    // GPU times arrive a few frames late; a frame that is no longer kept is ignored.
    void SetGpuMs(std::int64_t frameId, double ms);

    const std::vector<Row>& Rows() const { return rows_; }
    std::string Csv() const;
    bool WriteCsv(const std::string& path) const;
    // "60 fps  4.1 ms  12 draws": frames drawn in the last second, the mean CPU time of one of
    // them and the draw calls of the last.
    std::string OverlayText() const;

    static double ProcessCpuSeconds();
    static double WallSeconds();

private:
    std::vector<Row> rows_;
    double start_ = 0.0;
    double lastCpu_ = 0.0;
};
