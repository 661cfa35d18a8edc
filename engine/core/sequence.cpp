/*
 * Runs coroutines through their waits. Start takes over a sequence's frame, ties it to a task and
 * resumes it; each wait then records in that task when it is over and which innermost coroutine to
 * resume, and ResumeDue picks up the tasks that are due. Nested sequences pass control inward and
 * back out by moving the task's leaf. Stopping destroys the root frame at once, or after the next
 * suspension when the sequence is running, and emptied tasks stay listed until a compaction.
 */
#include "engine/core/sequence.h"

#include <algorithm>
#include <exception>

#include "engine/core/debug_log.h"
#include "engine/core/time.h"

namespace engine {

std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        // The outer sequence becomes the one to resume, and returning its handle continues it
        // straight away.
        if (p.task) p.task->leaf = p.continuation;
        return p.continuation;
    }
    // A root has nothing to return to; it stays suspended at its end, so Resume finds it done and
    // kills it.
    return std::noop_coroutine();
}

// Because the error is swallowed here, an outer sequence awaiting this one goes on as if it had
// ended normally.
void Sequence::promise_type::unhandled_exception() {
    // A failing sequence ends; play goes on.
    try {
        throw;
    } catch (const std::exception& e) {
        DebugLog::Log(std::string("Sequence stopped by an error: ") + e.what());
    } catch (...) {
        DebugLog::Log("Sequence stopped by an unknown error");
    }
}

Sequence& Sequence::operator=(Sequence&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Sequence::await_suspend(Handle outer) noexcept {
    promise_type& inner = handle_.promise();
    inner.continuation = outer;
    // The task is handed down so that waits inside the nested sequence reach the same scheduler
    // entry.
    inner.task = outer.promise().task;
    if (inner.task) inner.task->leaf = handle_;
    // Returning the handle starts the nested sequence, which was created suspended.
    return handle_;
}

namespace {
void Suspend(Sequence::Handle h, SequenceWait wait) {
    SequenceTask* task = h.promise().task;
    if (!task) return;
    task->leaf = h;
    task->wait = std::move(wait);
}
}  // namespace

void Wait::await_suspend(Sequence::Handle h) const noexcept {
    // Wait{0.5} begun at time 10 in frame 100 is over at 10.5, and never before frame 101, even
    // with zero seconds.
    Suspend(h, {SequenceWait::Kind::GAME_TIME, static_cast<double>(Time::time) + seconds,
                Time::frameCount + 1, nullptr});
}

void WaitRealtime::await_suspend(Sequence::Handle h) const noexcept {
    Suspend(h, {SequenceWait::Kind::REAL_TIME, static_cast<double>(Time::unscaledTime) + seconds,
                Time::frameCount + 1, nullptr});
}

void NextFrame::await_suspend(Sequence::Handle h) const noexcept {
    Suspend(h, {SequenceWait::Kind::NEXT_FRAME, 0.0, Time::frameCount + 1, nullptr});
}

void WaitUntil::await_suspend(Sequence::Handle h) noexcept {
    Suspend(h, {SequenceWait::Kind::CONDITION, 0.0, Time::frameCount + 1, std::move(condition)});
}

namespace {
bool IsDue(const SequenceWait& wait) {
    if (Time::frameCount < wait.notBeforeFrame) return false;
    switch (wait.kind) {
        case SequenceWait::Kind::NEXT_FRAME:
            return true;
        case SequenceWait::Kind::GAME_TIME:
            // A small tolerance keeps a 0.1 s wait from slipping a frame through float sums.
            return static_cast<double>(Time::time) + 1e-5 >= wait.until;
        case SequenceWait::Kind::REAL_TIME:
            return static_cast<double>(Time::unscaledTime) + 1e-5 >= wait.until;
        case SequenceWait::Kind::CONDITION:
            // An empty condition counts as met, since calling an empty std::function would throw.
            return !wait.condition || wait.condition();
    }
    return true;
}
}  // namespace

SequenceScheduler::~SequenceScheduler() { StopAll(); }

SequenceId SequenceScheduler::Start(Component* owner, Sequence sequence) {
    if (!sequence.Valid()) return 0;
    auto task = std::make_unique<SequenceTask>();
    task->id = nextId_++;
    task->owner = owner;
    task->root = sequence.Release();
    // Must be set before the first resume, because waits find their task through the promise.
    task->root.promise().task = task.get();
    task->leaf = task->root;
    SequenceTask& ref = *task;
    tasks_.push_back(std::move(task));
    Resume(ref);
    // Kill clears the root of a sequence that ended during the first run. Ids start at 1, so 0 can
    // mean none.
    return ref.root ? ref.id : 0;
}

void SequenceScheduler::Resume(SequenceTask& task) {
    task.running = true;
    task.leaf.resume();
    // Cleared before the check below; otherwise Kill would only note another request and leave the
    // frame alive.
    task.running = false;
    if (task.stopRequested || task.root.done()) Kill(task);
}

void SequenceScheduler::Kill(SequenceTask& task) {
    if (!task.root) return;
    if (task.running) {
        // Asked from inside the sequence itself: it ends when it next suspends.
        task.stopRequested = true;
        return;
    }
    // Destroying the root frame destroys every nested sequence it awaits.
    task.root.destroy();
    task.root = {};
    task.leaf = {};
    task.owner = nullptr;
}

void SequenceScheduler::Stop(SequenceId id) {
    for (auto& task : tasks_) {
        if (task->id == id) Kill(*task);
    }
}

void SequenceScheduler::StopAllOf(const Component* owner) {
    for (auto& task : tasks_) {
        if (task->root && task->owner == owner) Kill(*task);
    }
}

void SequenceScheduler::StopAll() {
    for (auto& task : tasks_) Kill(*task);
    // Inside a pass the emptied tasks must stay, because ResumeDue is still walking the list by
    // index.
    if (passDepth_ == 0) Compact();
}

bool SequenceScheduler::IsRunning(SequenceId id) const {
    return std::any_of(tasks_.begin(), tasks_.end(), [id](const auto& t) {
        return t->id == id && t->root && !t->stopRequested;
    });
}

std::size_t SequenceScheduler::Count() const {
    return static_cast<std::size_t>(std::count_if(
        tasks_.begin(), tasks_.end(), [](const auto& t) { return t->root && !t->stopRequested; }));
}

void SequenceScheduler::ResumeDue() {
    ++passDepth_;
    // Sequences started during the pass are appended; they already ran up to their first wait.
    const std::size_t count = tasks_.size();
    for (std::size_t i = 0; i < count; ++i) {
        SequenceTask& task = *tasks_[i];
        // An earlier sequence in this pass may have stopped this one.
        if (!task.root || task.running || task.stopRequested) continue;
        if (IsDue(task.wait)) Resume(task);
    }
    --passDepth_;
    if (passDepth_ == 0) Compact();
}

void SequenceScheduler::Compact() {
    std::erase_if(tasks_, [](const auto& t) { return !t->root; });
}

}  // namespace engine
