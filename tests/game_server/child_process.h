// A program run by a test: started with its arguments, its output (stdout and stderr) kept in
// a file, signalled, waited for with a timeout, and killed in the destructor if still running.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

class ChildProcess {
public:
    struct Result {
        // The exit status, or 128 + the signal that ended it; -1 when it had to be killed.
        int exitCode = -1;
        std::string output;
    };

    // Starts args[0] (searched on PATH) in `workDir` ("" for the current one).
    explicit ChildProcess(const std::vector<std::string>& args, const std::string& workDir = "");
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    void Signal(int signal) const;
    // The exit status once it has ended, nothing while it still runs after `timeout`.
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    std::string Output() const;

    // Runs to the end; killed after `timeout`.
    static Result Run(const std::vector<std::string>& args,
                      std::chrono::milliseconds timeout = std::chrono::seconds(30),
                      const std::string& workDir = "");

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::string outputFile_;
};
