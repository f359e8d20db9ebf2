/*
 * Runs call-function actions whose target is a Lua function held by a script handler id, and
 * checks what the function receives and when the handler is released. The fixture defines record,
 * which adds one line of text per call to the Lua table calls. A test adds actions to the shared
 * manager, steps time with update and reads the text through calls().
 */
#include <gtest/gtest.h>

#include <string>

#include "CCDirector.h"
#include "actions/CCActionCallFunc.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionManager.h"
#include "support/lua_host_fixture.h"

using namespace engine;
using scripting_test::LuaHostTest;

namespace {

// Call-function actions with script handlers, run by the action manager against the real Lua engine.
class CallFuncActionLuaTest : public LuaHostTest {
protected:
    void SetUp() override {
        LuaHostTest::SetUp();
        // What TearDown gives back first, so that a failing script fails only the test.
        manager = CCDirector::sharedDirector()->getActionManager();
        node = new CCNode();
        ASSERT_EQ(run(R"(
            calls = {}
            function record(...)
                local parts = {'n:' .. select('#', ...)}
                for i = 1, select('#', ...) do
                    local v = select(i, ...)
                    parts[#parts + 1] = type(v) == 'userdata' and tolua.type(v) or tostring(v)
                end
                calls[#calls + 1] = table.concat(parts, '|')
            end
        )"),
                  "");
    }
    // The actions go first, while their node still exists and before the base fixture is taken
    // down; the node reference comes from new in SetUp.
    void TearDown() override {
        manager->removeAllActions();
        node->release();
        LuaHostTest::TearDown();
    }
    // Reading also empties the table, so a result covers just the calls since the last read; no
    // calls give an empty string.
    std::string calls() {
        run("joined = table.concat(calls, ';'); calls = {}");
        return globalString("joined");
    }
    // Whether the handler still names a function (a released handler does not).
    bool alive(int handler) {
        // Reassigning makes a second handler for the same function, which is released again so
        // that the check leaves no reference behind.
        const int probe = luaEngine->reassignScriptHandler(handler);
        if (probe <= 0) {
            return false;
        }
        luaEngine->releaseScriptHandler(probe);
        return true;
    }

    CCActionManager* manager = nullptr;
    CCNode* node = nullptr;
};

TEST_F(CallFuncActionLuaTest, HandlerReceivesTheNodeOrNothing) {
    manager->addAction(CCCallFuncN::create(ref("record")), node, false);
    manager->addAction(CCCallFunc::create(ref("record")), node, false);
    manager->update(0.1f);
    EXPECT_EQ(calls(), "n:1|CCNode;n:0");
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(CallFuncActionLuaTest, SequenceCallsTheScriptWhenItReachesTheCallBack) {
    manager->addAction(
        CCSequence::create(CCDelayTime::create(0.5f), CCCallFuncN::create(ref("record")), nullptr), node,
        false);
    // The first update only starts the delay's clock: elapsed time is 0, 0.25 and then 0.5, so the
    // third update makes the call.
    manager->update(0.25f);
    manager->update(0.25f);
    EXPECT_EQ(calls(), "");
    manager->update(0.25f);
    EXPECT_EQ(calls(), "n:1|CCNode");
}

TEST_F(CallFuncActionLuaTest, EachActionOwnsAndReleasesItsOwnHandler) {
    const int handler = ref("record");
    auto* original = CCCallFuncN::create(handler);
    original->retain();
    auto* copy = static_cast<CCCallFuncN*>(original->copy());
    EXPECT_NE(copy->getScriptHandler(), handler);
    EXPECT_GT(copy->getScriptHandler(), 0);
    const int copied = copy->getScriptHandler();

    // The autorelease pool and the retain above hold one reference each; dropping both destroys
    // the original here.
    original->release();
    engine::CCPoolManager::sharedPoolManager()->pop();
    EXPECT_FALSE(alive(handler)) << "the original released its handler";
    EXPECT_TRUE(alive(copied));

    // The manager's reference keeps the copy alive after its release, until the finished action is
    // dropped.
    manager->addAction(copy, node, false);
    copy->release();
    manager->update(0.1f);
    EXPECT_EQ(calls(), "n:1|CCNode") << "the copy still calls the function";
    EXPECT_FALSE(alive(copied)) << "released with the copy once the manager dropped it";
}

TEST_F(CallFuncActionLuaTest, ScriptErrorInAHandlerDoesNotStopTheFrame) {
    ASSERT_EQ(run("function broken() error('boom') end"), "");
    manager->addAction(CCCallFuncN::create(ref("broken")), node, false);
    // Added after the broken one, so its call shows that the same update went on past the error.
    manager->addAction(CCCallFuncN::create(ref("record")), node, false);
    manager->update(0.1f);
    EXPECT_EQ(calls(), "n:1|CCNode");
    EXPECT_EQ(lua_gettop(L), 0);
}

} // namespace
