// What a hostile length field costs: the largest single allocation made while a frame is read
// from a server that announces far more than it sends. This binary's operator new records it.
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "tests/server/server_link_fixture.h"

namespace {

std::atomic<bool> tracking{false};
std::atomic<std::size_t> largest{0};

}  // namespace

// g++ cannot see that operator new below is ours too and takes malloc's blocks to free().
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    if (tracking.load(std::memory_order_relaxed)) {
        std::size_t seen = largest.load(std::memory_order_relaxed);
        while (size > seen && !largest.compare_exchange_weak(seen, size)) {
        }
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

using Fault = TestGameServer::Fault;

TEST_F(ServerLinkTest, AnAnnouncedLengthCostsOnlyTheBytesThatArrive) {
    def.receiveTimeoutMs = 300;
    UseDef();
    struct Case {
        const char* name;
        std::string raw;
        bool closes;
    };
    const std::vector<Case> cases = {
        {"announces the cap and stalls", "000000016777216" + std::string(100, 'a'), false},
        {"announces the cap and closes", "000000016777216" + std::string(100, 'a'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGameServer::Script script;
        script.answerAfter = 1;
        script.rawAnswer = c.raw;
        script.closeAfterAnswer = c.closes;
        server.QueueScript(script);
        auto connection = Connect();
        ASSERT_NE(connection, nullptr);
        connection->WriteLine("Ask");
        largest = 0;
        tracking = true;
        EXPECT_THROW(connection->ReadLine(), ConnectionError);
        tracking = false;
        EXPECT_LT(largest.load(), 1024u * 1024u);
        connection->Close();
    }
}

}  // namespace
