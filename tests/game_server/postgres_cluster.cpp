/*
 * Finds an installed PostgreSQL, creates a cluster in a temporary folder and starts it on a
 * loopback port, all from the constructor. Each failing step leaves its reason in problem_ and
 * ends the start. Start, Restart and the destructor go through PgCtl, which relies on binDir_ and
 * runAs_ being set beforehand. Tests then get separate databases on the one server.
 */
#include "tests/game_server/postgres_cluster.h"

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "tests/game_server/child_process.h"
#include "tools/game-server/postgres_database.h"

namespace {

// The newest installed server's programs, or "".
std::string FindBinDir() {
    std::vector<std::string> found;
    std::error_code error;
    // With the error_code argument a missing folder gives an empty loop instead of an exception,
    // and the result is "".
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", error)) {
        if (std::filesystem::exists(entry.path() / "bin" / "pg_ctl")) {
            found.push_back((entry.path() / "bin").string());
        }
    }
    if (found.empty()) return "";
    std::sort(found.begin(), found.end());
    return found.back();
}

int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    // The address still has port 0, so the kernel picks an unused port and getsockname reads it
    // back. On failure the result stays 0.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

}  // namespace

PostgresCluster::PostgresCluster() { running_ = Start(); }

PostgresCluster& PostgresCluster::Shared() {
    // Built on the first call and destroyed at normal process exit, which stops the server.
    static PostgresCluster cluster;
    return cluster;
}

bool PostgresCluster::Start() {
    binDir_ = FindBinDir();
    if (binDir_.empty()) {
        problem_ = "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/pg_ctl)";
        return false;
    }
    std::vector<std::string> prefix;
    if (geteuid() == 0) {
        const passwd* nobody = getpwnam("nobody");
        // initdb and the server run as nobody in this case and must be able to write in the
        // folder.
        if (!nobody || chown(dir_.Path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            problem_ = "running as root, and the folder cannot be handed to user nobody";
            return false;
        }
        prefix = {"runuser", "-u", "nobody", "--"};
    }
    const std::string data = dir_.File("data");
    std::vector<std::string> initdb = prefix;
    // The superuser is named arcade because UrlOf logs in under that name. Syncing is skipped
    // since the data need not outlive the process.
    initdb.insert(initdb.end(), {binDir_ + "/initdb", "-D", data, "-U", "arcade", "--auth=trust",
                                 "-E", "UTF8", "--no-locale", "--no-sync"});
    const ChildProcess::Result made = ChildProcess::Run(initdb, std::chrono::seconds(60));
    if (made.exitCode != 0) {
        problem_ = "initdb failed: " + made.output.substr(0, 400);
        return false;
    }
    port_ = FreePort();
    runAs_ = prefix.empty() ? "" : "nobody";
    // Kept in a member so that Restart passes the same port, and URLs handed out earlier stay
    // valid.
    serverOptions_ = "-p " + std::to_string(port_) + " -k " + dir_.Path().string() +
                     " -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=50";
    const ChildProcess::Result started =
        PgCtl({"-l", dir_.File("log"), "-w", "-t", "30", "-o", serverOptions_, "start"});
    if (started.exitCode != 0) {
        problem_ = "the PostgreSQL server did not start: " + started.output.substr(0, 400);
        return false;
    }
    return true;
}

ChildProcess::Result PostgresCluster::PgCtl(const std::vector<std::string>& args) {
    std::vector<std::string> command;
    if (!runAs_.empty()) command = {"runuser", "-u", runAs_, "--"};
    command.push_back(binDir_ + "/pg_ctl");
    command.push_back("-D");
    command.push_back(dir_.File("data"));
    command.insert(command.end(), args.begin(), args.end());
    return ChildProcess::Run(command, std::chrono::seconds(60));
}

PostgresCluster::~PostgresCluster() {
    // An immediate stop does not wait for clients to disconnect. dir_ is destroyed after this
    // body, so the folder is still there while the server stops.
    if (running_) PgCtl({"-m", "immediate", "-w", "stop"});
}

bool PostgresCluster::Restart() {
    return PgCtl({"-l", dir_.File("log"), "-m", "immediate", "-w", "-t", "30", "-o", serverOptions_,
                  "restart"})
               .exitCode == 0;
}

std::string PostgresCluster::UrlOf(const std::string& database) const {
    return "postgresql://arcade@127.0.0.1:" + std::to_string(port_) + "/" + database;
}

std::string PostgresCluster::NewDatabase() {
    // The name is built from a counter alone (db1, db2 and so on), so it can go into the SQL text
    // without quoting.
    const std::string name = "db" + std::to_string(++databases_);
    PostgresDatabase admin(UrlOf("postgres"));
    admin.Execute("CREATE DATABASE " + name);
    return UrlOf(name);
}
