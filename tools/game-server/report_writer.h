// The one thread that writes to the database. Connections hand it reports through a bounded
// queue and go on serving others; it stores whatever has gathered in one transaction (so a
// burst of reports costs one commit) and calls each report's completion with its answer once
// the transaction is committed. A report the database refused completes with nothing, so no
// answer ever acknowledges a report that is not stored.
//
//   ReportWriter writer(store, {});
//   writer.TrySubmit(std::move(report), [](std::optional<std::string> answer) { ... });
//   writer.StopAndDrain();   // everything queued is stored and completed first
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "tools/game-server/report.h"
#include "tools/game-server/report_store.h"

class ReportWriter {
public:
    struct Def {
        std::size_t queueCapacity = 4096;
        std::size_t maxBatch = 512;
    };
    // Called on the writer thread; nothing when the report was not stored.
    using Done = std::function<void(std::optional<std::string>)>;
    // A read that must see every report queued before it, such as the information summary.
    using Query = std::function<std::string(ReportStore&)>;

    ReportWriter(ReportStore& store, Def def);
    ~ReportWriter();
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;

    // False, and `done` is not called, when the queue is full or the writer has stopped.
    bool TrySubmit(Report report, Done done);
    bool TrySubmitQuery(Query query, Done done);

    // Takes no more work, finishes all that is queued, and ends the thread.
    void StopAndDrain();

    std::size_t Queued() const;

private:
    struct Job {
        Report report;
        Query query;
        Done done;
    };

    bool Push(Job job);
    void Run();
    void StoreBatch(std::deque<Job>& batch);
    void StoreEach(std::deque<Job>& batch);

    ReportStore& store_;
    Def def_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    std::thread thread_;
};
