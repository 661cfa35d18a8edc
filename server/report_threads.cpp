// The report-thread registry. It is allocated once and never freed, so no std::thread is ever
// destroyed while joinable. Its exit hook is registered when the first report starts; it runs
// before the destructors of every static made earlier (the settings store, the log, the level
// table are all in use by then), which is why it may wait for the threads that use them.
#include "server/report_threads.h"

#include <pthread.h>

#include <condition_variable>
#include <cstdlib>  // for on_exit, std::_Exit
#include <deque>
#include <exception>
#include <list>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/core/debug_log.h"
#include "foundation/utils.h"

namespace {

struct Entry {
    std::thread thread;
    bool done = false;
};

struct Work {
    std::string name;
    std::function<void()> run;
};

struct Registry {
    std::mutex mutex;
    std::condition_variable changed;
    // A list, so that a running thread's entry never moves.
    std::list<Entry> entries;
    // Reports that wait for a free thread, oldest first.
    std::deque<Work> waiting;
    ReportThreads::Limits limits;
    bool closed = false;
    int running = 0;
};

void OnProcessExit(int status, void*);

Registry& TheRegistry() {
    static Registry* registry = [] {
        auto* made = new Registry;
        on_exit(&OnProcessExit, nullptr);
        return made;
    }();
    return *registry;
}

// Joins the threads that have finished; the lock is held.
void ReapFinished(Registry& registry) {
    for (auto it = registry.entries.begin(); it != registry.entries.end();) {
        if (it->done) {
            if (it->thread.joinable()) it->thread.join();
            it = registry.entries.erase(it);
        } else {
            ++it;
        }
    }
}

void OnProcessExit(int status, void*) {
    if (ReportThreads::Shutdown(ReportThreads::EXIT_GRACE)) return;
    engine::DebugLog::Log("A server report is still running at exit; ending the process now");
    std::_Exit(status);
}

void RunOne(const Work& work) {
    pthread_setname_np(pthread_self(), work.name.substr(0, 15).c_str());
    try {
        work.run();
    } catch (const std::exception& e) {
        engine::DebugLog::Log("Report thread " + work.name + " failed: " + e.what());
    } catch (...) {
        engine::DebugLog::Log("Report thread " + work.name + " failed");
    }
}

// A thread runs its report, then the waiting ones, until none is left.
void ThreadBody(Registry& registry, Entry& entry, Work work) {
    for (;;) {
        RunOne(work);
        std::lock_guard lock(registry.mutex);
        if (registry.closed || registry.waiting.empty()) {
            entry.done = true;
            --registry.running;
            registry.changed.notify_all();
            return;
        }
        work = std::move(registry.waiting.front());
        registry.waiting.pop_front();
    }
}

}  // namespace

bool ReportThreads::Start(const std::string& name, std::function<void()> work) {
    Registry& registry = TheRegistry();
    std::string refusal;
    {
        std::lock_guard lock(registry.mutex);
        ReapFinished(registry);
        if (registry.closed) {
            // The app log may already be gone at exit.
            engine::DebugLog::Log("The app is closing; no report thread \"" + name +
                                  "\" is started");
            return false;
        }
        if (registry.running < registry.limits.maxRunning) {
            Entry& entry = registry.entries.emplace_back();
            ++registry.running;
            // The thread takes the lock before it touches `entry`, so it cannot finish before
            // `entry.thread` has been assigned here.
            entry.thread = std::thread(&ThreadBody, std::ref(registry), std::ref(entry),
                                       Work{name, std::move(work)});
            return true;
        }
        if (static_cast<int>(registry.waiting.size()) < registry.limits.maxWaiting) {
            registry.waiting.push_back({name, std::move(work)});
            return true;
        }
        refusal = "Too many server reports at once (" + std::to_string(registry.running) +
                  " running, " + std::to_string(registry.waiting.size()) + " waiting); a \"" +
                  name + "\" report is dropped";
    }
    // Outside the lock: the log may take its own.
    Utils::Log(refusal);
    return false;
}

int ReportThreads::Running() {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return registry.running;
}

bool ReportThreads::WaitAll(std::chrono::milliseconds timeout) {
    Registry& registry = TheRegistry();
    std::unique_lock lock(registry.mutex);
    const bool idle =
        registry.changed.wait_for(lock, timeout, [&] { return registry.running == 0; });
    ReapFinished(registry);
    return idle;
}

bool ReportThreads::Shutdown(std::chrono::milliseconds timeout) {
    Registry& registry = TheRegistry();
    std::unique_lock lock(registry.mutex);
    registry.closed = true;
    // Reports that never started are not worth holding the exit for.
    registry.waiting.clear();
    const bool idle =
        registry.changed.wait_for(lock, timeout, [&] { return registry.running == 0; });
    ReapFinished(registry);
    if (idle) return true;
    // What is left stays in the registry (which is never freed), detached so that nothing
    // waits for it.
    for (Entry& entry : registry.entries) {
        if (entry.thread.joinable()) entry.thread.detach();
    }
    return false;
}

void ReportThreads::SetLimits(const Limits& limits) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.limits = limits;
}

void ReportThreads::ResetForTests() {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.closed = false;
    registry.limits = Limits{};
}
