// Finding the game server: the plain-host check, and the address document fetched over HTTP
// from the loopback responder, including documents that must not be trusted.
#include <string>
#include <vector>

#include "server/address_lookup.h"
#include "tests/server/server_link_fixture.h"

// The check is a static function of the string alone, so this test runs without the fixture and
// its servers.
TEST(AddressLookupTest, PlainHosts) {
    // The 63-character label is the longest one accepted here; the bad list holds the same name
    // with 64. A single label and plain IPv6 text pass as well.
    const std::vector<std::string> good = {
        "127.0.0.1", "localhost",   "game-server.example.com",     "a", "x1.y2",
        "::1",       "2001:db8::7", std::string(63, 'a') + ".com",
    };
    // Blanks and control characters are refused at either end as well as inside, so the check does
    // not trim. A name made of digits and dots must be a whole IPv4 address: "10.1" is too short
    // and 256 is over the range of a byte.
    const std::vector<std::string> bad = {
        "",
        " 127.0.0.1",
        "127.0.0.1\n",
        "127.0.0.1\r",
        "game server",
        "host\t",
        "h\x01st",
        "-lead.com",
        "trail-.com",
        "a..b",
        "a.",
        ".a",
        "256.1.1.1",
        "10.1",
        "host:51517",
        "host/path",
        "user@host",
        "http://host",
        "ho$t",
        "caf\xC3\xA9.com",
        std::string(64, 'a') + ".com",
        std::string(250, 'a').insert(60, ".").insert(120, ".").insert(180, "."),
    };
    for (const auto& host : good) EXPECT_TRUE(AddressLookup::IsPlainHost(host)) << host;
    for (const auto& host : bad) EXPECT_FALSE(AddressLookup::IsPlainHost(host)) << host;
}

TEST_F(ServerLinkTest, TheAddressDocumentGivesTheHost) {
    struct Case {
        const char* name;
        std::string body;
        std::string ip;      // what getIp gives
        std::string stored;  // what "ServerIp" holds afterwards
    };
    const std::vector<Case> cases = {
        {"host and port", "127.0.0.1:51517", "127.0.0.1", "127.0.0.1"},
        {"more after the colon", "localhost:51517\nanything else: here", "localhost", "localhost"},
        // Without a colon the whole document serves this run and is not stored.
        {"no colon", "127.0.0.1", "127.0.0.1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the host stored by the row before would answer getIp and nothing would be
        // fetched.
        ServerOps::Connection::clearIp();
        // A fresh responder for each row starts its request count at zero. Its link is known only
        // once it exists, so the setting is written after it.
        TestAddressServer address(c.body);
        AppSettings::SetValue(ServerOps::ADDRESS_LINK_KEY, address.Url());
        EXPECT_EQ(ServerOps::Connection::getIp(), c.ip);
        EXPECT_EQ(StoredIp(), c.stored);
        // Cached for the run either way.
        EXPECT_EQ(ServerOps::Connection::getIp(), c.ip);
        // Two calls of getIp cost one request. In the row without a colon "ServerIp" is empty, so
        // the second answer comes from somewhere other than the settings.
        EXPECT_EQ(address.RequestCount(), 1);
    }
}

TEST_F(ServerLinkTest, AnUntrustworthyAddressIsNotCached) {
    struct Case {
        const char* name;
        std::string body;
        int status = 200;
    };
    // Two rows carry a host that would pass by itself: the 404 row repeats a body accepted in the
    // test above, so the status alone refuses it, and the last body of 10010 bytes fails by its
    // size.
    const std::vector<Case> cases = {
        {"blank before the colon", "127.0.0.1 :51517"},
        {"blank inside", "evil host:51517"},
        {"line break", "a\nb:51517"},
        {"control character", "ho\x07st:1"},
        {"path", "host/../x:1"},
        {"user part", "user@host:1"},
        {"empty host", ":51517"},
        {"bad IPv4", "10.0.0.999:51517"},
        {"no colon and not a host", "not a host\n"},
        {"empty document", ""},
        {"error status", "127.0.0.1:51517", 404},
        {"larger than the cap", "127.0.0.1:" + std::string(10000, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServerOps::Connection::clearIp();
        TestAddressServer address(c.body, c.status);
        AppSettings::SetValue(ServerOps::ADDRESS_LINK_KEY, address.Url());
        EXPECT_EQ(ServerOps::Connection::getIp(), "");
        EXPECT_EQ(StoredIp(), "");
        // The document is fetched before it is judged, so a refused one still counts as a request.
        EXPECT_EQ(address.RequestCount(), 1);
        // Nothing was kept: the next conversation asks again.
        EXPECT_EQ(ServerOps::Connection::MakeConnection(), nullptr);
        EXPECT_EQ(address.RequestCount(), 2);
    }
    // The failed MakeConnection calls above gave up before they opened any conversation with the
    // game server.
    EXPECT_EQ(server.AcceptedCount(), 0);
}

TEST_F(ServerLinkTest, OnlyHttpLinksAreFetched) {
    // Once is enough for all the links, since no failed download stores a host.
    ServerOps::Connection::clearIp();
    for (const std::string link :
         {"file:///etc/hostname", "ftp://127.0.0.1/address", "gopher://127.0.0.1/", "not a link"}) {
        SCOPED_TRACE(link);
        // The log is emptied for each link, so the message found below belongs to this one.
        harness.ClearLog();
        AppSettings::SetValue(ServerOps::ADDRESS_LINK_KEY, link);
        EXPECT_EQ(ServerOps::Connection::getIp(), "");
        EXPECT_TRUE(harness.LogContains("Address download failed"));
        EXPECT_EQ(StoredIp(), "");
    }
}
