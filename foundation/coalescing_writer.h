// A writer thread for changes that need not be on the disk before the caller goes on: the
// caller asks and returns at once, and the thread runs the write soon after. Requests made
// while a write runs are served together by the next one, so a burst costs one or two
// writes, however long it is.
//
//   CoalescingWriter writer([this] { WriteEverythingPending(); });
//   writer.Request();   // returns at once
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class CoalescingWriter {
public:
    explicit CoalescingWriter(std::function<void()> write);
    CoalescingWriter(const CoalescingWriter&) = delete;
    CoalescingWriter& operator=(const CoalescingWriter&) = delete;
    // Waits for a write under way; a request not yet served is dropped (the owner flushes
    // first when it matters).
    ~CoalescingWriter();

    void Request();

private:
    void Run();

    std::function<void()> write_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool requested_ = false;
    bool stopping_ = false;
    std::thread thread_;
};
