// The process-wide registry of server report threads. Every report runs on a named background
// thread started here, so that nothing is left running while the process takes its statics
// down at exit: the registry waits for its threads first (each is bounded by the connection's
// timeouts), and if some are still stuck after a grace period it ends the process at once with
// the same exit status, without running the destructors those threads might still use.
// A server that stalls must not pile up threads: at most Limits::maxRunning run at once, a few
// more reports wait for one of them, and a report past that is dropped with a log line. Start
// never blocks.
//
//   ReportThreads::Start("ServerSend", [context] { ... one conversation ... });
//   ReportThreads::Shutdown(std::chrono::seconds(2));   // the app, before leaving main()
#pragma once

#include <chrono>
#include <functional>
#include <string>

class ReportThreads {
public:
    // How long an exit that did not call Shutdown waits for running reports.
    static constexpr std::chrono::milliseconds EXIT_GRACE{3000};

    struct Limits {
        // Report threads alive at once.
        int maxRunning = 4;
        // Reports queued for a free thread while all of them are busy.
        int maxWaiting = 8;
    };
    static void SetLimits(const Limits& limits);

    // Runs `work` on a thread named `name` (the system keeps its first 15 characters): a new
    // one, or, while all are busy, the next one to become free. An exception leaving `work`
    // is logged. False, and nothing runs, when the queue is full (logged) or once Shutdown
    // has begun.
    static bool Start(const std::string& name, std::function<void()> work);

    // Threads that have started and not finished (waiting reports not counted).
    static int Running();

    // Waits until no report runs or the timeout passes; true when none runs.
    static bool WaitAll(std::chrono::milliseconds timeout);

    // Refuses new reports, waits up to `timeout` for the running ones and joins them. False
    // when some still run: they are left detached, and the caller should end the process with
    // std::quick_exit (or return from main, where the exit hook does the same).
    static bool Shutdown(std::chrono::milliseconds timeout);

    // Accepts reports again after a Shutdown, with the default limits. Tests only.
    static void ResetForTests();
};
