// What a game server sends, read and carried out as the app does: the input is the server's
// side of one conversation (greeting frame, then the answer frame), fed through a socket pair
// into a whole report of the bubble and of the space shooter, settings and extra levels
// included. Nothing may crash, and a notice it leaves is a whole one.
#include <sys/socket.h>
#include <unistd.h>

#include "foundation/app_settings.h"
#include "fuzz/fuzz_world.h"
#include "levels/level_manager.h"
#include "server/game_reporter.h"
#include "server/server_ops.h"

namespace {

// Larger inputs would not fit the socket pair's buffer before the report reads them.
constexpr std::size_t LARGEST_INPUT = 64 * 1024;

void Converse(const std::string& serverBytes, const GameReporter::GameDef& game) {
    int sockets[2];
    FUZZ_CHECK(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) == 0);
    const int serverSide = sockets[0];
    std::size_t sent = 0;
    while (sent < serverBytes.size()) {
        const ssize_t n =
            ::send(serverSide, serverBytes.data() + sent, serverBytes.size() - sent, MSG_NOSIGNAL);
        FUZZ_CHECK(n > 0);
        sent += static_cast<std::size_t>(n);
    }
    ::shutdown(serverSide, SHUT_WR);

    ServerOps::ConnectionDef def = ServerOps::DefaultConnectionDef();
    def.receiveTimeoutMs = 1000;
    def.sendTimeoutMs = 1000;
    bool handedOut = false;
    def.openSocket = [&handedOut, clientSide = sockets[1]] {
        // A second connect in one conversation would be a fault of its own.
        FUZZ_CHECK(!handedOut);
        handedOut = true;
        return clientSide;
    };
    ServerOps::SetConnectionDef(def);

    GameReporter reporter(game);
    reporter.ServerSendThread(GameReporter::LEVEL_START, "Music True Sounds True");
    if (std::shared_ptr<MsgBoxInfo> info = reporter.PopMsgBoxInfo()) {
        FUZZ_CHECK(info->bntOK);
    }
    if (!handedOut) ::close(sockets[1]);
    ::close(serverSide);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > LARGEST_INPUT) return 0;
    FuzzWorld& world = FuzzWorld::Get();
    const std::string input = InputText(data, size);
    for (const GameReporter::GameDef& game :
         {GameReporter::BubbleShooterDef(), GameReporter::SpaceShooterDef()}) {
        AppSettings::ResetForTests();
        LevelManager::ResetForTests();
        world.ClearFiles();
        Converse(input, game);
    }
    return 0;
}
