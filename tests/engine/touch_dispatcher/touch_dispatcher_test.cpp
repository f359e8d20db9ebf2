/*
 * Drives CCTouchDispatcher through the began, moved, ended and cancelled phases with two touches
 * and compares the calls its delegates receive, in order. Each delegate appends a line to one log
 * shared through the fixture, and a phase helper clears that log, sends the phase and returns what
 * was written. The same two touch objects are used throughout a test, so claims made in began
 * carry over to later phases. The order of phases within a test therefore matters. Hooks on the
 * delegate let a test change the dispatcher in the middle of a phase.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cocoa/CCArray.h"
#include "cocoa/CCAutoreleasePool.h"
#include "cocoa/CCSet.h"
#include "support/runtime_test_support.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDelegateProtocol.h"
#include "touch_dispatcher/CCTouchDispatcher.h"
#include "touch_dispatcher/CCTouchHandler.h"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

// Logs "<name> began <id>" (targeted) or "<name> Began <ids>" (standard) and so on.
class Delegate : public CCObject, public CCTouchDelegate {
public:
    // claims is the answer to ccTouchBegan when no claim function is set. The log is only pointed
    // to, so it must outlive the delegate.
    Delegate(const char* name, Log* log, bool claims = true) : m_name(name), m_log(log), m_claims(claims) {}

    // The call is logged before the hook runs, so it shows up even when the hook removes this very
    // delegate. claim, when set, decides touch by touch and overrides m_claims.
    bool ccTouchBegan(CCTouch* t, CCEvent*) override {
        one("began", t);
        if (onBegan) {
            onBegan();
        }
        return claim ? claim(t) : m_claims;
    }
    void ccTouchMoved(CCTouch* t, CCEvent*) override { one("moved", t); }
    void ccTouchEnded(CCTouch* t, CCEvent*) override { one("ended", t); }
    void ccTouchCancelled(CCTouch* t, CCEvent*) override { one("cancelled", t); }
    void ccTouchesBegan(CCSet* s, CCEvent*) override {
        many("Began", s);
        // Kept without a retain and meant for comparing addresses only; a copy made by the
        // dispatcher may be gone once the phase is over.
        lastSet = s;
    }
    void ccTouchesMoved(CCSet* s, CCEvent*) override { many("Moved", s); }
    void ccTouchesEnded(CCSet* s, CCEvent*) override { many("Ended", s); }
    void ccTouchesCancelled(CCSet* s, CCEvent*) override { many("Cancelled", s); }

    std::function<void()> onBegan;
    std::function<bool(CCTouch*)> claim;
    CCSet* lastSet = nullptr;

private:
    void one(const char* phase, CCTouch* t) {
        m_log->push_back(m_name + " " + phase + " " + std::to_string(t->getID()));
    }
    // Joins the ids in the set's own order, so touches 0 and 1 give one line such as "std Began
    // 0,1", where a targeted delegate would log two.
    void many(const char* phase, CCSet* s) {
        std::string ids;
        for (CCSetIterator it = s->begin(); it != s->end(); ++it) {
            ids += (ids.empty() ? "" : ",") + std::to_string(static_cast<CCTouch*>(*it)->getID());
        }
        m_log->push_back(m_name + " " + phase + " " + ids);
    }

    std::string m_name;
    Log* m_log;
    bool m_claims;
};

// Owns the dispatcher, the touches and one reference to each delegate, and gives them up in an
// order that exposes a delegate still retained by a handler.
class TouchDispatcherTest : public engine_test::RuntimeTest {
protected:
    void SetUp() override {
        dispatcher = new CCTouchDispatcher();
        dispatcher->init();
        touches = new CCSet();
        for (int i = 0; i < 2; ++i) {
            CCTouch* t = new CCTouch();
            touches->addObject(t);
            // The set holds its own reference, so this one is given up and the touch lives as long
            // as the set.
            t->release();
        }
        // The set goes by address, not by the order the touches were made in: numbered in the set's
        // order, the touches of a phase come as 0 then 1 whatever the allocator hands out.
        int id = 0;
        for (CCSetIterator it = touches->begin(); it != touches->end(); ++it, ++id) {
            static_cast<CCTouch*>(*it)->setTouchInfo(id, 10.0f * id, 20.0f);
        }
    }
    // The dispatcher goes first so that its handlers drop their delegates, and the pool is popped
    // so that autoreleased objects drop theirs. Only then must each delegate be back to the single
    // reference made by new; checking earlier would count references that are still due to go.
    void TearDown() override {
        dispatcher->release();
        touches->release();
        CCPoolManager::sharedPoolManager()->pop();
        for (Delegate* d : delegates) {
            EXPECT_EQ(d->retainCount(), 1u) << "a handler kept its delegate";
            d->release();
        }
        RuntimeTest::TearDown();
    }
    // The vector keeps the reference from new until TearDown, so tests use the returned pointer
    // freely and do not release it.
    Delegate* delegate(const char* name, bool claims = true) {
        delegates.push_back(new Delegate(name, &log, claims));
        return delegates.back();
    }
    // Clearing the log first means the result holds this phase alone. It is returned by value, so
    // a later phase does not change it. The event passed is null, which the delegates here ignore.
    Log phase(void (CCTouchDispatcher::*fn)(CCSet*, CCEvent*)) {
        log.clear();
        (dispatcher->*fn)(touches, nullptr);
        return log;
    }
    Log began() { return phase(&CCTouchDispatcher::touchesBegan); }
    Log moved() { return phase(&CCTouchDispatcher::touchesMoved); }
    Log ended() { return phase(&CCTouchDispatcher::touchesEnded); }
    Log cancelled() { return phase(&CCTouchDispatcher::touchesCancelled); }

    CCTouchDispatcher* dispatcher = nullptr;
    CCSet* touches = nullptr;
    std::vector<Delegate*> delegates;
    Log log;
};

// Lower priorities are served first, so "front" at -128 claims both touches before "back" at 0 is
// asked. Since it swallows them, "back" gets no began call, and with nothing left over "std" is
// not called either.
TEST_F(TouchDispatcherTest, SwallowingHandlerHidesItsTouchesFromEveryoneBehind) {
    dispatcher->addTargetedDelegate(delegate("front"), -128, true);
    dispatcher->addTargetedDelegate(delegate("back"), 0, true);
    Delegate* standard = delegate("std");
    dispatcher->addStandardDelegate(standard, 0);

    EXPECT_EQ(began(), (Log{"front began 0", "front began 1"}));
    EXPECT_EQ(moved(), (Log{"front moved 0", "front moved 1"}));
    EXPECT_EQ(ended(), (Log{"front ended 0", "front ended 1"}));
    // A claim ends with its touch: nothing is swallowed any more.
    EXPECT_EQ(moved(), (Log{"std Moved 0,1"}));
}

// A null delegate adds no handler to either list, and a phase sent with both lists empty logs
// nothing.
TEST_F(TouchDispatcherTest, NullDelegatesAreNotRegistered) {
    dispatcher->addTargetedDelegate(nullptr, 0, true);
    dispatcher->addStandardDelegate(nullptr, 0);
    EXPECT_EQ(dispatcher->getTargetedHandlers()->count(), 0u);
    EXPECT_EQ(dispatcher->getStandardHandlers()->count(), 0u);
    EXPECT_TRUE(began().empty());
}

// The order is by touch and then by handler: both targeted handlers see touch 0 before either sees
// touch 1. The standard handler comes last and gets one call with the whole set.
TEST_F(TouchDispatcherTest, NonSwallowingClaimsLetEveryHandlerSeeEveryPhase) {
    dispatcher->addTargetedDelegate(delegate("front"), -128, false);
    dispatcher->addTargetedDelegate(delegate("back"), 0, false);
    Delegate* standard = delegate("std");
    dispatcher->addStandardDelegate(standard, 0);

    EXPECT_EQ(began(),
              (Log{"front began 0", "back began 0", "front began 1", "back began 1", "std Began 0,1"}));
    EXPECT_NE(standard->lastSet, touches) << "with both kinds the standard handlers get a copy";
    EXPECT_EQ(cancelled(), (Log{"front cancelled 0", "back cancelled 0", "front cancelled 1",
                                "back cancelled 1", "std Cancelled 0,1"}));
}

// Touch 0 is claimed and swallowed by "picky" and goes no further. Touch 1 is refused by "picky",
// passed on to "refuses", refused again, and so reaches "std" alone.
TEST_F(TouchDispatcherTest, StandardHandlersReceiveWhatWasNotSwallowed) {
    Delegate* picky = delegate("picky");
    picky->claim = [](CCTouch* t) { return t->getID() == 0; };
    dispatcher->addTargetedDelegate(picky, 0, true);
    dispatcher->addTargetedDelegate(delegate("refuses", false), 5, true);
    dispatcher->addStandardDelegate(delegate("std"), 0);

    EXPECT_EQ(began(), (Log{"picky began 0", "picky began 1", "refuses began 1", "std Began 1"}));
    // A handler that did not claim a touch never sees its later phases.
    EXPECT_EQ(moved(), (Log{"picky moved 0", "std Moved 1"}));
    EXPECT_EQ(ended(), (Log{"picky ended 0", "std Ended 1"}));
    EXPECT_EQ(touches->count(), 2) << "the caller's set is left whole";
}

// With no targeted handler there is nothing to take out of the set, so it is handed on without a
// copy and the addresses match.
TEST_F(TouchDispatcherTest, OnlyStandardHandlersGetTheCallersOwnSet) {
    Delegate* standard = delegate("std");
    dispatcher->addStandardDelegate(standard, 0);
    began();
    EXPECT_EQ(standard->lastSet, touches);
    EXPECT_EQ(touches->count(), 2);
}

TEST_F(TouchDispatcherTest, NewHandlerGoesBeforeEqualPrioritiesAndDuplicatesAreDropped) {
    Delegate* first = delegate("first", false);
    Delegate* second = delegate("second", false);
    Delegate* later = delegate("later", false);
    // Added as 10, 0, 0, these end up as second, first, later: priority sorts them, and among
    // equals the newest goes in front.
    dispatcher->addTargetedDelegate(later, 10, false);
    dispatcher->addTargetedDelegate(first, 0, false);
    dispatcher->addTargetedDelegate(second, 0, false);
    dispatcher->addTargetedDelegate(first, -50, true); // already registered: ignored
    // One touch is enough to show the order of handlers. The one removed here is touch 0, so the
    // logs below name only touch 1.
    touches->removeObject(touches->anyObject());
    EXPECT_EQ(began(), (Log{"second began 1", "first began 1", "later began 1"}));
    EXPECT_EQ(dispatcher->getTargetedHandlers()->count(), 3u);

    // The new priority takes effect in the next phase: the order is now first (0), later (10),
    // second (20).
    dispatcher->setPriority(20, second);
    EXPECT_EQ(began(), (Log{"first began 1", "later began 1", "second began 1"}));
    // Setting the priority of a delegate that was never added creates no handler for it. It is the
    // newest entry in delegates, which is how it is looked up below.
    dispatcher->setPriority(20, delegate("unknown"));
    // Still 0 and not -50, so the duplicate registration did not touch the existing handler.
    EXPECT_EQ(static_cast<CCTouchHandler*>(dispatcher->findHandler(first))->getPriority(), 0);
    EXPECT_EQ(dispatcher->findHandler(delegates.back()), nullptr);
}

TEST_F(TouchDispatcherTest, ChangesDuringAPhaseWaitForItsEnd) {
    Delegate* self = delegate("self");
    Delegate* newcomer = delegate("new");
    dispatcher->addTargetedDelegate(self, 0, false);
    // The hook runs once for each touch, so without this guard the second touch would repeat the
    // removal and the addition.
    bool once = true;
    self->onBegan = [&] {
        if (once) {
            once = false;
            dispatcher->removeDelegate(self);
            dispatcher->addTargetedDelegate(newcomer, -10, false);
        }
    };
    // The rest of the phase still reaches the removed delegate and not the new one.
    EXPECT_EQ(began(), (Log{"self began 0", "self began 1"}));
    // By the time touchesBegan returns, the waiting changes have been carried out: "self" is gone,
    // and the next phase goes to "new" alone.
    EXPECT_EQ(dispatcher->findHandler(self), nullptr);
    EXPECT_EQ(began(), (Log{"new began 0", "new began 1"}));
}

// Requests queued during a phase are weighed against each other as well as against the current
// handlers. An add after a remove leaves the old handler in place, and a remove after an add
// leaves nothing.
TEST_F(TouchDispatcherTest, RemoveThenAddWithinAPhaseKeepsTheFirstHandler) {
    Delegate* self = delegate("self");
    Delegate* other = delegate("other");
    dispatcher->addTargetedDelegate(self, 7, true);
    bool once = true;
    self->onBegan = [&] {
        if (once) {
            once = false;
            dispatcher->removeDelegate(self);
            dispatcher->addTargetedDelegate(self, -99, false); // cancels the removal, adds nothing
            dispatcher->addStandardDelegate(other, 0);
            dispatcher->removeDelegate(other); // cancels the addition
        }
    };
    began();
    // The downcast fits because "self" was registered as a targeted delegate, and the handler
    // found should be that first one.
    auto* handler = static_cast<CCTargetedTouchHandler*>(dispatcher->findHandler(self));
    ASSERT_NE(handler, nullptr);
    // Priority 7 and swallowing are the values of the first registration; a new handler would show
    // -99 and no swallowing.
    EXPECT_EQ(handler->getPriority(), 7);
    EXPECT_TRUE(handler->isSwallowsTouches());
    EXPECT_EQ(dispatcher->findHandler(other), nullptr);
}

// The hook asks for the clearing twice, once for each touch, yet the phase still reaches both
// touches and the standard handler. The next phase finds no one.
TEST_F(TouchDispatcherTest, ClearingDuringAPhaseHappensAfterIt) {
    Delegate* self = delegate("self", false);
    dispatcher->addTargetedDelegate(self, 0, false);
    dispatcher->addStandardDelegate(delegate("std"), 0);
    self->onBegan = [&] { dispatcher->clearAllDelegates(); };
    EXPECT_EQ(began(), (Log{"self began 0", "self began 1", "std Began 0,1"}));
    EXPECT_EQ(began(), Log{});
}

// While dispatching is off, the ended phase reaches no handler, so it cannot end the claims
// either. Both touches remain claimed, and once dispatching is back on, moved is delivered without
// another began.
TEST_F(TouchDispatcherTest, SwitchedOffDispatcherDropsTouchesAndKeepsClaims) {
    Delegate* d = delegate("d");
    dispatcher->addTargetedDelegate(d, 0, true);
    began();
    dispatcher->setDispatchEvents(false);
    EXPECT_EQ(ended(), Log{});
    dispatcher->setDispatchEvents(true);
    auto* handler = static_cast<CCTargetedTouchHandler*>(dispatcher->findHandler(d));
    EXPECT_EQ(handler->getClaimedTouches()->count(), 2);
    EXPECT_EQ(moved(), (Log{"d moved 0", "d moved 1"}));
}

// Each setTouchInfo moves the current point to the previous one, and the first call also fixes the
// start point. The raw points count y downwards from the top of the view, while getLocation counts
// it upwards.
TEST_F(TouchDispatcherTest, TouchKeepsItsPreviousPoint) {
    CCTouch touch;
    touch.setTouchInfo(3, 5.0f, 6.0f);
    touch.setTouchInfo(3, 8.0f, 10.0f);
    EXPECT_EQ(touch.getID(), 3);
    EXPECT_EQ(touch.getLocationInView().x, 8.0f);
    EXPECT_EQ(touch.getPreviousLocationInView().y, 6.0f);
    EXPECT_EQ(touch.getStartLocationInView().x, 5.0f) << "the first point is the start point";
    EXPECT_EQ(touch.getStartLocationInView().y, 6.0f);

    engine_test::FakeGLView view(640, 960);
    CCDirector::sharedDirector()->setOpenGLView(&view);
    CCDirector::sharedDirector()->setProjection(kCCDirectorProjection2D);
    // In a view 960 high, y 10 becomes 950 and the earlier y 6 becomes 954. The delta is therefore
    // 950 - 954 = -4 in y, although the raw y grew, and 8 - 5 = 3 in x.
    EXPECT_NEAR(touch.getLocation().y, 950.0f, 1e-3);
    EXPECT_NEAR(touch.getDelta().x, 3.0f, 1e-3);
    EXPECT_NEAR(touch.getDelta().y, -4.0f, 1e-3);
    EXPECT_NEAR(touch.getStartLocation().y, 954.0f, 1e-3);
    // The director was given the address of a local view, so it is shut down here, before view
    // goes out of scope.
    CCDirector::sharedDirector()->endToLua();
    CCDirector::sharedDirector()->mainLoop();
}

} // namespace
