/*
 * Starts a child process, waits for it under a time limit and returns its exit code, peak memory
 * and printed text as one AppRun. The app runner only fills in the binary's path; the general
 * runner does the work. The child writes into a file in a temporary folder, not a pipe, so it
 * cannot block on a full buffer while the parent polls. That file must be read back before the
 * folder is destroyed on return.
 */
#include "tests/e2e/app_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>  // for wait4
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/e2e/temp_folder.h"

extern char** environ;

std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

AppRun RunApp(const std::vector<std::string>& args, int timeoutSeconds) {
    return RunProgram(ARCADE_APP_PATH, args, "", timeoutSeconds);
}

AppRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                  const std::string& workingFolder, int timeoutSeconds) {
    const TempFolder folder;
    const std::string outputPath = folder.Path() + "output.txt";
    std::vector<std::string> argvStrings = {program};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers reach into argvStrings, which must not change until the spawn is done.
    for (auto& s : argvStrings) argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // Actions run in the order added: stderr copies stdout after it points at the file, so both
    // share one write position and neither overwrites the other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (!workingFolder.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    }
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    AppRun run;
    // No child exists here, so there is nothing to wait for and exitCode keeps its -1.
    if (spawned != 0) {
        run.output = "cannot start " + argvStrings[0];
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    rusage usage{};
    for (;;) {
        // WNOHANG makes this return 0 while the child still runs.
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // The killed child still has to be reaped, which also fills status and usage.
            wait4(pid, &status, 0, &usage);
            run.output = "timed out\n";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A death by signal follows the shell's convention: SIGKILL (9) gives 137.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.peakRssKb = usage.ru_maxrss;
    run.output += ReadTextFile(outputPath);
    return run;
}
