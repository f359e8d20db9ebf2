/*
 * Exercises the lifetime rules of engine objects: how ids are handed out, when a reference count
 * ends an object, and how autorelease pools take over and give back references. Deaths are
 * observed through a counter that Tracked objects raise as they end, so a test can tell a dropped
 * reference from a destroyed object. Autoreleased objects go to the current pool of the shared
 * pool manager and are let go by a pop, a drain or a purge. Several tests count on starting with
 * no pool at all.
 */
#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

#include "cocoa/CCArray.h"
#include "cocoa/CCAutoreleasePool.h"
#include "cocoa/CCBool.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCObject.h"
#include "support/cocoa_test_support.h"

using namespace engine;
using engine_test::CocoaTest;
using engine_test::Tracked;

namespace {

class ObjectTest : public CocoaTest {};

TEST_F(ObjectTest, FirstObjectOfTheProcessHasIdOne) {
    // Re-executes this test alone in a fresh process, where no object exists yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child's verdict travels back as its exit code: 0 when the two ids were 1 and 2,
    // otherwise 1. The empty pattern accepts whatever the child writes to stderr.
    EXPECT_EXIT(
        {
            CCObject* a = new CCObject();
            CCObject* b = new CCInteger(3);
            bool ok = a->m_uID == 1 && b->m_uID == 2;
            a->release();
            b->release();
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ObjectTest, IdsCountUpAcrossClasses) {
    CCObject* a = new CCObject();
    CCObject* b = new CCInteger(1);
    CCObject* c = new CCArray();
    // Ids are compared with a's rather than with fixed numbers, because earlier tests in the same
    // process have used up some. Steps of one across classes show a single shared counter.
    EXPECT_EQ(b->m_uID, a->m_uID + 1);
    // The array's store holds no objects, so the array is the next object made.
    EXPECT_EQ(c->m_uID, b->m_uID + 1);
    EXPECT_EQ(a->m_nLuaID, 0);
    a->release();
    b->release();
    c->release();
}

TEST_F(ObjectTest, ReferenceCountingDestroysAtZero) {
    int deaths = 0;
    Tracked* t = new Tracked(&deaths);
    // The creator's reference counts as the first, so one retain takes two releases to undo: 1, 2,
    // 1, 0.
    EXPECT_EQ(t->retainCount(), 1u);
    EXPECT_TRUE(t->isSingleReference());
    t->retain();
    EXPECT_EQ(t->retainCount(), 2u);
    EXPECT_FALSE(t->isSingleReference());
    t->release();
    EXPECT_EQ(deaths, 0);
    t->release();
    EXPECT_EQ(deaths, 1);
}

TEST_F(ObjectTest, EqualityIsIdentityAndPlainCopyIsNull) {
    CCObject* a = new CCInteger(5);
    CCObject* b = new CCInteger(5);
    CCObject* t = new CCBool(true);
    CCObject* u = new CCBool(true);
    EXPECT_TRUE(a->isEqual(a));
    // Both hold 5, yet they are two objects; the boxes do not compare their values.
    EXPECT_FALSE(a->isEqual(b));
    EXPECT_FALSE(t->isEqual(u));
    EXPECT_FALSE(a->isEqual(nullptr));
    EXPECT_EQ(a->copy(), nullptr);
    EXPECT_EQ(t->copy(), nullptr);
    // Lives on the stack, so it is left out of the release loop below; the end of the scope
    // destroys it.
    CCObject plain;
    EXPECT_EQ(plain.copy(), nullptr);
    for (CCObject* o : {a, b, t, u}) {
        o->release();
    }
}

TEST_F(ObjectTest, AutoreleaseWithoutPoolCreatesOne) {
    int deaths = 0;
    Tracked* t = new Tracked(&deaths);
    EXPECT_EQ(t->autorelease(), t);
    CCPoolManager* mgr = CCPoolManager::sharedPoolManager();
    ASSERT_NE(mgr->getCurReleasePool(), nullptr);
    EXPECT_EQ(mgr->getReleasePoolStack()->count(), 1u);
    EXPECT_EQ(mgr->getCurReleasePool()->count(), 1u);
    // The pool takes over the creator's reference instead of adding one, so the count stays 1
    // while the autorelease count records the one release still owed.
    EXPECT_EQ(t->retainCount(), 1u);
    EXPECT_EQ(t->getAutoreleaseCount(), 1u);
    mgr->pop();
    EXPECT_EQ(deaths, 1);
}

TEST_F(ObjectTest, RetainedObjectSurvivesTheDrain) {
    int deaths = 0;
    Tracked* t = new Tracked(&deaths);
    t->autorelease();
    // Counts run: 1 when made, still 1 after autorelease, 2 after this retain, and 1 again once
    // the drain has paid the pool's release.
    t->retain();
    drain();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(t->retainCount(), 1u);
    EXPECT_EQ(t->getAutoreleaseCount(), 0u);
    // A second drain does not touch it again.
    drain();
    EXPECT_EQ(deaths, 0);
    t->release();
    EXPECT_EQ(deaths, 1);
}

TEST_F(ObjectTest, AutoreleasedTwiceIsReleasedTwice) {
    int deaths = 0;
    Tracked* t = new Tracked(&deaths);
    // Gives the pool two references to take over, one for each autorelease. Without it the second
    // release of the drain would reach an object that had already ended.
    t->retain();
    t->autorelease();
    t->autorelease();
    EXPECT_EQ(t->getAutoreleaseCount(), 2u);
    EXPECT_EQ(CCPoolManager::sharedPoolManager()->getCurReleasePool()->count(), 2u);
    drain();
    EXPECT_EQ(deaths, 1);
}

// Records the autorelease count it finds when it dies.
class CountAtDeath : public CCObject {
public:
    explicit CountAtDeath(unsigned int* seen) : m_seen(seen) {}
    // The CCObject part is still whole while a derived destructor runs, so its count can be read
    // here.
    ~CountAtDeath() override { *m_seen = getAutoreleaseCount(); }

private:
    unsigned int* m_seen;
};

TEST_F(ObjectTest, ClearLowersCountsBeforeReleasing) {
    // 99 stands for "destructor not run": a count lowered too late would show as 1, a missed death
    // as 99.
    unsigned int seenFirst = 99, seenSecond = 99;
    // The first one appended dies at the last release of the clear; the second dies first.
    (new CountAtDeath(&seenFirst))->autorelease();
    (new CountAtDeath(&seenSecond))->autorelease();
    drain();
    EXPECT_EQ(seenFirst, 0u);
    EXPECT_EQ(seenSecond, 0u);
}

TEST_F(ObjectTest, PopWithOnePoolOnlyClearsIt) {
    CCPoolManager* mgr = CCPoolManager::sharedPoolManager();
    mgr->pop(); // no pool: nothing
    EXPECT_EQ(mgr->getCurReleasePool(), nullptr);
    mgr->push();
    CCAutoreleasePool* first = mgr->getCurReleasePool();
    EXPECT_EQ(first->retainCount(), 1u);
    int deaths = 0;
    (new Tracked(&deaths))->autorelease();
    mgr->pop();
    EXPECT_EQ(deaths, 1);
    // A lone pool is emptied but stays on the stack, so first is still a valid pointer here.
    EXPECT_EQ(mgr->getCurReleasePool(), first);
    EXPECT_EQ(mgr->getReleasePoolStack()->count(), 1u);
}

TEST_F(ObjectTest, PopWithTwoPoolsDestroysTheTopOne) {
    CCPoolManager* mgr = CCPoolManager::sharedPoolManager();
    mgr->push();
    CCAutoreleasePool* first = mgr->getCurReleasePool();
    int lowDeaths = 0, highDeaths = 0;
    (new Tracked(&lowDeaths))->autorelease();
    mgr->push();
    CCAutoreleasePool* second = mgr->getCurReleasePool();
    EXPECT_NE(second, first);
    (new Tracked(&highDeaths))->autorelease();
    // Each object went to the pool that was on top when autorelease was called, which is why the
    // two pools hold one each.
    EXPECT_EQ(first->count(), 1u);
    EXPECT_EQ(second->count(), 1u);
    // With a second pool below it, the top one is removed as well as emptied, so second must not
    // be used from here on.
    mgr->pop();
    EXPECT_EQ(highDeaths, 1);
    EXPECT_EQ(lowDeaths, 0);
    EXPECT_EQ(mgr->getCurReleasePool(), first);
    EXPECT_EQ(mgr->getReleasePoolStack()->count(), 1u);
    // Only first is left, so this pop falls under the one-pool rule and merely clears it.
    mgr->pop();
    EXPECT_EQ(lowDeaths, 1);
}

TEST_F(ObjectTest, PurgeReleasesEveryPoolAndANewManagerStartsEmpty) {
    CCPoolManager* mgr = CCPoolManager::sharedPoolManager();
    int deaths = 0;
    mgr->push();
    (new Tracked(&deaths))->autorelease();
    mgr->push();
    (new Tracked(&deaths))->autorelease();
    (new Tracked(&deaths))->autorelease();
    // Both pools are let go at once, one object from the lower and two from the upper. The old
    // manager pointer is not used again; the manager is asked for anew.
    CCPoolManager::purgePoolManager();
    EXPECT_EQ(deaths, 3);
    CCPoolManager* fresh = CCPoolManager::sharedPoolManager();
    EXPECT_EQ(fresh->getCurReleasePool(), nullptr);
    EXPECT_EQ(fresh->getReleasePoolStack()->count(), 0u);
}

TEST_F(ObjectTest, PoolRemoveObjectTakesEveryOccurrenceWithoutReleasing) {
    int deaths = 0;
    Tracked* t = new Tracked(&deaths);
    t->retain();
    t->retain();
    t->autorelease();
    t->autorelease();
    Tracked* other = new Tracked(&deaths);
    other->autorelease();
    CCPoolManager* mgr = CCPoolManager::sharedPoolManager();
    // Before this, t has three references (one from new, two from retain) and two entries in the
    // pool. Both entries go while the count stays 3, so three releases by hand are needed to end
    // t.
    mgr->removeObject(t);
    EXPECT_EQ(mgr->getCurReleasePool()->count(), 1u);
    EXPECT_EQ(t->retainCount(), 3u);
    // The count itself is left as it was.
    EXPECT_EQ(t->getAutoreleaseCount(), 2u);
    // Only the other object is still listed, so the single death is that one and not t.
    drain();
    EXPECT_EQ(deaths, 1);
    // Hand-balance: the pool no longer holds t's two references.
    t->release();
    t->release();
    EXPECT_EQ(deaths, 1);
    t->release();
    EXPECT_EQ(deaths, 2);
}

TEST_F(ObjectTest, DeletingAnObjectStillInThePoolTakesItOut) {
    // Misuse (a delete instead of a release) must not leave a dangling pointer in the pool.
    Tracked* t = new Tracked();
    t->retain();
    t->autorelease();
    delete t;
    // The pool held one entry before the delete and holds none after it, so the drain that follows
    // has no freed object to release.
    EXPECT_EQ(CCPoolManager::sharedPoolManager()->getCurReleasePool()->count(), 0u);
    drain();
}

TEST_F(ObjectTest, ReferenceCountsAndIdsAreSafeAcrossThreads) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    int deaths = 0;
    Tracked* shared = new Tracked(&deaths);
    // One list per worker, sized before the threads start: each thread appends to its own and the
    // outer vector does not move, so no lock is needed.
    std::vector<std::vector<unsigned int>> ids(kThreads);
    std::vector<std::thread> workers;
    for (int w = 0; w < kThreads; ++w) {
        // The index is captured by value because the loop goes on changing w while the thread
        // runs.
        workers.emplace_back([shared, &ids, w] {
            for (int i = 0; i < kRounds; ++i) {
                shared->retain();
                CCObject* o = new CCObject();
                ids[w].push_back(o->m_uID);
                o->release();
                shared->release();
            }
        });
    }
    for (auto& t : workers) {
        t.join();
    }
    // Read only after all workers have joined. Every retain was paired with a release, so a lost
    // update would show here as a count other than 1, or as an early death.
    EXPECT_EQ(shared->retainCount(), 1u);
    EXPECT_EQ(deaths, 0);
    std::vector<unsigned int> all;
    for (auto& v : ids) {
        all.insert(all.end(), v.begin(), v.end());
    }
    // Sorting puts equal ids side by side, so one pass over neighbours finds any duplicate among
    // the 4 * 20000 = 80000 ids.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "an object id was handed out twice";
    shared->release();
    EXPECT_EQ(deaths, 1);
}

TEST_F(ObjectTest, EngineVersion) {
    EXPECT_STREQ(engineVersionString(), "2.2.3");
}

} // namespace
