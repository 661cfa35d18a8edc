// The game-server program run by a test: started on free loopback ports (read back from its
// log), stopped with a signal, and killed in the destructor if still running.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/game_server/child_process.h"

class ServerProcess {
public:
    // `serveOptions` go after "serve"; the ports default to 0 (any free one).
    ServerProcess(const std::string& database, const std::vector<std::string>& serveOptions = {});

    int TcpPort() const { return tcpPort_; }
    int HttpPort() const { return httpPort_; }
    ChildProcess& Process() { return *process_; }

    // An operator command against the same database: "notify", "--user", ...
    static ChildProcess::Result Cli(const std::string& database,
                                    const std::vector<std::string>& args);

private:
    std::unique_ptr<ChildProcess> process_;
    int tcpPort_ = 0;
    int httpPort_ = 0;
};
