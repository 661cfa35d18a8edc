// The HTTP side: "/address" gives the address document the app downloads ("<host>:<port>",
// the host players connect to), "/" the read-only dashboard, to loopback clients only unless
// the operator opened it. Runs on cpp-httplib's own threads and reads through its own database
// connection.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "tools/game-server/game_server_def.h"
#include "tools/game-server/report_store.h"

namespace httplib {
class Server;
}

class HttpFront {
public:
    // Binds at once (throws when the port is taken); `tcpPort` is the one the document names.
    HttpFront(const GameServerDef& def, int tcpPort, std::unique_ptr<ReportStore> readStore);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    int Port() const { return port_; }
    void Stop();

    static std::string AddressDocument(const std::string& host, int tcpPort);
    static bool IsLoopback(const std::string& address);

private:
    std::unique_ptr<httplib::Server> server_;
    std::mutex storeMutex_;
    std::unique_ptr<ReportStore> store_;
    std::thread thread_;
    int port_ = 0;
};
