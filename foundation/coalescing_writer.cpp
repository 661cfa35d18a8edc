/*
 * Sets a flag under a mutex and wakes one thread, which clears the flag and runs the write outside
 * the lock, so Request() does not wait for a write to end.
 */
#include "foundation/coalescing_writer.h"

#include <utility>

CoalescingWriter::CoalescingWriter(std::function<void()> write)
    : write_(std::move(write)), thread_([this] { Run(); }) {}

CoalescingWriter::~CoalescingWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void CoalescingWriter::Request() {
    {
        std::lock_guard lock(mutex_);
        requested_ = true;
    }
    wake_.notify_one();
}

void CoalescingWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return requested_ || stopping_; });
        if (stopping_) return;
        // Cleared before the write starts, so a request arriving during it causes another.
        requested_ = false;
        lock.unlock();
        write_();
        lock.lock();
    }
}
