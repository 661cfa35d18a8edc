// Conversations with the game server: address lookup, connect and greeting, and the
// length-prefixed frames. The cached host is shared by every report thread, so it sits
// behind a lock; a download happens outside it (two first conversations may both fetch).
#include "server/server_ops.h"

#include <algorithm>
#include <exception>
#include <mutex>

#include "engine/core/debug_log.h"
#include "foundation/app_settings.h"
#include "foundation/utils.h"
#include "server/address_lookup.h"
#include "server/framing.h"

namespace {

// Guards the definition that SharedDef() hands out as a bare reference, so hold this lock while
// reading or assigning through it. A function-local static is built on first use, which makes it
// ready even for a caller that runs during static initialisation.
std::mutex& DefMutex() {
    static std::mutex mutex;
    return mutex;
}

ServerOps::ConnectionDef& SharedDef() {
    static ServerOps::ConnectionDef def;
    return def;
}

// The host of the server, one for every connection.
struct CachedIp {
    std::mutex mutex;
    std::string ip;
};

CachedIp& Cache() {
    static CachedIp cache;
    return cache;
}

// Returns a copy made under the lock, so the caller's string stays valid when another thread
// replaces or clears the host.
std::string CurrentIp() {
    std::lock_guard lock(Cache().mutex);
    return Cache().ip;
}

void SetCurrentIp(const std::string& value) {
    std::lock_guard lock(Cache().mutex);
    Cache().ip = value;
}

}  // namespace

void ServerOps::SetConnectionDef(const ConnectionDef& def) {
    std::lock_guard lock(DefMutex());
    SharedDef() = def;
}

// Hands out a copy. A connection keeps its own in def_, so a later SetConnectionDef does not
// change the timeouts or port of one that already exists.
ServerOps::ConnectionDef ServerOps::CurrentConnectionDef() {
    std::lock_guard lock(DefMutex());
    return SharedDef();
}

ServerOps::Connection::Connection() : def_(CurrentConnectionDef()) {}

ServerOps::Connection::Connection(const ConnectionDef& def) : def_(def) {}

ServerOps::Connection::~Connection() { Close(); }

// A null result means Connect() failed and has already logged why. A non-null one has its greeting
// consumed and is ready for the first WriteLine.
std::unique_ptr<ServerOps::Connection> ServerOps::Connection::MakeConnection() {
    auto connection = std::make_unique<Connection>();
    if (!connection->Connect()) return nullptr;
    return connection;
}

bool ServerOps::Connection::Connect() {
    try {
        // Makes a second Connect() on the same object possible: the old stream, built on the old
        // socket, has to go before that socket is replaced.
        Close();
        socketConnection = std::make_unique<TcpClient>();
        TcpClient::Options options;
        options.receiveBufferSize = def_.receiveBufferSize;
        options.receiveTimeoutMs = def_.receiveTimeoutMs;
        options.sendTimeoutMs = def_.sendTimeoutMs;
        // A supplied opener bypasses the address lookup entirely; the socket it returns is adopted
        // with the same buffer size and timeouts.
        if (def_.openSocket) {
            socketConnection->Adopt(def_.openSocket(), options);
        } else {
            std::string host = getIp();
            if (host.empty()) throw ConnectionError("No address of the game server is known");
            socketConnection->Connect(host, def_.port, options);
        }
        stream = std::make_unique<NetworkStream>(*socketConnection);
        // The greeting still has to be taken off the stream, or the first ReadLine() of the
        // conversation would return it in place of the answer.
        ReadLine();  // the greeting says nothing we need
        return true;
    } catch (const std::exception& e) {
        Utils::Log(e.what());
        // Any failure, a missing greeting included, discards the known host, so that the next
        // attempt looks the address up again instead of retrying a server that may have moved.
        clearIp();
        Close();
        return false;
    }
}

