/*
 * Checks the plain stores ccArray and ccCArray and the CCArray class, mostly through element
 * order, capacities and reference counts. ccArray and CCArray retain what they hold, while
 * ccCArray keeps bare pointers. The fixture owns one reference to each object from make(), so a
 * count of 1 means that no array holds the object any more, and each further reference stands for
 * a place in an array. The objects report their destruction to the fixture's counter, and a 0 at
 * the end of a test shows that no array released one too often.
 */
#include <climits>
#include <cstdlib>
#include <vector>

#include "cocoa/CCArray.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"
#include "support/cocoa_test_support.h"
#include "support/ccCArray.h"

using namespace engine;
using engine_test::CocoaTest;
using engine_test::Tracked;

namespace {

class ArrayTest : public CocoaTest {
protected:
    // n fresh objects, each held only by this fixture until TearDown.
    std::vector<Tracked*> make(int n) {
        // Object i reports i from value(), so values() can show an array's order as plain numbers.
        std::vector<Tracked*> v;
        for (int i = 0; i < n; ++i) {
            v.push_back(new Tracked(&deaths, i));
            owned.push_back(v.back());
        }
        return v;
    }
    void TearDown() override {
        // The objects were given the address of deaths, so they are released here, while the
        // fixture's members still exist.
        for (Tracked* t : owned) {
            t->release();
        }
        CocoaTest::TearDown();
    }
    static std::vector<int> values(CCArray* a) {
        std::vector<int> v;
        for (unsigned int i = 0; i < a->count(); ++i) {
            v.push_back(static_cast<Tracked*>(a->objectAtIndex(i))->value());
        }
        return v;
    }

