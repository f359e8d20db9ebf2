/*
 * Checks that a set holds each member once, with one reference of its own, and gives that
 * reference back when the member is removed or the set is emptied or destroyed. Retain counts show
 * who holds an object, and the death counter shows when the last holder let go.
 */
#include <algorithm>
#include <vector>

#include "cocoa/CCSet.h"
#include "support/cocoa_test_support.h"

using namespace engine;
using engine_test::CocoaTest;
using engine_test::Tracked;

namespace {

class SetTest : public CocoaTest {};

TEST_F(SetTest, MembersAreUniqueAndRetainedOnce) {
    int deaths = 0;
    Tracked* t = new Tracked(&deaths);
    CCSet* s = CCSet::create();
    EXPECT_EQ(s->anyObject(), nullptr);
    s->addObject(t);
    s->addObject(t);
    EXPECT_EQ(s->count(), 1);
    // One reference is the creator's and one the set's; the second add took none.
    EXPECT_EQ(t->retainCount(), 2u);
    EXPECT_TRUE(s->containsObject(t));
    s->removeObject(t);
    EXPECT_EQ(t->retainCount(), 1u);
    EXPECT_FALSE(s->containsObject(t));
    s->removeObject(t); // not a member: not released
    EXPECT_EQ(t->retainCount(), 1u);
    // Null is ignored rather than stored, so the count stays 0.
    s->addObject(nullptr);
    EXPECT_EQ(s->count(), 0);
    t->release();
    EXPECT_EQ(deaths, 1);
}

TEST_F(SetTest, IterationGoesByIncreasingAddress) {
    int deaths = 0;
    std::vector<Tracked*> objs;
    for (int i = 0; i < 3; ++i) {
        objs.push_back(new Tracked(&deaths, i));
    }
    CCSet* s = CCSet::create();
    // Added in reverse, so plain insertion order is unlikely to pass for address order.
    for (int i = 2; i >= 0; --i) {
        s->addObject(objs[static_cast<size_t>(i)]);
    }
    std::vector<CCObject*> seen(s->begin(), s->end());
    std::vector<CCObject*> expected(objs.begin(), objs.end());
    // The allocator may hand out addresses in any order, so the expected order is sorted and not
    // taken from creation.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(s->anyObject(), expected.front());
    for (Tracked* t : objs) {
        t->release();
    }
    // The set still holds all three; they end when the drain destroys the autoreleased set.
    EXPECT_EQ(deaths, 0);
    drain();
    EXPECT_EQ(deaths, 3);
}

TEST_F(SetTest, CopiesShareMembersWithOwnReferences) {
    int deaths = 0;
    Tracked* a = new Tracked(&deaths);
    Tracked* b = new Tracked(&deaths);
    CCSet* s = new CCSet();
    s->addObject(a);
    s->addObject(b);
    CCSet* c = s->copy();
    CCSet* m = s->mutableCopy();
    EXPECT_EQ(c->retainCount(), 1u);
    EXPECT_EQ(c->getAutoreleaseCount(), 0u);
    EXPECT_EQ(c->count(), 2);
    EXPECT_TRUE(m->containsObject(b));
    // The creator, s, c and m hold one reference each; the copy constructor below adds a fifth.
    EXPECT_EQ(a->retainCount(), 4u);
    CCSet onStack(*s);
    EXPECT_EQ(a->retainCount(), 5u);
    s->removeAllObjects();
    EXPECT_EQ(s->count(), 0);
    EXPECT_EQ(a->retainCount(), 4u);
    s->release();
    c->release();
    m->release();
    // Emptied by hand because its destructor runs only at the end of the scope, after the deaths
    // are checked.
    onStack.removeAllObjects();
    a->release();
    b->release();
    EXPECT_EQ(deaths, 2);
}

} // namespace