// Tries the cached host, then the saved setting, then a download. The failure paths return
// CurrentIp() rather than an empty string because another thread may have found a host in the
// meantime; if none has, Connect() turns the empty result into an error.
std::string ServerOps::Connection::getIp() {
    std::string known = CurrentIp();
    if (!known.empty()) return known;

    std::string stored = AppSettings::GetValue(SERVER_IP_KEY);
    if (!stored.empty()) {
        SetCurrentIp(stored);
        return stored;
    }

    std::string link = AppSettings::GetValue(ADDRESS_LINK_KEY);
    if (link.empty()) link = DEFAULT_ADDRESS_LINK;
    ConnectionDef def = CurrentConnectionDef();
    AddressLookup::DownloadLimits limits;
    limits.timeoutMs = def.downloadTimeoutMs;
    limits.maxBytes = def.maxDownloadBytes;
    std::string document;
    try {
        document = AddressLookup::DownloadText(link, limits);
    } catch (const std::exception& e) {
        engine::DebugLog::Log(e.what());
        return CurrentIp();
    }

    // Only the part before the first colon is used: "abc:12:x" yields the host "abc".
    std::size_t colon = document.find(':');
    if (colon == std::string::npos) {
        // Without the colon the document is taken whole, for this run only.
        engine::DebugLog::Log("getIp: no ':' in the address document from " + link);
        if (!AddressLookup::IsPlainHost(document)) {
            engine::DebugLog::Log("getIp: the address document is not a plain host name");
            return CurrentIp();
        }
        SetCurrentIp(document);
        return document;
    }

    std::string host = document.substr(0, colon);
    if (!AddressLookup::IsPlainHost(host)) {
        engine::DebugLog::Log("getIp: the address document does not begin with a plain host");
        return CurrentIp();
    }
    SetCurrentIp(host);
    // Saved as well as cached, so a later run finds the host in the settings and skips the
    // download until clearIp() empties it.
    AppSettings::SetValue(SERVER_IP_KEY, host);
    engine::DebugLog::Log("ServerIp: " + host);
    return host;
}

// Both copies have to be emptied: with only the cache cleared, getIp() would refill it from the
// setting with the host that just failed.
void ServerOps::Connection::clearIp() {
    AppSettings::SetValue(SERVER_IP_KEY, std::string());
    SetCurrentIp("");
}

// The stream goes first because it was built on the socket. Reported errors are logged and both
// pointers reset, so a repeated call does nothing; the destructor relies on that after an explicit
// Close().
void ServerOps::Connection::Close() {
    std::string error;
    if (stream && !stream->Close(&error)) engine::DebugLog::Log("Connection.Close: " + error);
    stream.reset();
    if (socketConnection && !socketConnection->Close(&error)) {
        engine::DebugLog::Log("Connection.Close: " + error);
    }
    socketConnection.reset();
}

bool ServerOps::Connection::CanWrite() const { return stream && stream->CanWrite(); }

// Pads with zeros to the fixed width: if intLength were 4, 37 would become "0037" and 10000 would
// throw. The size check also keeps the unsigned subtraction below from wrapping.
std::string ServerOps::Connection::LengthField(long long number) {
    std::string digits = std::to_string(number);
    if (number < 0 || digits.size() > static_cast<std::size_t>(intLength)) {
        throw ConnectionError(WRITE_INT_OUT_OF_RANGE);
    }
    return std::string(intLength - digits.size(), '0') + digits;
}

void ServerOps::Connection::WriteInt(long long number) {
    std::string field = LengthField(number);
    if (!stream) return;
    stream->Write(std::span(reinterpret_cast<const std::uint8_t*>(field.data()), field.size()));
}

// Without a stream ReadNBytes leaves the field zeroed, and a zero byte is not the digit '0', so
// the call throws instead of reporting length 0.
int ServerOps::Connection::ReadInt() {
    std::uint8_t field[intLength] = {};
    ReadNBytes(field, intLength);
    long long value = 0;
    for (std::uint8_t c : field) {
        if (c < '0' || c > '9') throw ConnectionError(READ_INT_NOT_A_NUMBER);
        value = value * 10 + (c - '0');
    }
    // Compared while still a long long, before the narrowing to int; a length equal to the limit
    // is accepted.
    if (value > static_cast<long long>(def_.maxFrameLength)) {
        throw ConnectionError(READ_INT_TOO_LARGE);
    }
    return static_cast<int>(value);
}

