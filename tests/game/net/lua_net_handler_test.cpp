#include <gtest/gtest.h>

#include <string>

#include "CCLuaEngine.h"
#include "net/CClientGlobal.h"
#include "net/CClientMgr.h"
#include "net/IClientSocket.h"
#include "script_support/CCScriptSupport.h"
#include "lua_net_fixture.h"

// Received messages go to the function the handler's global names when each message is handed
// over, in the script state the script host has at that moment.

namespace {

using namespace nettest;

const char* const kScript = R"(
    events = {}
    function add(s) events[#events + 1] = s end
    function EntityClient_OnReceived(mainId)
        add("a" .. mainId)
        EntityClient_OnReceived = function(id) add("b" .. id) end
    end
)";

class LuaNetHandlerTest : public LuaNetFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Start(kScript));
        global = CClientGlobal::getInstance();
        ASSERT_NE(global, nullptr);
        GameNetClient::getInstance();
    }
    // Queues the messages as the receive thread does, then runs one frame.
    void Deliver(std::initializer_list<int> mainIds) {
        for (int id : mainIds) {
            const uint8_t message[5] = {0, 0, uint8_t(id), 0, 9};
            global->GetManager()->PostReceived(global->GetSocket()->GetSlot(), message, sizeof message);
        }
        global->runLogicLoop();
    }

    CClientGlobal* global = nullptr;
};

TEST_F(LuaNetHandlerTest, EachMessageFindsTheHandlerOfTheMoment) {
    Deliver({1, 2}); // the first handler replaces itself: the second message finds the new one
    EXPECT_EQ(Events(), "a1|b2");

    ASSERT_EQ(Run("EntityClient_OnReceived = nil"), "");
    Deliver({3});
    // Found through the globals' metatable, as any global read.
    ASSERT_EQ(Run("setmetatable(_G, {__index = function(_, k) "
                  "  if k == 'EntityClient_OnReceived' then return function(id) add('m' .. id) end end "
                  "end})"),
              "");
    Deliver({4});
    ASSERT_EQ(Run("setmetatable(_G, nil)"), "");
    EXPECT_EQ(Events(), "a1|b2|m4");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaNetHandlerTest, ANewScriptStateGetsTheMessagesOnceTheOldOneIsClosed) {
    Deliver({1});
    ASSERT_EQ(Events(), "a1");

    // Installing the engine and then none closes its state; the next one starts clean.
    engine::CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(engine::CCLuaEngine::defaultEngine());
    engine::CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(nullptr);
    L = engine::CCLuaEngine::defaultEngine()->getLuaStack()->getLuaState();
    ASSERT_EQ(Run(kScript), "");
    Deliver({2, 3});
    EXPECT_EQ(Events(), "a2|b3");
    EXPECT_EQ(lua_gettop(L), 0);
}

} // namespace