    int deaths = 0;
    std::vector<Tracked*> owned;
};

TEST_F(ArrayTest, StoreCapacityStartsAtOneAndDoubles) {
    ccArray* arr = ccArrayNew(0);
    // A capacity of 0 is raised to 1; doubling 0 would never grow.
    EXPECT_EQ(arr->max, 1u);
    ccArrayFree(arr);
    // ccArrayFree sets the caller's pointer to null, so the second call below receives null.
    EXPECT_EQ(arr, nullptr);
    ccArrayFree(arr); // null does nothing

    arr = ccArrayNew(4);
    auto objs = make(5);
    for (int i = 0; i < 4; ++i) {
        ccArrayAppendObjectWithResize(arr, objs[i]);
    }
    EXPECT_EQ(arr->max, 4u);
    ccArrayAppendObjectWithResize(arr, objs[4]);
    EXPECT_EQ(arr->max, 8u);
    EXPECT_EQ(arr->num, 5u);
    EXPECT_EQ(arr->arr[5], nullptr) << "fresh slots are zero-filled";
    EXPECT_EQ(objs[0]->retainCount(), 2u);

    // 5 stored plus 12 more need 17 slots, so 8 doubles to 16 and then to 32.
    ccArrayEnsureExtraCapacity(arr, 12);
    EXPECT_EQ(arr->max, 32u);
    ccArrayShrink(arr);
    EXPECT_EQ(arr->max, 5u);
    ccArrayFree(arr);
    EXPECT_EQ(objs[0]->retainCount(), 1u);
    EXPECT_EQ(deaths, 0);
}

TEST_F(ArrayTest, StoreRemovalReleasesLastToFirstAfterDroppingTheCount) {
    // Each element checks, as it dies, that the store no longer counts it.
    struct Probe : CCObject {
        ccArray* store = nullptr;
        unsigned int slot = 0;
        std::vector<unsigned int>* order = nullptr;
        ~Probe() override {
            // Passes only if the count was lowered before the release: when slot 2 dies, num must
            // already be 2 or less.
            EXPECT_LE(store->num, slot);
            order->push_back(slot);
        }
    };
    ccArray* arr = ccArrayNew(2);
    std::vector<unsigned int> order;
    for (unsigned int i = 0; i < 3; ++i) {
        Probe* p = new Probe();
        p->store = arr;
        p->slot = i;
        p->order = &order;
        ccArrayAppendObjectWithResize(arr, p);
        // Leaves the store as the sole owner, so removing the element runs the destructor at once.
        p->release();
    }
    ccArrayRemoveAllObjects(arr);
    EXPECT_EQ(order, (std::vector<unsigned int>{2, 1, 0}));
    ccArrayFree(arr);
}

TEST_F(ArrayTest, StoreSearchInsertSwapAndRemove) {
    auto o = make(5);
    ccArray* arr = ccArrayNew(1);
    for (int i = 0; i < 3; ++i) {
        ccArrayAppendObjectWithResize(arr, o[i]);
    }
    EXPECT_EQ(ccArrayGetIndexOfObject(arr, o[1]), 1u);
    // The largest 32-bit unsigned value marks an object that was not found.
    EXPECT_EQ(ccArrayGetIndexOfObject(arr, o[4]), 4294967295u);
    EXPECT_FALSE(ccArrayContainsObject(arr, o[4]));

    ccArrayInsertObjectAtIndex(arr, o[3], 1); // 0 3 1 2
    ccArrayInsertObjectAtIndex(arr, o[4], 4); // 0 3 1 2 4
    EXPECT_EQ(arr->arr[1], o[3]);
    EXPECT_EQ(arr->arr[4], o[4]);
    ccArraySwapObjectsAtIndexes(arr, 0, 4); // 4 3 1 2 0
    EXPECT_EQ(arr->arr[0], o[4]);

    ccArrayRemoveObjectAtIndex(arr, 1, false); // 4 1 2 0, o3 not released
    EXPECT_EQ(o[3]->retainCount(), 2u);
    o[3]->release();                        // balance by hand
    // Fast removal puts the last element into the gap instead of shifting the rest, hence 0 comes
    // first.
    ccArrayFastRemoveObjectAtIndex(arr, 0); // 0 1 2
    EXPECT_EQ(arr->arr[0], o[0]);
    EXPECT_EQ(o[4]->retainCount(), 1u);

    // Absent objects: nothing changes, nothing released.
    ccArrayRemoveObject(arr, o[4], true);
    ccArrayFastRemoveObject(arr, o[4]);
    EXPECT_EQ(arr->num, 3u);
    EXPECT_EQ(o[4]->retainCount(), 1u);

    ccArray* minus = ccArrayNew(2);
    ccArrayAppendObjectWithResize(minus, o[2]);
    ccArrayAppendObjectWithResize(minus, o[4]);
    // o4 is in minus but not in arr and is passed over; o2 leaves arr and goes from 3 references
    // to 2.
    ccArrayRemoveArray(arr, minus);
    EXPECT_EQ(arr->num, 2u);
    EXPECT_EQ(o[2]->retainCount(), 2u); // still in minus
    ccArrayFree(minus);
    ccArrayFree(arr);
    EXPECT_EQ(deaths, 0);
}

TEST_F(ArrayTest, RawStoreKeepsOneFreeSlot) {
    ccCArray* c = ccCArrayNew(2);
    int a = 1, b = 2, d = 3;
    ccCArrayAppendValue(c, &a);
    EXPECT_EQ(c->max, 2u);
    // a and b fill both slots, so the store grows at once instead of at the next append. That
    // keeps num below max when the call returns.
    ccCArrayAppendValue(c, &b);
    EXPECT_EQ(c->max, 4u) << "doubles right after storing the second value";
    ccCArrayInsertValueAtIndex(c, &d, 0); // d a b
    EXPECT_EQ(c->max, 4u);
    ccCArrayInsertValueAtIndex(c, &d, 3); // count+1 == capacity: doubles first
    EXPECT_EQ(c->max, 8u);
    EXPECT_EQ(c->num, 4u);
    EXPECT_EQ(c->arr[0], &d);
    EXPECT_TRUE(ccCArrayContainsValue(c, &b));
    // &d is stored twice; just the first one is removed.
    ccCArrayRemoveValue(c, &d); // a b d
    EXPECT_EQ(c->arr[0], &a);
    EXPECT_EQ(c->arr[2], &d);
    ccCArrayRemoveValueAtIndex(c, 0); // b d
    EXPECT_EQ(c->arr[0], &b);
    ccCArrayRemoveValue(c, &a); // absent
    EXPECT_EQ(c->num, 2u);
    ccCArrayRemoveAllValues(c);
    EXPECT_EQ(c->num, 0u);
    EXPECT_FALSE(ccCArrayContainsValue(c, &b));
    ccCArrayFree(c);
    ccCArrayFree(nullptr);

    ccCArray* one = ccCArrayNew(0);
    EXPECT_EQ(one->max, 1u);
    // With capacity 1 the first insert already meets count + 1 == capacity, so the store grows
    // before storing.
    ccCArrayInsertValueAtIndex(one, &a, 0);
    EXPECT_LT(one->num, one->max);
    ccCArrayFree(one);
}

TEST_F(ArrayTest, FactoriesAndCapacity) {
    CCArray* empty = CCArray::createWithCapacity(0);
    EXPECT_EQ(empty->capacity(), 1u);
    EXPECT_EQ(empty->count(), 0u);
    EXPECT_EQ(empty->lastObject(), nullptr);
    EXPECT_EQ(empty->randomObject(), nullptr);
    // The one reference belongs to the autorelease pool, so the test does not release the arrays
    // it gets from the factories.
    EXPECT_EQ(empty->retainCount(), 1u);
    EXPECT_EQ(empty->getAutoreleaseCount(), 1u);
    EXPECT_EQ(CCArray::create()->capacity(), 1u);

    auto o = make(3);
    // A null first argument gives no array at all, whereas a later null ends the list: o[0] after
    // it is not added to upToNull.
    EXPECT_EQ(CCArray::createWithObjects(nullptr, o[0], nullptr), nullptr);
    CCArray* three = CCArray::createWithObjects(o[0], o[1], o[2], nullptr);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(values(three), (std::vector<int>{0, 1, 2}));
    CCArray* upToNull = CCArray::create(o[2], o[1], nullptr, o[0], nullptr);
    EXPECT_EQ(values(upToNull), (std::vector<int>{2, 1}));
    CCArray* single = CCArray::createWithObject(o[1]);
    EXPECT_EQ(single->count(), 1u);
    EXPECT_EQ(single->capacity(), 1u);
    // One reference from the fixture and one from each of three, upToNull and single. Draining the
    // pool destroys the arrays and leaves the first.
    EXPECT_EQ(o[1]->retainCount(), 4u);
    drain();
    EXPECT_EQ(o[1]->retainCount(), 1u);
    EXPECT_EQ(deaths, 0);
}

TEST_F(ArrayTest, AddInsertRemoveKeepOrder) {
    auto o = make(6);
    CCArray* a = CCArray::create();
    for (int i = 0; i < 4; ++i) {
        a->addObject(o[i]);
    }
    EXPECT_EQ(a->capacity(), 4u);
    // Starting from 1, four adds led to a capacity of 4. The array is full, so this insert doubles
    // it to 8.
    a->insertObject(o[4], 0);
    EXPECT_EQ(a->capacity(), 8u);
    // An index equal to count is allowed and appends.
    a->insertObject(o[5], a->count());
    EXPECT_EQ(values(a), (std::vector<int>{4, 0, 1, 2, 3, 5}));
    EXPECT_EQ(a->indexOfObject(o[2]), 3u);
    EXPECT_EQ(CCArray::create()->indexOfObject(o[2]), UINT_MAX);
    EXPECT_EQ(a->lastObject(), o[5]);
    EXPECT_TRUE(a->containsObject(o[0]));

    a->removeObjectAtIndex(0);
    a->removeObject(o[2]);
    a->removeLastObject();
    EXPECT_EQ(values(a), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(o[4]->retainCount(), 1u);
    EXPECT_EQ(o[5]->retainCount(), 1u);

    // With false the array gives the object up without releasing it, so the caller takes over that
    // reference and has to release it.
    a->removeObject(o[1], false);
    EXPECT_EQ(o[1]->retainCount(), 2u);
    o[1]->release();
    a->removeLastObject(false);
    EXPECT_EQ(o[3]->retainCount(), 2u);
    o[3]->release();

    a->removeObject(o[4]); // absent: nothing released
    EXPECT_EQ(o[4]->retainCount(), 1u);
    a->removeAllObjects();
    a->removeLastObject(); // empty: unchanged
    EXPECT_EQ(a->count(), 0u);
    EXPECT_EQ(deaths, 0);
}

TEST_F(ArrayTest, FastRemovalMovesTheLastElementIntoTheHole) {
    auto o = make(4);
    CCArray* a = CCArray::createWithObjects(o[0], o[1], o[2], o[3], nullptr);
    a->fastRemoveObjectAtIndex(0);
    EXPECT_EQ(values(a), (std::vector<int>{3, 1, 2}));
    a->fastRemoveObject(o[1]);
    EXPECT_EQ(values(a), (std::vector<int>{3, 2}));
    a->fastRemoveObject(o[1]);
    EXPECT_EQ(a->count(), 2u);
    EXPECT_EQ(o[0]->retainCount(), 1u);
    EXPECT_EQ(o[1]->retainCount(), 1u);
}

TEST_F(ArrayTest, ArraysOfArraysAddAndRemoveTogether) {
    auto o = make(4);
    CCArray* a = CCArray::createWithObjects(o[0], o[1], nullptr);
    CCArray* b = CCArray::createWithObjects(o[2], o[3], o[1], nullptr);
    a->addObjectsFromArray(b);
    EXPECT_EQ(values(a), (std::vector<int>{0, 1, 2, 3, 1}));
    a->addObjectsFromArray(a); // appending to itself doubles once
    EXPECT_EQ(a->count(), 10u);
    // From 0 1 2 3 1 0 1 2 3 1 the first 2, the first 3 and the first 1 go, in the order of b.
    a->removeObjectsInArray(b); // one occurrence each
    EXPECT_EQ(values(a), (std::vector<int>{0, 1, 0, 1, 2, 3, 1}));
    a->addObjectsFromArray(nullptr);
    a->removeObjectsInArray(nullptr);
    EXPECT_EQ(a->count(), 7u);
}

TEST_F(ArrayTest, ExchangeReverseAndShrink) {
    auto o = make(6);
    CCArray* a = CCArray::createWithObjects(o[0], o[1], o[2], o[3], o[4], nullptr);
    // With five elements the middle one, 2, stays put.
    a->reverseObjects();
    EXPECT_EQ(values(a), (std::vector<int>{4, 3, 2, 1, 0}));
    a->exchangeObject(o[4], o[0]);
    EXPECT_EQ(values(a), (std::vector<int>{0, 3, 2, 1, 4}));
    a->exchangeObject(o[4], o[5]); // one absent: nothing
    a->exchangeObjectAtIndex(1, 3);
    EXPECT_EQ(values(a), (std::vector<int>{0, 1, 2, 3, 4}));

    CCArray* two = CCArray::createWithObjects(o[0], o[1], nullptr);
    two->reverseObjects();
    EXPECT_EQ(values(two), (std::vector<int>{1, 0}));
    CCArray* one = CCArray::createWithObject(o[0]);
    one->reverseObjects();
    EXPECT_EQ(values(one), (std::vector<int>{0}));

    EXPECT_EQ(a->capacity(), 8u);
    a->reduceMemoryFootprint();
    // Capacity drops from 8 to the count of 5, but for an empty array it stops at 1.
    EXPECT_EQ(a->capacity(), 5u);
    a->removeAllObjects();
    a->reduceMemoryFootprint();
    EXPECT_EQ(a->capacity(), 1u);
}

TEST_F(ArrayTest, ReplaceAlwaysReleasesTheReplacedElement) {
    auto o = make(3);
    CCArray* a = CCArray::createWithObjects(o[0], o[1], nullptr);
    // The flag does not stop the old element's release or the new one's retain: o0 falls to 1 and
    // o2 rises to 2.
    a->replaceObjectAtIndex(0, o[2], false);
    EXPECT_EQ(values(a), (std::vector<int>{2, 1}));
    EXPECT_EQ(o[0]->retainCount(), 1u);
    EXPECT_EQ(o[2]->retainCount(), 2u);
    // A null replacement is stored as a null element.
    a->replaceObjectAtIndex(1, nullptr);
    EXPECT_EQ(a->count(), 2u);
    EXPECT_EQ(a->objectAtIndex(1), nullptr);
    EXPECT_EQ(o[1]->retainCount(), 1u);
}

TEST_F(ArrayTest, RandomObjectStaysInRange) {
    auto o = make(3);
    CCArray* one = CCArray::createWithObject(o[0]);
    CCArray* three = CCArray::createWithObjects(o[0], o[1], o[2], nullptr);
    // The fixed seed makes draws from rand() repeatable, and 300 of them leave almost no chance of
    // missing one of three objects.
    std::srand(7);
    bool seen[3] = {false, false, false};
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(one->randomObject(), o[0]);
        CCObject* r = three->randomObject();
        ASSERT_TRUE(three->containsObject(r));
        seen[static_cast<Tracked*>(r)->value()] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

TEST_F(ArrayTest, IsEqualToArrayIsOneSided) {
    CCString* a1 = CCString::create("a");
    CCString* a2 = CCString::create("a");
    CCString* b = CCString::create("b");
    CCArray* shortOne = CCArray::createWithObjects(a1, nullptr);
    CCArray* longOne = CCArray::createWithObjects(a2, b, nullptr);
    EXPECT_TRUE(shortOne->isEqualToArray(longOne)) << "element-wise isEqual, extra elements ignored";
    EXPECT_FALSE(longOne->isEqualToArray(shortOne));
    CCArray* other = CCArray::createWithObjects(b, nullptr);
    EXPECT_FALSE(shortOne->isEqualToArray(other));
    // An empty receiver has nothing to compare, so it equals even an array with elements.
    EXPECT_TRUE(CCArray::create()->isEqualToArray(other));
    // Boxed numbers compare by identity.
    CCArray* n1 = CCArray::createWithObject(CCInteger::create(5));
    CCArray* n2 = CCArray::createWithObject(CCInteger::create(5));
    EXPECT_FALSE(n1->isEqualToArray(n2));
    EXPECT_TRUE(n1->isEqualToArray(n1));
}

TEST_F(ArrayTest, CopyIsDeepForCopyableElements) {
    CCString* s = CCString::create("ab");
    CCInteger* n = CCInteger::create(9);
    CCArray* src = CCArray::createWithObjects(s, n, nullptr);
    CCArray* copy = static_cast<CCArray*>(src->copy());
    ASSERT_NE(copy, nullptr);
    // copy() hands its reference to the caller, unlike the factories, so the result has to be
    // released by hand.
    EXPECT_EQ(copy->retainCount(), 1u);
    EXPECT_EQ(copy->getAutoreleaseCount(), 0u);
    EXPECT_EQ(copy->capacity(), 2u);
    CCString* sCopy = static_cast<CCString*>(copy->objectAtIndex(0));
    EXPECT_NE(sCopy, s);
    EXPECT_TRUE(sCopy->isEqual(s));
    EXPECT_EQ(sCopy->retainCount(), 1u) << "the copy array holds the only reference";
    // A boxed number cannot be copied; it is shared.
    EXPECT_EQ(copy->objectAtIndex(1), n);
    copy->release();

    CCArray* viaFactory = CCArray::createWithArray(src);
    EXPECT_EQ(viaFactory->count(), 2u);
    EXPECT_EQ(viaFactory->getAutoreleaseCount(), 1u);
    CCArray* emptyCopy = static_cast<CCArray*>(CCArray::create()->copy());
    EXPECT_EQ(emptyCopy->capacity(), 1u);
    emptyCopy->release();
}

TEST_F(ArrayTest, ReinitFreesTheOldStore) {
    auto o = make(2);
    CCArray* a = CCArray::createWithObjects(o[0], o[1], nullptr);
    // Initialising again drops the old store, and with it the references to o0 and o1.
    a->initWithCapacity(0);
    EXPECT_EQ(a->count(), 0u);
    EXPECT_EQ(a->capacity(), 1u);
    EXPECT_EQ(o[0]->retainCount(), 1u);
    a->addObject(o[0]);
    a->init();
    EXPECT_EQ(o[0]->retainCount(), 1u);
}

TEST_F(ArrayTest, ForeachMacrosWalkBothWays) {
    auto o = make(3);
    CCArray* a = CCArray::createWithObjects(o[0], o[1], o[2], nullptr);
    std::vector<int> forward, backward;
    Tracked* t = nullptr;
    CCARRAY_FOREACH(a, t) {
        forward.push_back(t->value());
    }
    CCObject* obj = nullptr;
    // Walking from the end allows removal in the body: taking out the last element moves none that
    // are still to come.
    CCARRAY_FOREACH_REVERSE(a, obj) {
        backward.push_back(static_cast<Tracked*>(obj)->value());
        a->removeObject(obj);
    }
    EXPECT_EQ(forward, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(backward, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(a->count(), 0u);
    CCArray* none = nullptr;
    // Neither a null array nor an empty one may enter the loop body.
    CCARRAY_FOREACH(none, obj) {
        ADD_FAILURE();
    }
    CCARRAY_FOREACH(a, obj) {
        ADD_FAILURE();
    }
}

} // namespace
