// Timed sequences: C++20 coroutines that wait on the game clock.
//
//   Sequence Shoot() { co_await Wait{0.8f}; Fire(); co_await NextFrame(); ... }
//   StartSequence(Shoot());   // on a component
//
// A started sequence runs at once up to its first wait, then resumes during the frame's
// sequence phase once its wait is over. It belongs to the component that started it and
// stops when that component's object is deactivated or destroyed. A sequence may
// `co_await` another Sequence, which then runs to its end before the outer one goes on.
#pragma once

#include <any>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>  // for std::exchange
#include <memory>
#include <vector>

namespace engine {

class Component;
struct SequenceTask;

class Sequence {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;
        SequenceTask* task = nullptr;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    bool Valid() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a sequence runs it inside the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle outer) noexcept;
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

// Why a suspended sequence waits.
struct SequenceWait {
    enum class Kind { NEXT_FRAME, GAME_TIME, REAL_TIME, CONDITION };
    Kind kind = Kind::NEXT_FRAME;
    double until = 0.0;
    std::int64_t notBeforeFrame = 0;
    std::function<bool()> condition;
};

// Waits `seconds` of the game clock (which stands still under time scale 0); always at least
// until the next frame.
struct Wait {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits `seconds` of unscaled time.
struct WaitRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits until the condition holds, checked once per frame from the next frame on.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) noexcept;
    void await_resume() const noexcept {}
};

using SequenceId = std::int64_t;

// The argument list of a routine started by name.
using RoutineArgs = std::vector<std::any>;
using Routine = std::function<Sequence(const RoutineArgs&)>;

// One started sequence, owned by the scheduler.
struct SequenceTask {
    SequenceId id = 0;
    Component* owner = nullptr;
    Sequence::Handle root;
    std::coroutine_handle<> leaf;
    SequenceWait wait;
    bool running = false;
    bool stopRequested = false;
};

// Runs every started sequence; one per engine.
class SequenceScheduler {
public:
    ~SequenceScheduler();

    // Runs the sequence up to its first wait; 0 when it finished at once or was invalid.
    SequenceId Start(Component* owner, Sequence sequence);
    void Stop(SequenceId id);
    void StopAllOf(const Component* owner);
    void StopAll();
    bool IsRunning(SequenceId id) const;
    std::size_t Count() const;

    // The frame's sequence phase: resumes every sequence whose wait is over.
    void ResumeDue();

private:
    void Resume(SequenceTask& task);
    void Kill(SequenceTask& task);
    void Compact();

    std::vector<std::unique_ptr<SequenceTask>> tasks_;
    SequenceId nextId_ = 1;
    int passDepth_ = 0;
};

}  // namespace engine
