/*
 * Covers the script engine registry, the script handler entries and the script-driven timer. A
 * recording engine installed in the shared registry writes calls it receives into the fixture's
 * log, and tests compare that log, order included, with the expected text. The create functions
 * return autoreleased objects, so popping the pool is the step that ends them and makes their
 * handler releases show up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCScheduler.h"
#include "cocoa/CCAutoreleasePool.h"
#include "support/runtime_test_support.h"
#include "script_support/CCScriptSupport.h"

using namespace engine;
using engine_test::RecordingScriptEngine;

namespace {

class ScriptSupportTest : public engine_test::RuntimeTest {
protected:
    std::vector<std::string> log;
};

TEST_F(ScriptSupportTest, ReplacingTheEngineDeletesThePreviousOneExactlyOnce) {
    int deletions = 0;
    CCScriptEngineRegistry* registry = CCScriptEngineRegistry::sharedRegistry();
    auto* first = new RecordingScriptEngine(&log, kScriptTypeLua, &deletions);
    registry->setScriptEngine(first);
    // Installing the same engine again must not delete it, or the registry would keep a dangling
    // pointer.
    registry->setScriptEngine(first);
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(registry->getScriptEngine(), first);
    registry->setScriptEngine(new RecordingScriptEngine(&log, kScriptTypeLua, &deletions));
    EXPECT_EQ(deletions, 1);
    registry->setScriptEngine(nullptr);
    EXPECT_EQ(deletions, 2);
    EXPECT_EQ(registry->getScriptEngine(), nullptr);
}

TEST_F(ScriptSupportTest, HandlerEntriesReleaseTheirHandlerAndTakeFreshIds) {
    CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(new RecordingScriptEngine(&log));
    CCScriptHandlerEntry* plain = CCScriptHandlerEntry::create(31);
    CCTouchScriptHandlerEntry* touch = CCTouchScriptHandlerEntry::create(32, true, -5, true);
    CCSchedulerScriptHandlerEntry* timer = CCSchedulerScriptHandlerEntry::create(33, 0.5f, true);
    CCScriptHandlerEntry* none = CCScriptHandlerEntry::create(0);
    EXPECT_EQ(touch->getEntryId(), plain->getEntryId() + 1);
    EXPECT_EQ(timer->getEntryId(), plain->getEntryId() + 2);
    EXPECT_EQ(touch->getHandler(), 32);
    EXPECT_TRUE(touch->isMultiTouches());
    EXPECT_EQ(touch->getPriority(), -5);
    EXPECT_TRUE(touch->getSwallowsTouches());
    EXPECT_TRUE(timer->isPaused());
    EXPECT_FALSE(timer->isMarkedForDeletion());
    EXPECT_EQ(timer->getTimer()->getInterval(), 0.5f);
    EXPECT_EQ(timer->getTimer()->getScriptHandler(), 33);
    (void)none;

    // The pop drops the pool's references; the entries then go in reverse order of creation, 33
    // before 31.
    CCPoolManager::sharedPoolManager()->pop();
    // A handler id of 0 is not released.
    EXPECT_EQ(log, (std::vector<std::string>{"releaseHandler 33", "releaseHandler 32", "releaseHandler 31"}));
}

TEST_F(ScriptSupportTest, ScriptTimerCallsItsHandlerWithTheElapsedTimeAndReleasesItAtTheEnd) {
    CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(new RecordingScriptEngine(&log));
    CCTimer* timer = CCTimer::timerWithScriptHandler(8, 0.5f);
    // This extra reference carries the timer past the pool's pop, so the handler's release can be
    // pinned to the final release().
    timer->retain();
    // Seven steps of 0.25 make 1.75, which holds three full intervals of 0.5, hence three calls.
    // Each call reports 0.5, the time since the last one, not the 0.25 step.
    for (int i = 0; i < 7; ++i) {
        timer->update(0.25f);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"schedule 8 0.5", "schedule 8 0.5", "schedule 8 0.5"}));
    log.clear();
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_TRUE(log.empty()) << "still held";
    timer->release();
    EXPECT_EQ(log, (std::vector<std::string>{"releaseHandler 8"}));
}

} // namespace
