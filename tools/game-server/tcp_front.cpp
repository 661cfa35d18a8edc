/*
 * Listens on the configured address and passes accepted sockets to Conversation objects, with one
 * accept pending at a time. Starting, stopping and closing are posted to the io_context, so the
 * acceptor and the conversation set are touched on its thread and need no lock. Started and Ended
 * keep that set and the active count in step, and Accept reads the count to enforce the cap.
 */
#include "tools/game-server/tcp_front.h"

#include "tools/game-server/conversation.h"
#include "tools/game-server/server_log.h"

TcpFront::TcpFront(asio::io_context& io, const GameServerDef& def, ReportWriter& writer)
    : io_(io), def_(def), writer_(writer), acceptor_(io) {
    const asio::ip::tcp::endpoint endpoint(asio::ip::make_address(def.bindAddress),
                                           static_cast<unsigned short>(def.tcpPort));
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(asio::socket_base::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen(asio::socket_base::max_listen_connections);
    // Read back from the socket because a configured port of 0 lets the system choose one.
    port_ = acceptor_.local_endpoint().port();
}

void TcpFront::StartAccepting() {
    asio::post(io_, [this] { Accept(); });
}

void TcpFront::Accept() {
    acceptor_.async_accept([this](std::error_code error, asio::ip::tcp::socket socket) {
        if (error) {
            if (error != asio::error::operation_aborted && acceptor_.is_open()) Accept();
            return;
        }
        ++stats_.accepted;
        if (stats_.active >= def_.maxConnections) {
            ++stats_.refusedAtCap;
            std::error_code ignored;
            socket.close(ignored);
        } else {
            std::make_shared<Conversation>(std::move(socket), *this)->Start();
        }
        Accept();
    });
}

void TcpFront::StopAccepting() {
    asio::post(io_, [this] {
        std::error_code ignored;
        acceptor_.close(ignored);
    });
}

void TcpFront::CloseAll() {
    asio::post(io_, [this] {
        // Close() unregisters, so walk a copy.
        const std::set<Conversation*> open = conversations_;
        for (Conversation* conversation : open) conversation->Close();
    });
}

void TcpFront::Started(Conversation* conversation) {
    conversations_.insert(conversation);
    ++stats_.active;
}

void TcpFront::Ended(Conversation* conversation) {
    // Counts down only when the pointer was still registered, so a repeated call cannot lower the
    // count twice.
    if (conversations_.erase(conversation) > 0) --stats_.active;
}
