/*
 * Serves two pages from an httplib server that listens on a thread of its own. The constructor
 * does all the set-up: it registers the handlers, binds, starts the thread and waits until the
 * loop runs. Port() is therefore final once the object exists, and Stop() can end the loop at any
 * time after that.
 */
#include "tools/game-server/http_front.h"

#include <httplib.h>

#include <chrono>
#include <stdexcept>

#include "tools/game-server/dashboard_page.h"
#include "tools/game-server/server_log.h"

HttpFront::HttpFront(const GameServerDef& def, int tcpPort, std::unique_ptr<ReportStore> readStore)
    : server_(std::make_unique<httplib::Server>()), store_(std::move(readStore)) {
    const std::string document = AddressDocument(def.publicHost, tcpPort);
    // The handler outlives the constructor, so it holds its own copy of the text; neither the host
    // nor the port can change later.
    server_->Get("/address", [document](const httplib::Request&, httplib::Response& response) {
        response.set_content(document, "text/plain");
    });
    const bool forAnyone = def.dashboardForAnyone;
    server_->Get("/", [this, forAnyone](const httplib::Request& request,
                                        httplib::Response& response) {
        if (!forAnyone && !IsLoopback(request.remote_addr)) {
            response.status = 403;
            response.set_content("The dashboard is open to this machine only.\n", "text/plain");
            return;
        }
        try {
            // Requests run on several httplib threads but share one store, so page loads take
            // turns here.
            std::lock_guard lock(storeMutex_);
            const DashboardData data = DashboardData::Gather(*store_, ReportStore::NowMs());
            response.set_content(DashboardPage::Render(data), "text/html; charset=utf-8");
        } catch (const std::exception& e) {
            ServerLog::Error(std::string("The dashboard could not read the database: ") + e.what());
            response.status = 500;
            response.set_content("The database cannot be read just now.\n", "text/plain");
        }
    });
    if (def.httpPort == 0) {
        port_ = server_->bind_to_any_port(def.bindAddress);
    } else if (server_->bind_to_port(def.bindAddress, def.httpPort)) {
        port_ = def.httpPort;
    }
    // One test covers both ways of binding: port_ is still 0 after a failed fixed port, and a
    // failed free port gives -1.
    if (port_ <= 0) {
        throw std::runtime_error("Cannot listen for HTTP on " + def.bindAddress + ":" +
                                 std::to_string(def.httpPort));
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // A stop before the listening loop runs would be missed, and the loop would never end.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The last form is an IPv4 client as an IPv6 socket reports it, for example ::ffff:127.0.0.1.
bool HttpFront::IsLoopback(const std::string& address) {
    return address.rfind("127.", 0) == 0 || address == "::1" ||
           address.rfind("::ffff:127.", 0) == 0;
}

HttpFront::~HttpFront() { Stop(); }

void HttpFront::Stop() {
    // Once joined, the thread is no longer joinable, which makes a second call harmless.
    if (!thread_.joinable()) return;
    server_->stop();
    thread_.join();
}

std::string HttpFront::AddressDocument(const std::string& host, int tcpPort) {
    return host + ":" + std::to_string(tcpPort);
}
