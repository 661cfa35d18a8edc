/*
 * Runs the game-server program as a child process and finds its ports by polling its log. The
 * constructor returns only once the "Serving games" line has appeared, so a constructed object has
 * a listening server's ports. Cli runs a separate, short-lived process that meets the server only
 * through the database.
 */
#include "tests/game_server/server_process.h"

#include <chrono>
#include <regex>
#include <stdexcept>
#include <thread>

ServerProcess::ServerProcess(const std::string& database,
                             const std::vector<std::string>& serveOptions) {
    std::vector<std::string> args = {GAME_SERVER_PATH, "--db",   database, "serve",       "--bind",
                                     "127.0.0.1",      "--port", "0",      "--http-port", "0"};
    args.insert(args.end(), serveOptions.begin(), serveOptions.end());
    process_ = std::make_unique<ChildProcess>(args);
    static const std::regex serving(R"(Serving games on [0-9.]+:(\d+), HTTP on port (\d+))");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        std::smatch match;
        // The match keeps iterators into this string, so it needs a name and must live until the
        // ports are read.
        const std::string log = process_->Output();
        if (std::regex_search(log, match, serving)) {
            tcpPort_ = std::stoi(match[1]);
            httpPort_ = std::stoi(match[2]);
            return;
        }
        // A zero wait only asks whether the child has ended, which reports a failed start without
        // sitting out the 20 seconds.
        if (process_->Wait(std::chrono::milliseconds(0))) {
            throw std::runtime_error("game-server ended at once: " + log);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    throw std::runtime_error("game-server did not start: " + process_->Output());
}

ChildProcess::Result ServerProcess::Cli(const std::string& database,
                                        const std::vector<std::string>& args) {
    std::vector<std::string> all = {GAME_SERVER_PATH, "--db", database};
    all.insert(all.end(), args.begin(), args.end());
    return ChildProcess::Run(all, std::chrono::seconds(30));
}
