#ifndef TESTS_GAME_NET_LUA_NET_FIXTURE_H
#define TESTS_GAME_NET_LUA_NET_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "game/script_test_fixture.h"
#include "net/CClientGlobal.h"
#include "net/GameNetClient.h"

namespace nettest {

// The network client's script side in the script host's own state: an application for the client,
// a script of event handlers that records into the list `events`, and what a test needs to run code
// and read values back. The handlers and what they kept are cleared afterwards, so the state is as
// it was for the next test.
class LuaNetFixture : public scripttest::ScriptTest {
protected:
    // Makes the application and runs the handlers' script.
    void Start(const std::string& script) {
        ScriptTest::SetUp();
        ASSERT_EQ(Run(script), "");
    }
    void SetUp() override {}

    void TearDown() override {
        if (L) {
            Run("events, kept, keptAddress = nil, nil, nil "
                "NetUpdate_NetConnectOK, NetUpdate_NetConnectError = nil, nil "
                "EntityClient_OnReceived, NetUpdate_OnReceivedEx = nil, nil");
            lua_gc(L, LUA_GCCOLLECT, 0); // the script's writers
        }
        if (CClientGlobal* g = CClientGlobal::peekInstance()) {
            g->Release();
        }
        GameNetClient::destroy();
        delete app;
    }

    // The recorded events, "|" between them.
    std::string Events() { return Eval("table.concat(events, '|')"); }
};

} // namespace nettest

#endif
