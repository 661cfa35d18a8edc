// Conversations with the loopback game server: the bytes of frames, the greeting, broken and
// hostile servers, timeouts, and what a failed connection does to the cached host.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/server/server_link_fixture.h"

namespace {

using Fault = TestGameServer::Fault;

std::string Text(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// What the client's ReadLine throws, or "" when it returns.
template <class F>
std::string ErrorOf(F&& action) {
    // Only ConnectionError is turned into text. Any other exception passes through and fails the
    // test that called this.
    try {
        action();
    } catch (const ConnectionError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST_F(ServerLinkTest, LinesLeaveAsExactFrames) {
    struct Case {
        std::string line;
        std::string frame;
    };
    const std::vector<Case> cases = {
        {"GamePlaySendMessageG4", "000000000000021GamePlaySendMessageG4"},
        {"", "000000000000000"},
        {"ServerIsAlive", "000000000000013ServerIsAlive"},
        {"Music True Sounds False", "000000000000023Music True Sounds False"},
        // One "?" per character outside ASCII, whatever its length in UTF-8.
        {"Gr\xC3\xBC\xC3\x9F"
         "e",
         "000000000000005Gr??e"},
        {"\xE6\x97\xA5\xE6\x9C\xAC-en",
         "000000000000005?"
         "?-en"},
        {"smile \xF0\x9F\x98\x80!", "000000000000008smile ?!"},
        // Bytes that are not UTF-8 become one "?" each.
        {"a\xFF\xC3z", "000000000000004a??z"},
    };

    auto connection = Connect();
    ASSERT_NE(connection, nullptr);
    std::string expected;
    for (const auto& c : cases) {
        connection->WriteLine(c.line);
        // Nothing separates frames on the wire, so the whole conversation is compared with the
        // frames joined together.
        expected += c.frame;
    }
    // The server lists a conversation once it has ended, so the client closes before the wait
    // below.
    connection->Close();

    ASSERT_TRUE(server.WaitForConversations(1, WAIT));
    EXPECT_EQ(Text(server.RawReceived().at(0)), expected);
    // The count is asserted first because the lines below index into the list. An empty line still
    // counts as a line of the conversation.
    ASSERT_EQ(server.Conversations().at(0).size(), cases.size());
    EXPECT_EQ(server.Conversations()[0][1], "");
    EXPECT_EQ(server.Conversations()[0][4], "Gr??e");
}

TEST_F(ServerLinkTest, AnswerLinesAreReadAfterTheGreeting) {
    const std::string longLine(5000, 'x');  // larger than the receive buffer
    TestGameServer::Script script;
    // The server holds its answers until it has received one line, hence the "Ask" before the
    // first read.
    script.answerAfter = 1;
    script.answers = {"OK=1", "", "caf\xC3\xA9", longLine};
    server.QueueScript(script);

    auto connection = Connect();
    ASSERT_NE(connection, nullptr);
    connection->WriteLine("Ask");
    EXPECT_EQ(connection->ReadLine(), "OK=1");
    EXPECT_EQ(connection->ReadLine(), "");
    // Reading replaces byte by byte, so the two bytes of one accented letter become two question
    // marks, where writing the same letter would send one.
    EXPECT_EQ(connection->ReadLine(), "caf??");  // bytes above 127 read as "?"
    EXPECT_EQ(connection->ReadLine(), longLine);
    EXPECT_TRUE(connection->CanWrite());
    connection->Close();
    EXPECT_FALSE(connection->CanWrite());
    // After Close a read gives an empty line instead of throwing, as it does on a connection that
    // never had a stream.
    EXPECT_EQ(connection->ReadLine(), "");
}

TEST_F(ServerLinkTest, RawFrameOperations) {
    TestGameServer::Script script;
    // Two frames must reach the server before it answers: "abc" and the 17-byte one.
    script.answerAfter = 2;
    script.answers = {"Hello", "World", "Bytes!"};
    server.QueueScript(script);

    auto connection = Connect();
    ASSERT_NE(connection, nullptr);
    // The count limits what is sent, so only "abc" of the six bytes leaves.
    connection->WriteIntThenBytes(Bytes("abcdef"), 3);
    // A bare length field, then a whole frame as its 17-byte payload.
    connection->WriteInt(17);
    // This call sends 15 digits and "hi", 17 bytes in all, which is exactly what the bare length
    // field announced. The server therefore takes them as one line, "000000000000002hi".
    connection->WriteIntThenBytes(Bytes("hi"));

    EXPECT_EQ(Text(connection->ReadIntThenBytes()), "Hello");
    std::vector<std::uint8_t> buffer(3);
    // The length field is consumed before the buffer is found too small: "World" needs 5 bytes and
    // the buffer has 3. The payload stays in the stream, and the next frame can be read only after
    // those 5 bytes are taken out.
    EXPECT_EQ(ErrorOf([&] { connection->ReadIntThenBytes(buffer); }),
              ServerOps::READ_BUFFER_TOO_SMALL);
    buffer.assign(10, 0);
    connection->ReadNBytes(buffer, 5);  // the payload the failed read left behind
    EXPECT_EQ(Text(buffer).substr(0, 5), "World");
    // Reading into a given buffer returns the payload length and does not shrink the buffer. Only
    // the first 6 of its 10 bytes belong to this frame.
    EXPECT_EQ(connection->ReadIntThenBytes(buffer), 6);
    EXPECT_EQ(Text(buffer).substr(0, 6), "Bytes!");
    connection->Close();

    ASSERT_TRUE(server.WaitForConversations(1, WAIT));
    EXPECT_EQ(Text(server.RawReceived().at(0)),
              "000000000000003abc000000000000017000000000000002hi");
    EXPECT_EQ(server.Conversations().at(0), (std::vector<std::string>{"abc", "000000000000002hi"}));
}

TEST_F(ServerLinkTest, BufferChecksAndNoStream) {
    ServerOps::Connection unconnected;
    std::vector<std::uint8_t> three(3);
    // The size checks come before the check for a stream, so a wrong count throws even on a
    // connection that could send nothing.
    EXPECT_EQ(ErrorOf([&] { unconnected.WriteIntThenBytes(three, 5); }),
              ServerOps::WRITE_BUFFER_TOO_SMALL);
    EXPECT_EQ(ErrorOf([&] { unconnected.ReadNBytes(three, 5); }),
              ServerOps::READ_N_BUFFER_TOO_SMALL);
    // Without a stream writes send nothing and reads read nothing.
    EXPECT_FALSE(unconnected.CanWrite());
    EXPECT_EQ(ErrorOf([&] { unconnected.WriteLine("lost"); }), "");
    EXPECT_EQ(unconnected.ReadLine(), "");
    three = {7, 8, 9};
    unconnected.ReadNBytes(three, 3);
    EXPECT_EQ(three, (std::vector<std::uint8_t>{7, 8, 9}));
    unconnected.Close();

    EXPECT_EQ(ServerOps::Connection::LengthField(0), "000000000000000");
    // Fifteen nines is the largest number that fits the 15 digits. One more needs a sixteenth
    // digit and would shift the payload for the reader, so it throws, as a negative number does.
    EXPECT_EQ(ServerOps::Connection::LengthField(999999999999999LL), "999999999999999");
    EXPECT_EQ(ErrorOf([] { ServerOps::Connection::LengthField(-1); }),
              ServerOps::WRITE_INT_OUT_OF_RANGE);
    EXPECT_EQ(ErrorOf([] { ServerOps::Connection::LengthField(1000000000000000LL); }),
              ServerOps::WRITE_INT_OUT_OF_RANGE);
}

TEST_F(ServerLinkTest, BrokenAnswersFailTheRead) {
    struct Case {
        const char* name;
        Fault fault;
        std::string raw;
        std::string error;
    };
    // The cap is 16777216 bytes, 16 * 1024 * 1024, and a length one above it is refused. The
    // length field takes digits only: a parser that allowed a sign or a leading blank would read
    // the last two rows as -1 and 1.
    const std::vector<Case> cases = {
        {"closes mid-payload", Fault::CLOSE_MID_PAYLOAD, "", ServerOps::READ_END_OF_STREAM},
        {"closes before the answer", Fault::CLOSE_AT_ONCE, "", ServerOps::READ_END_OF_STREAM},
        {"closes inside the length field", Fault::NONE, "0000000", ServerOps::READ_END_OF_STREAM},
        {"hostile length", Fault::HOSTILE_LENGTH, "", ServerOps::READ_INT_TOO_LARGE},
        {"one byte over the cap", Fault::NONE, "000000016777217", ServerOps::READ_INT_TOO_LARGE},
        {"letters in the length", Fault::BAD_LENGTH_FIELD, "", ServerOps::READ_INT_NOT_A_NUMBER},
        {"negative length", Fault::NONE, "-00000000000001", ServerOps::READ_INT_NOT_A_NUMBER},
        {"blank in the length", Fault::NONE, " 00000000000001x", ServerOps::READ_INT_NOT_A_NUMBER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestGameServer::Script script;
        script.answerAfter = 1;
        script.answers = {"NotifyAndContinue=Hello there$"};
        script.answer = c.fault;
        script.rawAnswer = c.raw;
        // The row that sends only 7 of the 15 digits needs the close, or the client would wait for
        // the rest until its timeout. The rows about bad lengths keep the stream open, so their
        // error comes from the length field itself.
        script.closeAfterAnswer = c.error == ServerOps::READ_END_OF_STREAM;
        server.QueueScript(script);
        auto connection = Connect();
        ASSERT_NE(connection, nullptr);
        connection->WriteLine("Ask");
        EXPECT_EQ(ErrorOf([&] { connection->ReadLine(); }), c.error);
        connection->Close();
    }
}

TEST_F(ServerLinkTest, BrokenGreetingFailsTheConnectAndForgetsTheHost) {
    struct Case {
        const char* name;
        Fault fault;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"closes at once", Fault::CLOSE_AT_ONCE, ServerOps::READ_END_OF_STREAM},
        {"closes mid-payload", Fault::CLOSE_MID_PAYLOAD, ServerOps::READ_END_OF_STREAM},
        {"hostile length", Fault::HOSTILE_LENGTH, ServerOps::READ_INT_TOO_LARGE},
        {"letters in the length", Fault::BAD_LENGTH_FIELD, ServerOps::READ_INT_NOT_A_NUMBER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each failed connect empties the stored host, so every row puts it back first.
        AppSettings::SetValue(ServerOps::SERVER_IP_KEY, "127.0.0.1");
        harness.ClearLog();
        TestGameServer::Script script;
        script.greeting = c.fault;
        server.QueueScript(script);
        // MakeConnection reads the greeting itself. A fault there is logged and gives a null
        // connection; no exception reaches the caller.
        EXPECT_EQ(ServerOps::Connection::MakeConnection(), nullptr);
        EXPECT_TRUE(harness.LogContains(c.error));
        EXPECT_EQ(StoredIp(), "");
    }
}

TEST_F(ServerLinkTest, ASilentServerTimesOut) {
    // Short timeouts keep the test quick. UseDef follows the change and comes before the first
    // connect, so all conversations below run with them.
    def.receiveTimeoutMs = 200;
    def.sendTimeoutMs = 200;
    UseDef();

    // No greeting: the connect gives up after the receive timeout.
    TestGameServer::Script silentGreeting;
    silentGreeting.greeting = Fault::SILENT;
    server.QueueScript(silentGreeting);
    EXPECT_EQ(ServerOps::Connection::MakeConnection(), nullptr);
    EXPECT_TRUE(harness.LogContains("readTimedOut"));
    EXPECT_EQ(StoredIp(), "");

    // No answer.
    AppSettings::SetValue(ServerOps::SERVER_IP_KEY, "127.0.0.1");
    // The failed connect above has emptied the stored host, which is why it was set again before
    // this conversation.
    TestGameServer::Script silentAnswer;
    silentAnswer.answerAfter = 1;
    silentAnswer.answer = Fault::SILENT;
    server.QueueScript(silentAnswer);
    auto connection = Connect();
    ASSERT_NE(connection, nullptr);
    connection->WriteLine("Ask");
    // Once the connection stands, a timeout is thrown to the caller, whereas one during the
    // greeting ended only in the log.
    EXPECT_EQ(ErrorOf([&] { connection->ReadLine(); }), "readTimedOut");

    // A server that stops reading: a line too large for the socket buffers cannot leave.
    server.QueueScript(silentAnswer);
    connection = Connect();
    ASSERT_NE(connection, nullptr);
    connection->WriteLine("Ask");
    // The count runs over both conversations, one "Ask" each. Waiting for the second makes sure
    // the server has read it and gone silent before the large line starts.
    ASSERT_TRUE(server.WaitForLines(2, WAIT));
    // At 32 MiB this line is twice the cap on reading. The cap does not limit writing, so the call
    // fails by its timeout and not by a size check.
    const std::string huge(32 * 1024 * 1024, 'z');
    EXPECT_EQ(ErrorOf([&] { connection->WriteLine(huge); }), "writeTimedOut");
}

TEST_F(ServerLinkTest, ARefusedConnectionForgetsTheHostAndTheNextOneDownloadsIt) {
    TestAddressServer address("127.0.0.1:51517\n");
    AppSettings::SetValue(ServerOps::ADDRESS_LINK_KEY, address.Url());
    int livePort = server.Port();
    int deadPort;
    {
        // The inner server lives only for this block. Its port was just in use and nobody listens
        // there afterwards, which makes the connect fail at once as refused instead of timing out.
        TestGameServer stopped;
        deadPort = stopped.Port();
    }
    def.port = deadPort;
    UseDef();

    // The cached host is used as it is: no download.
    EXPECT_EQ(ServerOps::Connection::MakeConnection(), nullptr);
    EXPECT_TRUE(harness.LogContains("Connection refused"));
    EXPECT_EQ(address.RequestCount(), 0);
    // The refusal clears the stored host, and this is what makes the next connect download the
    // address again.
    EXPECT_EQ(StoredIp(), "");

    def.port = livePort;
    UseDef();
    EXPECT_NE(Connect(), nullptr);
    EXPECT_EQ(address.RequestCount(), 1);
    EXPECT_EQ(StoredIp(), "127.0.0.1");
    EXPECT_TRUE(harness.LogContains("ServerIp: 127.0.0.1"));
    ASSERT_EQ(address.RequestLines().size(), 1u);
    EXPECT_EQ(address.RequestLines()[0], "GET /address HTTP/1.1");

    // Known now: later conversations download nothing.
    EXPECT_NE(Connect(), nullptr);
    EXPECT_EQ(address.RequestCount(), 1);
}

TEST_F(ServerLinkTest, NoAddressAtAllFailsTheConnect) {
    AppSettings::SetValue(ServerOps::SERVER_IP_KEY, "");
    EXPECT_EQ(ServerOps::Connection::MakeConnection(), nullptr);
    EXPECT_TRUE(harness.LogContains("No address of the game server is known"));
    // Without a host the connect ends before any socket to the game server is opened.
    EXPECT_EQ(server.AcceptedCount(), 0);
}

TEST_F(ServerLinkTest, ConversationsRunAtOnceOnSeveralThreads) {
    // The echo takes the second line of the request, which differs for each thread, so an answer
    // delivered to the wrong conversation would show.
    server.SetResponder([](const std::vector<std::string>& request) {
        return std::vector<std::string>{"Echo=" + request.at(1)};
    });
    // The first conversations must find the host themselves.
    TestAddressServer address("127.0.0.1:51517");
    AppSettings::SetValue(ServerOps::ADDRESS_LINK_KEY, address.Url());
    AppSettings::SetValue(ServerOps::SERVER_IP_KEY, "");

    constexpr int THREADS = 6;
    // The vector has its full size before the threads start and each one writes only its own
    // element, so no lock is needed. The join comes before the answers are read.
    std::vector<std::string> answers(THREADS);
    std::vector<std::thread> threads;
    for (int i = 0; i < THREADS; ++i) {
        threads.emplace_back([i, &answers] {
            auto connection = ServerOps::Connection::MakeConnection();
            // A failed connect leaves the answer empty, and the comparison after the join then
            // reports it.
            if (!connection) return;
            try {
                connection->WriteLine("ServerIsAlive");
                connection->WriteLine("n" + std::to_string(i));
                answers[i] = connection->ReadLine();
            } catch (const ConnectionError& e) {
                // An exception that left the thread's function would end the whole process, so its
                // text is kept as the answer.
                answers[i] = e.what();
            }
            connection->Close();
        });
    }
    for (auto& t : threads) t.join();
    for (int i = 0; i < THREADS; ++i) EXPECT_EQ(answers[i], "Echo=n" + std::to_string(i));
    // Several threads may find no host at the same moment and download it side by side, so the
    // exact number of requests is not fixed.
    EXPECT_GE(address.RequestCount(), 1);
    EXPECT_EQ(StoredIp(), "127.0.0.1");
}

TEST_F(ServerLinkTest, ServerIsAliveLogsTheAnswer) {
    server.QueueAnswer("I am alive");
    ServerOps ops;
    // The call returns nothing and carries out the whole conversation on this thread, so its
    // result can be looked up in the log straight away.
    ops.SendServerIsAlive();
    EXPECT_TRUE(harness.LogContains("I am alive"));
    ASSERT_TRUE(server.WaitForConversations(1, WAIT));
    EXPECT_EQ(server.Conversations().at(0), (std::vector<std::string>{"ServerIsAlive", "data"}));

    TestGameServer::Script broken;
    broken.answer = Fault::CLOSE_MID_PAYLOAD;
    broken.answers = {"I am alive"};
    server.QueueScript(broken);
    // The broken answer is caught and logged inside the call, so the caller sees no exception.
    ops.SendServerIsAlive();
    EXPECT_TRUE(
        harness.LogContains("CommunicateWithServer exception: " + ServerOps::READ_END_OF_STREAM));
}
