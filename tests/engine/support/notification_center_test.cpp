/*
 * Checks who hears a posted notification, in what order and with which object, and what happens
 * when observers or the centre itself go away. Observers write a line to a shared log when they
 * are called, and a recording script engine writes handler calls and releases to a second log, so
 * most tests post and then compare a whole log. The centre is a shared singleton, so each test
 * ends by purging it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/runtime_test_support.h"
#include "support/CCNotificationCenter.h"

using namespace engine;
using engine_test::RecordingScriptEngine;

namespace {

using Log = std::vector<std::string>;

class Observer : public CCObject {
public:
    Observer(const char* name, Log* log) : m_name(name), m_log(log) {}
    // The entry is written before the hook runs, so whatever the hook changes happens in the
    // middle of a post, after this observer was logged.
    void heard(CCObject* obj) {
        m_log->push_back(m_name + (obj ? " with object" : " without object"));
        lastObject = obj;
        if (then) {
            then();
        }
    }
    std::function<void()> then;
    CCObject* lastObject = nullptr;

private:
    std::string m_name;
    // Not owned; the log must outlive the observer.
    Log* m_log;
};

class NotificationCenterTest : public engine_test::RuntimeTest {
protected:
    // Purged while the observers and both logs are still alive, because the purge gives script
    // handlers back and that can write to the script log.
    void TearDown() override {
        CCNotificationCenter::purgeNotificationCenter();
        RuntimeTest::TearDown();
    }
    // Fetched once for each test. After a purge or a final release this pointer is stale, and the
    // tests ask for the shared centre again.
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    Log log;
    Log scriptLog;
    Observer a{"a", &log};
    Observer b{"b", &log};
    CCObject senderA;
    CCObject senderB;
};

// The first post reaches both observers, the one from senderB only b, and the one without a sender
// both again, which makes five entries.
TEST_F(NotificationCenterTest, ObserversLimitedToASenderHearOnlyThatSenderOrNone) {
    center->addObserver(&a, callfuncO_selector(Observer::heard), "ping", &senderA);
    center->addObserver(&b, callfuncO_selector(Observer::heard), "ping", nullptr);
    center->postNotification("ping", &senderA);
    center->postNotification("ping", &senderB);
    center->postNotification("ping");
    EXPECT_EQ(log,
              (Log{"a with object", "b with object", "b with object", "a with object", "b without object"}));
    EXPECT_EQ(a.lastObject, &senderA) << "a null post hands the observer's own object";
    // A name that nobody observes and a null name reach no one, so the count stays at five.
    center->postNotification("pong");
    center->postNotification(nullptr);
    EXPECT_EQ(log.size(), 5u);
}

TEST_F(NotificationCenterTest, ATargetObservesANameOnce) {
    center->addObserver(&a, callfuncO_selector(Observer::heard), "ping", nullptr);
    center->addObserver(&a, callfuncO_selector(Observer::heard), "ping", nullptr);
    // A script registration counts as the same target and name, so it is dropped like the second
    // addObserver, and the post is heard once.
    center->registerScriptObserver(&a, 5, "ping");
    EXPECT_TRUE(center->observerExisted(&a, "ping"));
    EXPECT_FALSE(center->observerExisted(&a, "Ping"));
    center->postNotification("ping");
    EXPECT_EQ(log.size(), 1u);

    center->addObserver(&a, callfuncO_selector(Observer::heard), "other", nullptr);
    center->addObserver(&b, callfuncO_selector(Observer::heard), "other", nullptr);
    // The two are "ping" and "other"; b keeps its own registration for "other".
    EXPECT_EQ(center->removeAllObservers(&a), 2);
    EXPECT_EQ(center->removeAllObservers(&a), 0);
    center->removeObserver(&b, "other");
    EXPECT_FALSE(center->observerExisted(&b, "other"));
}

TEST_F(NotificationCenterTest, ChangesDuringAPostDoNotAffectThatPost) {
    center->addObserver(&a, callfuncO_selector(Observer::heard), "ping", nullptr);
    center->addObserver(&b, callfuncO_selector(Observer::heard), "ping", nullptr);
    Observer c("c", &log);
    // Limits the change to the first post; otherwise the second would add c again.
    bool once = true;
    a.then = [&] {
        if (once) {
            once = false;
            center->removeObserver(&b, "ping");
            center->addObserver(&c, callfuncO_selector(Observer::heard), "ping", nullptr);
        }
    };
    center->postNotification("ping");
    // b was removed and c added while a was being called, yet this post still goes to the
    // observers it started with.
    EXPECT_EQ(log, (Log{"a without object", "b without object"}));
    log.clear();
    center->postNotification("ping");
    EXPECT_EQ(log, (Log{"a without object", "c without object"}));
    // c is a local and is gone before TearDown purges the centre, so its registration has to end
    // here.
    center->removeAllObservers(&c);
}

TEST_F(NotificationCenterTest, PurgingFromInsideAPostIsSafe) {
    center->addObserver(&a, callfuncO_selector(Observer::heard), "ping", nullptr);
    center->addObserver(&b, callfuncO_selector(Observer::heard), "ping", nullptr);
    // The centre is purged while its own post is still running; b must be called all the same, and
    // center is not used after that post.
    a.then = [] { CCNotificationCenter::purgeNotificationCenter(); };
    center->postNotification("ping");
    EXPECT_EQ(log, (Log{"a without object", "b without object"}));
    EXPECT_NE(CCNotificationCenter::sharedNotificationCenter(), nullptr);
    EXPECT_FALSE(CCNotificationCenter::sharedNotificationCenter()->observerExisted(&a, "ping"));
}

TEST_F(NotificationCenterTest, ScriptObserversCallTheirOwnHandlers) {
    // Installed before any handler is registered, so that each call and release of a handler is
    // recorded.
    CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(new RecordingScriptEngine(&scriptLog));
    center->registerScriptObserver(&a, 11, "loaded");
    center->registerScriptObserver(&b, 22, "loaded");
    center->addObserver(&a, callfuncO_selector(Observer::heard), "loaded2", nullptr);
    EXPECT_EQ(center->getObserverHandlerByName("loaded"), 11) << "the first registered observer of the name";
    // An observer without a script handler gives 0, which differs from the -1 for a name that is
    // not observed, empty or null.
    EXPECT_EQ(center->getObserverHandlerByName("loaded2"), 0);
    EXPECT_EQ(center->getObserverHandlerByName("missing"), -1);
    EXPECT_EQ(center->getObserverHandlerByName(""), -1);
    EXPECT_EQ(center->getObserverHandlerByName(nullptr), -1);
    EXPECT_EQ(center->getScriptHandler(), 0);

    center->postNotification("loaded", &senderA);
    EXPECT_EQ(scriptLog, (Log{"event 11 loaded", "event 22 loaded"}))
        << "each observer's own handler, in order";
    // Script registrations run their handlers only; the targets' own heard method is not called.
    EXPECT_TRUE(log.empty());
    scriptLog.clear();

    center->unregisterScriptObserver(&a, "loaded");
    EXPECT_EQ(scriptLog, (Log{"releaseHandler 11"})) << "a removed observer gives its handler back";
    EXPECT_EQ(center->getObserverHandlerByName("loaded"), 22);
}

// Handler 12 repeats a target and name already taken, and 13 has no name, so both are released at
// once, while 11 is held until the purge.
TEST_F(NotificationCenterTest, AScriptHandlerThatIsNotKeptIsReleased) {
    CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(new RecordingScriptEngine(&scriptLog));
    center->registerScriptObserver(&a, 11, "loaded");
    center->registerScriptObserver(&a, 12, "loaded");
    center->registerScriptObserver(&a, 13, nullptr);
    EXPECT_EQ(scriptLog, (Log{"releaseHandler 12", "releaseHandler 13"}));
    EXPECT_EQ(center->getObserverHandlerByName("loaded"), 11) << "the first handler stays";
    // Cleared so that the last check sees only what the purge releases.
    scriptLog.clear();
    CCNotificationCenter::purgeNotificationCenter();
    EXPECT_EQ(scriptLog, (Log{"releaseHandler 11"}));
}

TEST_F(NotificationCenterTest, ReleasingTheSharedCentreElsewhereLeavesNoDanglingSingleton) {
    center->addObserver(&a, callfuncO_selector(Observer::heard), "ping", nullptr);
    center->release(); // as a script's release or delete of the shared centre does
    // Must be a new, empty centre rather than the released one, so a is no longer observed;
    // TearDown then purges this one.
    CCNotificationCenter* fresh = CCNotificationCenter::sharedNotificationCenter();
    fresh->postNotification("ping");
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(fresh->observerExisted(&a, "ping"));
}

TEST_F(NotificationCenterTest, PurgeGivesAFreshEmptyCentre) {
    center->addObserver(&a, callfuncO_selector(Observer::heard), "ping", nullptr);
    CCNotificationCenter::purgeNotificationCenter();
    CCNotificationCenter::sharedNotificationCenter()->postNotification("ping");
    EXPECT_TRUE(log.empty());
    // The first of these removes the centre that the post above brought back, and the second finds
    // none, which must be harmless, as TearDown purges once more.
    CCNotificationCenter::purgeNotificationCenter();
    CCNotificationCenter::purgeNotificationCenter();
}

} // namespace
