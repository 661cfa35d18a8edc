/*
 * Passes jobs from many threads to one writer thread through a queue guarded by a mutex.
 * Submitting only appends and wakes the thread; Run takes out a batch under the lock and works on
 * it with the lock released, so submitters do not wait for the database. A batch is either one
 * query or a row of reports, which are stored together and, if that fails, one by one. Each
 * accepted job has its completion called once, on the writer thread.
 */
#include "tools/game-server/report_writer.h"

#include <exception>
#include <vector>

#include "tools/game-server/server_log.h"

// The thread starts using the mutex, queue and flag at once, so thread_ must stay the last member:
// members are initialized in the order of their declaration.
ReportWriter::ReportWriter(ReportStore& store, Def def)
    : store_(store), def_(def), thread_([this] { Run(); }) {}

ReportWriter::~ReportWriter() { StopAndDrain(); }

bool ReportWriter::TrySubmit(Report report, Done done) {
    return Push({std::move(report), nullptr, std::move(done)});
}

bool ReportWriter::TrySubmitQuery(Query query, Done done) {
    return Push({Report{}, std::move(query), std::move(done)});
}

bool ReportWriter::Push(Job job) {
    {
        std::lock_guard lock(mutex_);
        // Checked under the same lock as the push, so no job can slip in after the thread has seen
        // stopping_ with an empty queue and ended.
        if (stopping_ || queue_.size() >= def_.queueCapacity) return false;
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

std::size_t ReportWriter::Queued() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

// May be called again, as the destructor does: the second call finds nothing to join. It must not
// be called from a completion or a query, where the thread would be joining itself.
void ReportWriter::StopAndDrain() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void ReportWriter::Run() {
    while (true) {
        std::deque<Job> batch;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, and everything is done
            // Reports up to the next query, so that a query sees all reports before it.
            while (!queue_.empty() && batch.size() < def_.maxBatch) {
                const bool query = static_cast<bool>(queue_.front().query);
                // Queued as report, report, query, report, the batches are two reports, then the
                // query alone, then the last report.
                if (query && !batch.empty()) break;
                batch.push_back(std::move(queue_.front()));
                queue_.pop_front();
                if (query) break;
            }
        }
        if (batch.front().query) {
            std::optional<std::string> result;
            try {
                result = batch.front().query(store_);
            } catch (const std::exception& e) {
                ServerLog::Error(std::string("A database read failed: ") + e.what());
            }
            // Called outside the try, so a completion must not throw: an exception leaving Run
            // would end the process.
            batch.front().done(result);
            continue;
        }
        StoreBatch(batch);
    }
}

void ReportWriter::StoreBatch(std::deque<Job>& batch) {
    std::vector<Report> reports;
    reports.reserve(batch.size());
    for (Job& job : batch) reports.push_back(std::move(job.report));
    std::vector<std::string> answers;
    try {
        answers = store_.StoreReports(reports);
    } catch (const std::exception& e) {
        ServerLog::Error(std::string("Storing ") + std::to_string(reports.size()) +
                         " reports failed, storing them one by one: " + e.what());
        // StoreReports leaves the reports in place when it throws, so they can be moved back into
        // their jobs for the second attempt.
        for (std::size_t i = 0; i < batch.size(); ++i) batch[i].report = std::move(reports[i]);
        StoreEach(batch);
        return;
    }
    for (std::size_t i = 0; i < batch.size(); ++i) batch[i].done(answers[i]);
}

// One transaction each, so that a report the database refuses costs only itself.
void ReportWriter::StoreEach(std::deque<Job>& batch) {
    for (Job& job : batch) {
        std::vector<Report> one{std::move(job.report)};
        std::optional<std::string> answer;
        try {
            answer = store_.StoreReports(one).at(0);
        } catch (const std::exception& e) {
            ServerLog::Error(std::string("A report was not stored: ") + e.what());
        }
        job.done(answer);
    }
}
