/*
 * Checks actions that finish in a single frame: visibility, placing, and call-backs to native
 * selectors or script handlers. Tests hand actions to the manager with run() and advance it with
 * frame(), framesUntilDone() or manager->update(); frame() returns the entries logged up to then.
 * Listener and HandlerScriptEngine write to one shared log, so the order of entries shows the
 * order of calls. Teardown checks that no action still holds the listener.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/action_test_support.h"
#include "actions/CCActionCallFunc.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionTransform.h"
#include "cocoa/CCString.h"

using namespace engine;
using namespace engine_test;

namespace {

// Records native call-backs as text.
class Listener : public CCObject {
public:
    explicit Listener(Log* log) : m_log(log) {}
    void plain() { m_log->push_back("plain"); }
    void withNode(CCNode* node) {
        m_log->push_back(node ? "node " + std::to_string(node->getTag()) : "node null");
    }
    std::function<void()> then;
    void plainThen() {
        plain();
        if (then) {
            then();
        }
    }

private:
    Log* m_log;
};

// A script engine whose handler copies are new ids (handler + 100), logged like every other call.
class HandlerScriptEngine : public RecordingScriptEngine {
public:
    explicit HandlerScriptEngine(Log* log) : RecordingScriptEngine(log), m_log(log) {}
    // The offset makes the owner visible in the log: a copy of handler 9 gets 109, so later
    // entries tell the copy's handler from the original's.
    int reassignScriptHandler(int nHandler) override {
        m_log->push_back("reassign " + std::to_string(nHandler));
        return nHandler + 100;
    }
    // Logs the handler and the node's tag, as in "script 5 7"; a plain CCCallFunc passes no node
    // and gives "script 6 null".
    int dispatchCallFuncEvent(CCCallFunc* action, CCNode* node) override {
        m_log->push_back("script " + std::to_string(action->getScriptHandler()) + " " +
                         (node ? std::to_string(node->getTag()) : std::string("null")));
        return 0;
    }

private:
    Log* m_log;
};

class InstantActionsTest : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        listener = new Listener(&log);
        node->setTag(7);
    }
    void TearDown() override {
        // The order matters: the manager drops its actions first, then the pool, and only then can
        // the listener's count be back to the single reference from SetUp. The base class is torn
        // down last, as the manager and the log come from it.
        manager->removeAllActions();
        CCPoolManager::sharedPoolManager()->pop();
        EXPECT_EQ(listener->retainCount(), 1u) << "a call-back action kept its selector target";
        listener->release();
        ActionsTest::TearDown();
    }
    void installScriptEngine() {
        CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(new HandlerScriptEngine(&log));
    }

    Listener* listener = nullptr;
};

TEST_F(InstantActionsTest, VisibilityActionsAndTheirReverses) {
    struct Case {
        const char* name;
        CCFiniteTimeAction* action;
        bool before;
        bool after;
        bool afterReverse;
    };
    // In every row afterReverse equals before: the reverse runs on the node as the action left it
    // and brings the first state back.
    const Case cases[] = {
        {"show", CCShow::create(), false, true, false},
        {"hide", CCHide::create(), true, false, true},
        {"toggle from shown", CCToggleVisibility::create(), true, false, true},
        {"toggle from hidden", CCToggleVisibility::create(), false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->setVisible(c.before);
        run(c.action);
        EXPECT_EQ(framesUntilDone(0.1f), 1) << "done in its first frame";
        EXPECT_EQ(node->isVisible(), c.after);
        CCFiniteTimeAction* reversed = c.action->reverse();
        ASSERT_NE(reversed, nullptr);
        run(reversed);
        framesUntilDone(0.1f);
        EXPECT_EQ(node->isVisible(), c.afterReverse);
    }
}

TEST_F(InstantActionsTest, PlaceInsideASequenceAppliesWhenTheSequenceReachesIt) {
    node->setPosition(CCPoint(0, 0));
    run(CCSequence::create(CCMoveBy::create(1, CCPoint(50, 0)), CCPlace::create(CCPoint(-10, -20)),
                           CCMoveBy::create(1, CCPoint(0, 10)), nullptr));
    // The first update only starts the sequence and counts no time, so after two updates of 0.5
    // the move is half done and x is 25. The third reaches 1 second: the move ends at 50 and the
    // place then sets (-10, -20). The fourth is half of the last move, -20 + 5 = -15.
    manager->update(0.5f);
    manager->update(0.5f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 25);
    manager->update(0.5f);
    EXPECT_FLOAT_EQ(node->getPosition().x, -10) << "placed as the sequence passes it, after the move";
    EXPECT_FLOAT_EQ(node->getPosition().y, -20);
    manager->update(0.5f);
    EXPECT_FLOAT_EQ(node->getPosition().y, -15);
    framesUntilDone(0.5f);
    EXPECT_FLOAT_EQ(node->getPosition().y, -10);

    auto* copy = static_cast<CCPlace*>(CCPlace::create(CCPoint(3, 4))->copy());
    run(copy);
    copy->release();
    framesUntilDone(0.1f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 3);
    EXPECT_FLOAT_EQ(node->getPosition().y, 4);
}

TEST_F(InstantActionsTest, SequenceOfAMoveAndACallBackCallsInTheFrameTheMoveEnds) {
    node->setPosition(CCPoint(0, 0));
    std::vector<float> xAtCall;
    listener->then = [&] { xAtCall.push_back(node->getPosition().x); };
    run(CCSequence::create(CCMoveBy::create(1, CCPoint(100, 0)),
                           CCCallFunc::create(listener, callfunc_selector(Listener::plainThen)), nullptr));
    Log calls;
    // The first frame starts the move at 0, so four frames of 0.25 only reach 0.75 and call
    // nothing; the fifth reaches 1 and makes the call, with x already at 100.
    for (int i = 0; i < 4; ++i) {
        Log f = frame(0.25f);
        calls.push_back(std::to_string(f.size()));
    }
    EXPECT_EQ(calls, (Log{"0", "0", "0", "0"}));
    EXPECT_EQ(frame(0.25f), (Log{"plain"}));
    EXPECT_EQ(xAtCall, (std::vector<float>{100}));
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
}

TEST_F(InstantActionsTest, NativeCallBacksReceiveTheirArguments) {
    run(CCCallFunc::create(listener, callfunc_selector(Listener::plain)));
    run(CCCallFuncN::create(listener, callfuncN_selector(Listener::withNode)));
    EXPECT_EQ(listener->retainCount(), 3u) << "each action retains its selector target";
    EXPECT_EQ(frame(0.1f), (Log{"plain", "node 7"}));
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);

    // Copies and reverses call the same functions.
    CCCallFunc* originals[] = {CCCallFunc::create(listener, callfunc_selector(Listener::plain)),
                               CCCallFuncN::create(listener, callfuncN_selector(Listener::withNode))};
    for (CCCallFunc* original : originals) {
        auto* copy = static_cast<CCFiniteTimeAction*>(original->copy());
        run(copy);
        copy->release();
        run(original->reverse());
    }
    EXPECT_EQ(frame(0.1f), (Log{"plain", "plain", "node 7", "node 7"}));

    // A call-back without a selector target calls nothing.
    run(CCCallFunc::create(nullptr, callfunc_selector(Listener::plain)));
    EXPECT_EQ(frame(0.1f), Log{});

    CCCallFuncN* n = CCCallFuncN::create(listener, callfuncN_selector(Listener::withNode));
    // The type info of CCCallFuncN is that of its base CCCallFunc, so it cannot be used to tell
    // the two apart.
    EXPECT_EQ(n->getClassTypeInfo(), ccTypeIdHash("N6engine10CCCallFuncE"));
}

TEST_F(InstantActionsTest, SelectorComesBeforeTheScriptHandlerWhichIsOwned) {
    installScriptEngine();
    {
        CCCallFuncN* both = CCCallFuncN::create(5);
        // Adding a selector to an action made for handler 5 leaves the handler in place, so one
        // run calls both.
        both->initWithTarget(listener, callfuncN_selector(Listener::withNode));
        run(both);
        EXPECT_EQ(frame(0.1f), (Log{"node 7", "script 5 7"}));

        run(CCCallFunc::create(6));
        EXPECT_EQ(frame(0.1f), (Log{"script 6 null"}));
    }
    CCPoolManager::sharedPoolManager()->pop();
    // The order in which the pool destroys the two actions does not matter here, so the entries
    // are sorted first.
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (Log{"releaseHandler 5", "releaseHandler 6"})) << "each action released its handler";
}

TEST_F(InstantActionsTest, ACopyOfAScriptCallBackOwnsItsOwnHandler) {
    installScriptEngine();
    CCCallFunc* original = CCCallFunc::create(9);
    // This reference and the pool's are dropped separately below; only when both are gone is the
    // original destroyed and handler 9 released, while the copy goes on with 109.
    original->retain();
    auto* copy = static_cast<CCCallFunc*>(original->copy());
    EXPECT_EQ(log, (Log{"reassign 9"}));
    EXPECT_EQ(copy->getScriptHandler(), 109);
    log.clear();
    original->release();
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(log, (Log{"releaseHandler 9"}));
    log.clear();
    run(copy);
    copy->release(); // the manager holds the last reference and drops it once the action is done
    EXPECT_EQ(frame(0.1f), (Log{"script 109 null", "releaseHandler 109"}));

    // Without a script engine nothing is called and a copy gets no handler.
    CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(nullptr);
    CCCallFunc* orphan = CCCallFunc::create(3);
    auto* orphanCopy = static_cast<CCCallFunc*>(orphan->copy());
    EXPECT_EQ(orphanCopy->getScriptHandler(), 0);
    run(orphan);
    EXPECT_EQ(frame(0.1f), Log{});
    orphanCopy->release();
}

TEST_F(InstantActionsTest, CallBackRemovingItsTargetFromTheSceneIsSafe) {
    auto* parent = new CCNode();
    auto* child = new CCNode();
    parent->addChild(child);
    child->setTag(3);
    listener->then = [&] { child->removeFromParentAndCleanup(true); };
    RecordingInterval* after = RecordingInterval::create("after", 1, &log);
    run(CCSequence::create(CCCallFunc::create(listener, callfunc_selector(Listener::plainThen)), after,
                           nullptr),
        child);
    run(RecordingInterval::create("sibling", 1, &log), child);
    // The sequence finishes the step it is in, so the next action still starts and gets progress 0
    // although the node has left its parent. The sibling gets no update any more; its start was
    // logged by run(), before the frame.
    EXPECT_EQ(frame(0.1f), (Log{"sibling start", "plain", "after start", "after 0"}));
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(child), 0u);
    EXPECT_EQ(frame(0.1f), Log{});
    EXPECT_EQ(child->retainCount(), 1u) << "neither the parent nor the manager holds it now";
    child->release();
    parent->release();
}

TEST_F(InstantActionsTest, CallBackStoppingItsOwnActionLetsTheNextOneRun) {
    CCCallFunc* self = CCCallFunc::create(listener, callfunc_selector(Listener::plainThen));
    // The manager is walking the node's actions when the current one is removed. It must not skip
    // the one that follows, or the second "plain" would be missing.
    listener->then = [&] { manager->removeAction(self); };
    run(self);
    run(CCCallFunc::create(listener, callfunc_selector(Listener::plain)));
    EXPECT_EQ(frame(0.1f), (Log{"plain", "plain"}));
}

} // namespace
