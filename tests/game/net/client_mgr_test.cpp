#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/CClientMgr.h"
#include "net/CClientSocket.h"
#include "recording_sink.h"

namespace {

using nettest::RecordingSink;
using nettest::SinkEvent;

TEST(ClientMgr, SlotsFillFromZeroAndRunOutAtSixteen) {
    CClientMgr mgr;
    EXPECT_TRUE(mgr.InitSocket());
    RecordingSink sink;
    EXPECT_EQ(mgr.CreateClientSocket(nullptr), nullptr);
    std::vector<CClientSocket*> sockets;
    for (int i = 0; i < CClientMgr::kMaxSlots; ++i) {
        CClientSocket* s = mgr.CreateClientSocket(&sink);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetSlot(), i);
        EXPECT_EQ(mgr.GetSink(i), &sink);
        sockets.push_back(s);
    }
    EXPECT_EQ(mgr.CreateClientSocket(&sink), nullptr);
    for (CClientSocket* s : sockets) {
        s->Release();
    }
    // Releasing removed each socket's sink; slots are not handed out again.
    EXPECT_EQ(mgr.GetSink(0), nullptr);
    EXPECT_EQ(mgr.CreateClientSocket(&sink), nullptr);
}

TEST(ClientMgr, DrainCallsSinksByKindInPostingOrder) {
    CClientMgr mgr;
    RecordingSink a, b;
    mgr.SetSink(0, &a);
    mgr.SetSink(3, &b);
    mgr.PostConnectOK(0, 1234);
    for (int i = 0; i < 10; ++i) {
        uint8_t byte = uint8_t(i);
        mgr.PostReceived(0, &byte, 1);
    }
    mgr.PostConnectError(3, 5002, "连接超时!");
    mgr.PostClosed(0);
    mgr.PostReceived(0, nullptr, 4); // nothing queued
    uint8_t x = 1;
    mgr.PostReceived(0, &x, 0);
    mgr.PostClosed(7);  // no sink: dropped
    mgr.PostClosed(-1); // out of range: dropped
    mgr.PostClosed(16);
    EXPECT_TRUE(a.events.empty()); // nothing before the drain

    mgr.ProcessCommands();
    EXPECT_EQ(a.Kinds(), "CDDDDDDDDDDX");
    EXPECT_EQ(a.events[0].value, 1234);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(a.events[size_t(i) + 1].data, std::vector<uint8_t>{uint8_t(i)});
    }
    ASSERT_EQ(b.Kinds(), "E");
    EXPECT_EQ(b.events[0].slot, 3);
    EXPECT_EQ(b.events[0].code, 5002);
    EXPECT_EQ(b.events[0].text, "连接超时!");
    mgr.ProcessCommands();
    EXPECT_EQ(a.events.size(), 12u);
}

TEST(ClientMgr, RemovedSinkGetsNothing) {
    CClientMgr mgr;
    RecordingSink sink;
    mgr.SetSink(0, &sink);
    mgr.PostClosed(0);
    mgr.RemoveSink(0);
    mgr.ProcessCommands();
    EXPECT_TRUE(sink.events.empty());
    mgr.SetSink(1, &sink);
    mgr.PostClosed(1);
    mgr.ClearSinks();
    mgr.ProcessCommands();
    EXPECT_TRUE(sink.events.empty());
}

// A sink that posts again from inside its callback, as a script closing the connection would.
struct ReposterSink : RecordingSink {
    CClientMgr* mgr = nullptr;
    void OnClosed() override {
        RecordingSink::OnClosed();
        if (events.size() < 3) {
            mgr->PostClosed(0);
        }
    }
};

TEST(ClientMgr, EventsPostedDuringDrainWaitForTheNextOne) {
    CClientMgr mgr;
    ReposterSink sink;
    sink.mgr = &mgr;
    mgr.SetSink(0, &sink);
    mgr.PostClosed(0);
    mgr.ProcessCommands();
    EXPECT_EQ(sink.events.size(), 1u);
    mgr.ProcessCommands();
    EXPECT_EQ(sink.events.size(), 2u);
    mgr.ProcessCommands();
    mgr.ProcessCommands();
    EXPECT_EQ(sink.events.size(), 3u);
}

// Drains again from inside its first message, as a script pumping the network from a handler would.
struct NestedDrainSink : RecordingSink {
    CClientMgr* mgr = nullptr;
    bool nested = false;
    void OnReceived(const uint8_t* data, uint32_t length) override {
        const std::vector<uint8_t> before(data, data + length);
        if (!nested) {
            nested = true;
            mgr->PostClosed(0); // posted during the drain: waits for the next one
            mgr->ProcessCommands();
        }
        RecordingSink::OnReceived(data, length);
        // The bytes handed out stayed in place through the nested drain.
        EXPECT_EQ(std::vector<uint8_t>(data, data + length), before);
    }
};

TEST(ClientMgr, GatheredMessagesKeepTheirOrderAmongOtherEvents) {
    CClientMgr mgr;
    NestedDrainSink sink;
    sink.mgr = &mgr;
    mgr.SetSink(0, &sink);
    SReceivedFrames frames;
    const uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
    frames.Add(bytes, 1);
    frames.Add(bytes + 1, 2);
    frames.Add(bytes + 3, 3);
    mgr.PostConnectOK(0, 7);
    mgr.PostReceived(0, frames);
    mgr.PostReceived(0, SReceivedFrames()); // nothing
    mgr.PostReceived(0, bytes, 2);
    mgr.ProcessCommands();
    // The nested drain delivered the rest of the batch; the outer one's message comes last.
    ASSERT_EQ(sink.Kinds(), "CDDDD");
    EXPECT_EQ(sink.events[1].data, (std::vector<uint8_t>{2, 3}));
    EXPECT_EQ(sink.events[2].data, (std::vector<uint8_t>{4, 5, 6}));
    EXPECT_EQ(sink.events[3].data, (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(sink.events[4].data, (std::vector<uint8_t>{1}));
    mgr.ProcessCommands();
    EXPECT_EQ(sink.Kinds(), "CDDDDX");
}

TEST(ClientMgr, CommandCopiesCarryTheirBytes) {
    SClientMgrCommand c;
    c.kind = SClientMgrCommand::kData;
    c.slot = 2;
    c.value = intptr_t(&c); // pointer-wide
    c.bytes = {1, 2, 3};
    c.length = 3;
    SClientMgrCommand copy(c);
    EXPECT_EQ(copy.kind, SClientMgrCommand::kData);
    EXPECT_EQ(copy.value, intptr_t(&c));
    EXPECT_EQ(copy.bytes, c.bytes);
    EXPECT_EQ(copy.length, 3u);
}

} // namespace
