// The link to the game server: one short TCP conversation per message. Every line travels as
// a frame: its length as 15 zero-padded decimal digits, then that many ASCII bytes (any other
// character goes out as "?"). The host comes from the "ServerIp" setting or, when that is
// empty, from the address document at the "ServerAddressLink" setting.
//
//   auto connection = ServerOps::Connection::MakeConnection();  // nullptr: already logged
//   connection->WriteLine("ServerIsAlive");
//   std::string answer = connection->ReadLine();               // throws ConnectionError
//   connection->Close();
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "server/tcp_client.h"

class ServerOps : public engine::ComponentOf<ServerOps> {
public:
    // Width in characters of a frame's length field.
    static constexpr int intLength = 15;

    static constexpr int SERVER_PORT = 51517;
    static constexpr int RECEIVE_BUFFER_SIZE = 2048;
    static constexpr int RECEIVE_TIMEOUT_MS = 3600000;
    static constexpr int SEND_TIMEOUT_MS = 20000;
    // No frame we accept is longer: a broken or hostile length field must not make us
    // allocate gigabytes.
    static constexpr std::size_t MAX_FRAME_LENGTH = 16 * 1024 * 1024;
    // A payload is read in pieces of at most this size, its buffer growing as they arrive.
    static constexpr std::size_t READ_CHUNK_BYTES = 16 * 1024;

    static inline const std::string SERVER_IP_KEY = "ServerIp";
    static inline const std::string ADDRESS_LINK_KEY = "ServerAddressLink";
    static inline const std::string DEFAULT_ADDRESS_LINK = "http://127.0.0.1:51518/address";

    // Error texts of the frame operations (ConnectionError::what()).
    static inline const std::string WRITE_BUFFER_TOO_SMALL = "writeIntThenBytesBufferTooSmall";
    static inline const std::string READ_BUFFER_TOO_SMALL = "readIntThenBytesBufferTooSmall";
    static inline const std::string READ_N_BUFFER_TOO_SMALL = "readNBytesBufferTooSmall";
    static inline const std::string READ_END_OF_STREAM = "readNBytesBufferNegativeReading";
    static inline const std::string READ_INT_NOT_A_NUMBER = "readIntNotANumber";
    static inline const std::string READ_INT_TOO_LARGE = "readIntLengthTooLarge";
    static inline const std::string WRITE_INT_OUT_OF_RANGE = "writeIntOutOfRange";

    // How conversations are held. The app uses the defaults; tests shorten the timeouts and
    // point the port at their own server.
    struct ConnectionDef {
        int port = SERVER_PORT;
        int receiveBufferSize = RECEIVE_BUFFER_SIZE;
        int receiveTimeoutMs = RECEIVE_TIMEOUT_MS;
        int sendTimeoutMs = SEND_TIMEOUT_MS;
        std::size_t maxFrameLength = MAX_FRAME_LENGTH;
        // The address document: one small text.
        int downloadTimeoutMs = 10000;
        std::size_t maxDownloadBytes = 4096;
        // Tests and fuzzing: when set, a conversation runs over the connected socket this
        // returns (negative: the connect fails) instead of dialling the server's host.
        std::function<int()> openSocket;
    };
    static ConnectionDef DefaultConnectionDef() { return {}; }
    // Used by every connection made afterwards; safe from any thread.
    static void SetConnectionDef(const ConnectionDef& def);
    static ConnectionDef CurrentConnectionDef();

    class Connection {
    public:
        // Takes CurrentConnectionDef().
        Connection();
        explicit Connection(const ConnectionDef& def);
        ~Connection();
        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;

        // A connected conversation whose greeting has been read, or nullptr (already logged).
        static std::unique_ptr<Connection> MakeConnection();

        // Finds the host, connects, reads and drops the greeting. On any failure: logs the
        // reason to the app log, forgets the host (setting and cache) and returns false.
        bool Connect();

        // The cached host, else the "ServerIp" setting, else a download; "" when unknown.
        static std::string getIp();
        static void clearIp();

        // Ends the conversation; a failure goes to the debug log. Safe to call twice.
        void Close();
        bool CanWrite() const;

        // Frame operations. Without a connected stream writes send nothing and reads read
        // nothing; otherwise every failure throws ConnectionError with the reason as its text.
        void WriteInt(long long number);
        int ReadInt();
        void WriteIntThenBytes(std::span<const std::uint8_t> bytes, std::size_t n);
        void WriteIntThenBytes(std::span<const std::uint8_t> bytes);
        std::vector<std::uint8_t> ReadIntThenBytes();
        int ReadIntThenBytes(std::span<std::uint8_t> bytes);
        void ReadNBytes(std::span<std::uint8_t> bytes, std::size_t n);
        void WriteLine(std::string_view s);
        // "" without a stream.
        std::string ReadLine();

        // UTF-8 text to ASCII bytes: one "?" per character outside ASCII, and per byte that
        // is not valid UTF-8.
        static std::vector<std::uint8_t> ToAscii(std::string_view text);
        // ASCII bytes to text: every byte above 127 reads as "?".
        static std::string FromAscii(std::span<const std::uint8_t> bytes);
        // The 15-character length field of `number`; throws for a negative number or one of
        // more than 15 digits.
        static std::string LengthField(long long number);

    private:
        ConnectionDef def_;
        std::unique_ptr<TcpClient> socketConnection;
        std::unique_ptr<NetworkStream> stream;
    };

    // The scene's start needs nothing.
    void OnStart() override {}

    // A liveness check for a debug control: writes "ServerIsAlive" and "data" and writes the
    // server's answer to the debug log. Blocks the caller for the whole conversation.
    void SendServerIsAlive();
};
