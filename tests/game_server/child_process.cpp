/*
 * Forks and executes a program with its output sent to a temporary file, then polls for its end.
 * Wait is the one place that reaps the child and sets status_. Signal and the destructor check
 * status_ first, since the system may give a reaped pid to another process. Run joins the steps:
 * start, wait, kill on timeout, then read the output.
 */
#include "tests/game_server/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>  // for mkstemp
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

ChildProcess::ChildProcess(const std::vector<std::string>& args, const std::string& workDir) {
    std::string pattern = "/tmp/game-server-child-XXXXXX";
    // mkstemp writes the final name into pattern, so outputFile_ is copied only afterwards.
    const int out = mkstemp(pattern.data());
    if (out < 0) throw std::runtime_error("Cannot make an output file");
    outputFile_ = pattern;
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("Cannot fork");
    if (pid_ == 0) {
        // A test runner may block signals; the child starts with none blocked.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, STDIN_FILENO);
        if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(126);
        execvp(argv[0], argv.data());
        // Reached only if execvp failed. _exit avoids running the parent's exit handlers and
        // flushing its copied buffers in the child.
        _exit(127);
    }
    close(out);
}

ChildProcess::~ChildProcess() {
    if (!status_) {
        kill(pid_, SIGKILL);
        Wait(std::chrono::seconds(10));
    }
    unlink(outputFile_.c_str());
}

void ChildProcess::Signal(int signal) const {
    if (!status_) kill(pid_, signal);
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!status_) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        // Checked after waitpid, so even a zero timeout polls once.
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status_;
}

std::string ChildProcess::Output() const {
    std::ifstream file(outputFile_);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

ChildProcess::Result ChildProcess::Run(const std::vector<std::string>& args,
                                       std::chrono::milliseconds timeout,
                                       const std::string& workDir) {
    ChildProcess child(args, workDir);
    Result result;
    if (std::optional<int> code = child.Wait(timeout)) {
        result.exitCode = *code;
    } else {
        child.Signal(SIGKILL);
        // Reaps the killed child; its status is ignored and exitCode stays -1.
        child.Wait(std::chrono::seconds(10));
    }
    result.output = child.Output();
    return result;
}