// Sends the first n bytes, which may be fewer than the span holds. Both range checks come before
// the write, so a rejected call puts nothing on the wire.
void ServerOps::Connection::WriteIntThenBytes(std::span<const std::uint8_t> bytes, std::size_t n) {
    if (bytes.size() < n) throw ConnectionError(WRITE_BUFFER_TOO_SMALL);
    std::string field = LengthField(static_cast<long long>(n));
    if (!stream) return;
    // One write per frame, so the field and its payload leave together.
    std::vector<std::uint8_t> frame(field.begin(), field.end());
    frame.insert(frame.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    stream->Write(frame);
}

void ServerOps::Connection::WriteIntThenBytes(std::span<const std::uint8_t> bytes) {
    WriteIntThenBytes(bytes, bytes.size());
}

std::vector<std::uint8_t> ServerOps::Connection::ReadIntThenBytes() {
    const auto length = static_cast<std::size_t>(ReadInt());
    // The announced length is only a claim: memory grows with the bytes that really arrive,
    // so a peer that announces megabytes and sends nothing costs one chunk.
    std::vector<std::uint8_t> bytes;
    if (!stream) return bytes;
    std::uint8_t chunk[READ_CHUNK_BYTES];
    while (bytes.size() < length) {
        // Never asks for more than the rest of this payload, since extra bytes would belong to the
        // next frame. With a chunk of 4, a length of 10 asks for at most 4, 4 and 2 bytes when
        // each read is filled.
        const std::size_t want = std::min(sizeof chunk, length - bytes.size());
        const std::size_t got = stream->Read(std::span(chunk, want));
        if (got == 0) throw ConnectionError(READ_END_OF_STREAM);
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
}

int ServerOps::Connection::ReadIntThenBytes(std::span<std::uint8_t> bytes) {
    int length = ReadInt();
    if (bytes.size() < static_cast<std::size_t>(length)) {
        // The length field has been consumed by now but the payload has not, so a further read on
        // this connection would take payload bytes for a length.
        throw ConnectionError(READ_BUFFER_TOO_SMALL);
    }
    ReadNBytes(bytes, static_cast<std::size_t>(length));
    return length;
}

void ServerOps::Connection::ReadNBytes(std::span<std::uint8_t> bytes, std::size_t n) {
    if (bytes.size() < n) throw ConnectionError(READ_N_BUFFER_TOO_SMALL);
    if (!stream) return;
    std::size_t received = 0;
    // One read may deliver only part of the request: if 3 of 8 bytes arrive, the next pass asks
    // for 5 at offset 3. A read of 0 is the end of the stream and must throw, or the loop would
    // not end.
    while (received < n) {
        std::size_t got = stream->Read(bytes.subspan(received, n - received));
        if (got == 0) throw ConnectionError(READ_END_OF_STREAM);
        received += got;
    }
}

void ServerOps::Connection::WriteLine(std::string_view s) {
    WriteIntThenBytes(ToAscii(s));
    if (stream) stream->Flush();
}

// Without a stream this returns "", which a caller cannot tell from an empty line sent by the
// server.
std::string ServerOps::Connection::ReadLine() {
    if (!stream) return "";
    return FromAscii(ReadIntThenBytes());
}

std::vector<std::uint8_t> ServerOps::Connection::ToAscii(std::string_view text) {
    const std::string ascii = Framing::ToAscii(text);
    return {ascii.begin(), ascii.end()};
}

std::string ServerOps::Connection::FromAscii(std::span<const std::uint8_t> bytes) {
    return Framing::FromAscii({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

// Sends two lines and logs the one that comes back, all on the calling thread. Failures end in the
// log, so the caller gets no result to check.
void ServerOps::SendServerIsAlive() {
    auto connection = Connection::MakeConnection();
    if (!connection) {
        engine::DebugLog::Log("CommunicateWithServer exception: no connection to the server");
        return;
    }
    try {
        connection->WriteLine("ServerIsAlive");
        connection->WriteLine("data");
        engine::DebugLog::Log(connection->ReadLine());
    } catch (const std::exception& e) {
        engine::DebugLog::Log(std::string("CommunicateWithServer exception: ") + e.what());
    }
    connection->Close();
}
