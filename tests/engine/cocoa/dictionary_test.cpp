/*
 * Pins down how the reference-counted dictionary treats keys, order and ownership. The first
 * stored key decides whether a dictionary holds text or integer keys, and iteration follows the
 * order in which elements were added. Ownership is checked through retain counts and through
 * Tracked values, which report their destruction into a local counter. Dictionaries from create()
 * are autoreleased and go away with the pool, which some tests empty early with drain(). Objects
 * made with new, or returned by copy(), belong to the test and need a matching release().
 */
#include <string>
#include <vector>

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"
#include "support/cocoa_test_support.h"

using namespace engine;
using engine_test::CocoaTest;
using engine_test::Tracked;

namespace {

class DictionaryTest : public CocoaTest {
protected:
    // Gathers keys by walking the elements, so comparing the result checks iteration order as well
    // as content. It suits text dictionaries only, since elements with integer keys report an
    // empty string.
    static std::vector<std::string> textKeys(CCDictionary* d) {
        std::vector<std::string> keys;
        CCDictElement* el = nullptr;
        CCDICT_FOREACH(d, el) {
            keys.push_back(el->getStrKey());
        }
        return keys;
    }
};

TEST_F(DictionaryTest, NewDictionaryHasNoKeyModeAndAnswersNull) {
    CCDictionary* d = CCDictionary::create();
    EXPECT_EQ(d->count(), 0u);
    // Lookups and removals must leave the mode undecided. The same check at the end of the test
    // proves that none of the calls in between picked one.
    EXPECT_EQ(d->getDictType(), CCDictionary::kCCDictUnknown);
    EXPECT_EQ(d->objectForKey("a"), nullptr);
    // A literal 0 selects the integer form of the lookup, so both kinds of key are tried on a
    // dictionary without a mode.
    EXPECT_EQ(d->objectForKey(0), nullptr);
    EXPECT_EQ(d->allKeys(), nullptr) << "null, not an empty array";
    EXPECT_EQ(d->allKeysForObject(d), nullptr);
    d->removeObjectForKey("a");
    d->removeObjectForKey(1);
    d->removeObjectForElement(nullptr);
    d->removeObjectsForKeys(nullptr);
    EXPECT_EQ(d->getDictType(), CCDictionary::kCCDictUnknown);
}

TEST_F(DictionaryTest, TextKeysIterateInInsertionOrder) {
    CCDictionary* d = CCDictionary::create();
    // The names are not in alphabetical order, so a sorted walk would fail. The empty string takes
    // part as an ordinary text key.
    const char* names[] = {"zeta", "alpha", "mid", "", "beta"};
    for (const char* n : names) {
        d->setObject(CCString::create(n), n);
    }
    EXPECT_EQ(d->getDictType(), CCDictionary::kCCDictStr);
    EXPECT_EQ(d->count(), 5u);
    EXPECT_EQ(textKeys(d), (std::vector<std::string>{"zeta", "alpha", "mid", "", "beta"}));
    CCArray* keys = d->allKeys();
    ASSERT_NE(keys, nullptr);
    // The key array is created with room for exactly the number of entries.
    EXPECT_EQ(keys->capacity(), 5u);
    ASSERT_EQ(keys->count(), 5u);
    EXPECT_STREQ(static_cast<CCString*>(keys->objectAtIndex(1))->getCString(), "alpha");
    EXPECT_STREQ(static_cast<CCString*>(d->objectForKey("mid"))->getCString(), "mid");
    EXPECT_EQ(d->objectForKey("missing"), nullptr);
    // A prefix of the stored key "mid" must not match.
    EXPECT_EQ(d->objectForKey("mi"), nullptr);

    // Removing a key gives up its place. Setting "alpha" again puts it last, after "beta", instead
    // of back in second position.
    d->removeObjectForKey("alpha");
    d->setObject(CCString::create("again"), "alpha");
    EXPECT_EQ(textKeys(d), (std::vector<std::string>{"zeta", "mid", "", "beta", "alpha"}));
}

TEST_F(DictionaryTest, IntegerKeysMakeAnIntegerDictionary) {
    CCDictionary* d = CCDictionary::create();
    // A negative number, the largest 32-bit int and zero are all valid keys, so none of them can
    // serve as a "no key" marker.
    d->setObject(CCString::create("minus"), -7);
    d->setObject(CCString::create("big"), 2147483647);
    d->setObject(CCString::create("zero"), 0);
    EXPECT_EQ(d->getDictType(), CCDictionary::kCCDictInt);
    EXPECT_STREQ(d->valueForKey(-7)->getCString(), "minus");
    EXPECT_STREQ(d->valueForKey(0)->getCString(), "zero");
    CCArray* keys = d->allKeys();
    ASSERT_EQ(keys->count(), 3u);
    std::vector<int> ints;
    for (unsigned int i = 0; i < keys->count(); ++i) {
        // Integer keys come back boxed as CCInteger. The checked cast makes a wrong element type
        // fail here instead of being misread.
        CCInteger* k = dynamic_cast<CCInteger*>(keys->objectAtIndex(i));
        ASSERT_NE(k, nullptr);
        ints.push_back(k->getValue());
    }
    EXPECT_EQ(ints, (std::vector<int>{-7, 2147483647, 0}));
    CCDictElement* el = nullptr;
    CCDICT_FOREACH(d, el) {
        // The text key of an integer element is empty, not null.
        EXPECT_STREQ(el->getStrKey(), "");
    }

    // Keys of the other kind are ignored.
    d->setObject(CCString::create("text"), "k");
    EXPECT_EQ(d->count(), 3u);
    EXPECT_EQ(d->objectForKey("k"), nullptr);
    d->removeObjectForKey(-7);
    EXPECT_EQ(d->objectForKey(-7), nullptr);
    EXPECT_EQ(d->count(), 2u);
}

TEST_F(DictionaryTest, SettingTheSameObjectChangesNothing) {
    int deaths = 0;
    Tracked* t = new Tracked(&deaths);
    CCDictionary* d = CCDictionary::create();
    d->setObject(t, "k");
    // One reference belongs to the test and one to the dictionary.
    EXPECT_EQ(t->retainCount(), 2u);
    d->setObject(t, "k");
    EXPECT_EQ(t->retainCount(), 2u);
    EXPECT_EQ(d->count(), 1u);
    // The dictionary is now the only owner, so destroying it in drain() must destroy the value,
    // exactly once.
    t->release();
    drain();
    EXPECT_EQ(deaths, 1);
}

TEST_F(DictionaryTest, ReplacementReleasesOldOnceAndRetainsNewOnce) {
    int deaths = 0;
    Tracked* oldV = new Tracked(&deaths, 1);
    Tracked* newV = new Tracked(&deaths, 2);
    // Made with new so that the test decides when the dictionary dies and can look at the counts
    // afterwards.
    CCDictionary* d = new CCDictionary();
    d->setObject(oldV, "k");
    d->setObject(CCString::create("other"), "after");
    d->setObject(newV, "k");
    // The old value is back to the test's own reference, while the new one has that plus the
    // dictionary's.
    EXPECT_EQ(oldV->retainCount(), 1u);
    EXPECT_EQ(newV->retainCount(), 2u);
    EXPECT_EQ(d->objectForKey("k"), newV);
    EXPECT_EQ(d->count(), 2u);
    // The replacement is a new element, appended after the others.
    EXPECT_EQ(textKeys(d), (std::vector<std::string>{"after", "k"}));
    d->release();
    EXPECT_EQ(newV->retainCount(), 1u);
    oldV->release();
    newV->release();
    EXPECT_EQ(deaths, 2);
}

// A value that owns its successor: replacing it must keep it alive until the new one is stored.
class Owner : public CCObject {
public:
    // Takes its own reference, so the held object survives when its creator lets go.
    explicit Owner(CCObject* held) : m_held(held) { m_held->retain(); }
    ~Owner() override { m_held->release(); }

private:
    CCObject* m_held;
};

TEST_F(DictionaryTest, ReplacingAValueByWhatItOwnsIsSafe) {
    int deaths = 0;
    Tracked* inner = new Tracked(&deaths);
    Owner* outer = new Owner(inner);
    inner->release(); // only outer holds it now
    CCDictionary* d = CCDictionary::create();
    d->setObject(outer, "k");
    outer->release(); // only the dictionary holds outer
    // Replacing outer destroys it, and its destructor releases inner. The dictionary therefore has
    // to retain inner first: its count goes 1, 2, then back to 1. In the opposite order it would
    // reach 0 before being stored.
    d->setObject(inner, "k");
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(d->objectForKey("k"), inner);
    EXPECT_EQ(inner->retainCount(), 1u);
    drain();
    EXPECT_EQ(deaths, 1);
}

// Callers may chain getCString() onto the result without a null check, whether the key is missing,
// the value is no string, or the dictionary has no mode yet.
TEST_F(DictionaryTest, ValueForKeyIsNeverNull) {
    CCDictionary* d = CCDictionary::create();
    d->setObject(CCInteger::create(3), "n");
    d->setObject(CCString::create("text"), "s");
    const CCString* missing = d->valueForKey("nope");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->length(), 0u);
    EXPECT_EQ(d->valueForKey("n")->length(), 0u) << "other types read as the empty string";
    EXPECT_STREQ(d->valueForKey("s")->getCString(), "text");
    CCDictionary* fresh = CCDictionary::create();
    EXPECT_NE(fresh->valueForKey(4), nullptr);
}

TEST_F(DictionaryTest, KeysOfExactly256CharactersWork) {
    std::string key(256, 'k');
    CCDictionary* d = CCDictionary::create();
    CCString* v = CCString::create("v");
    d->setObject(v, key);
    EXPECT_EQ(d->objectForKey(key), v);
    // A key one character shorter must miss, which shows that the length counts in the comparison.
    EXPECT_EQ(d->objectForKey(std::string(255, 'k')), nullptr);
    EXPECT_EQ(textKeys(d)[0], key);
    d->removeObjectForKey(key);
    EXPECT_EQ(d->count(), 0u);
}

TEST_F(DictionaryTest, LongKeysAreStoredAndComparedWhole) {
    // Two keys that share their last 256 characters must stay distinct and findable.
    std::string tail(256, 't');
    // The keys are 262 and 263 characters long and differ only at the front, so a comparison
    // limited to the last 256 would merge them.
    std::string k1 = "first-" + tail;
    std::string k2 = "second-" + tail;
    std::string huge(100000, 'h');
    int deaths = 0;
    Tracked* a = new Tracked(&deaths, 1);
    Tracked* b = new Tracked(&deaths, 2);
    Tracked* c = new Tracked(&deaths, 3);
    CCDictionary* d = CCDictionary::create();
    d->setObject(a, k1);
    d->setObject(b, k2);
    d->setObject(c, huge);
    EXPECT_EQ(d->count(), 3u);
    EXPECT_EQ(d->objectForKey(k1), a);
    EXPECT_EQ(d->objectForKey(k2), b);
    EXPECT_EQ(d->objectForKey(huge), c);
    EXPECT_EQ(d->objectForKey(tail), nullptr);
    EXPECT_EQ(textKeys(d), (std::vector<std::string>{k1, k2, huge}));

    // A second set under the same long key replaces instead of duplicating.
    d->setObject(b, k1);
    EXPECT_EQ(d->count(), 3u);
    // Only the test's reference to a is left. From here b is stored under two keys.
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(d->objectForKey(k1), b);

    d->removeObjectForKey(huge);
    EXPECT_EQ(d->objectForKey(huge), nullptr);
    EXPECT_EQ(c->retainCount(), 1u);
    EXPECT_EQ(d->count(), 2u);

    CCArray* keys = d->allKeysForObject(b);
    ASSERT_EQ(keys->count(), 2u);
    // Setting k1 again moved it behind huge, and huge is gone since, so k2 now comes first.
    EXPECT_EQ(static_cast<CCString*>(keys->objectAtIndex(0))->m_sString, k2);
    EXPECT_EQ(static_cast<CCString*>(keys->objectAtIndex(1))->m_sString, k1);
    a->release();
    b->release();
    c->release();
}

TEST_F(DictionaryTest, RemovalForms) {
    int deaths = 0;
    CCDictionary* d = CCDictionary::create();
    for (const char* k : {"a", "b", "c", "d"}) {
        Tracked* t = new Tracked(&deaths);
        d->setObject(t, k);
        // Leaves the dictionary as sole owner, so a removal shows up at once in deaths.
        t->release();
    }
    // Mixes two present keys with an absent one and a boxed integer, which matches no text key.
    // Only "a" and "c" may go; the final nullptr ends the argument list.
    CCArray* keys = CCArray::createWithObjects(CCString::create("a"), CCString::create("zz"),
                                               CCInteger::create(1), CCString::create("c"), nullptr);
    d->removeObjectsForKeys(keys);
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(textKeys(d), (std::vector<std::string>{"b", "d"}));
    d->removeObjectForKey("absent");
    EXPECT_EQ(d->count(), 2u);

    // Removing the current element during a walk is allowed.
    CCDictElement* el = nullptr;
    CCDICT_FOREACH(d, el) {
        d->removeObjectForElement(el);
    }
    EXPECT_EQ(d->count(), 0u);
    EXPECT_EQ(deaths, 4);

    Tracked* t = new Tracked(&deaths);
    d->setObject(t, "x");
    t->release();
    d->removeAllObjects();
    EXPECT_EQ(deaths, 5);
    EXPECT_EQ(d->count(), 0u);
    // An emptied dictionary answers null here, just like a new one.
    EXPECT_EQ(d->allKeys(), nullptr);
}

TEST_F(DictionaryTest, AllKeysForObjectMatchesIdentity) {
    CCString* v = CCString::create("v");
    // Same text but a different object, so a match by content would wrongly report "two" as well.
    CCString* same = CCString::create("v");
    CCDictionary* d = CCDictionary::create();
    d->setObject(v, "one");
    d->setObject(same, "two");
    d->setObject(v, "three");
    CCArray* keys = d->allKeysForObject(v);
    ASSERT_EQ(keys->count(), 2u);
    EXPECT_STREQ(static_cast<CCString*>(keys->objectAtIndex(0))->getCString(), "one");
    EXPECT_STREQ(static_cast<CCString*>(keys->objectAtIndex(1))->getCString(), "three");
    CCArray* none = d->allKeysForObject(CCString::create("x"));
    // No match gives an empty array, whereas a dictionary that never held a key gives null.
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->count(), 0u);
}

TEST_F(DictionaryTest, CopyIsDeep) {
    CCDictionary* src = CCDictionary::create();
    CCString* s = CCString::create("text");
    CCInteger* n = CCInteger::create(4);
    CCDictionary* inner = CCDictionary::create();
    inner->setObject(CCString::create("deep"), 9);
    src->setObject(s, "s");
    src->setObject(n, "n");
    src->setObject(inner, "inner");

    CCDictionary* copy = static_cast<CCDictionary*>(src->copy());
    // copy() hands over an owned reference outside the autorelease pool, hence the release()
    // further down.
    EXPECT_EQ(copy->retainCount(), 1u);
    EXPECT_EQ(copy->getAutoreleaseCount(), 0u);
    EXPECT_EQ(textKeys(copy), (std::vector<std::string>{"s", "n", "inner"}));
    CCString* sCopy = static_cast<CCString*>(copy->objectForKey("s"));
    EXPECT_NE(sCopy, s);
    EXPECT_TRUE(sCopy->isEqual(s));
    // The copied string is held by the new dictionary alone; an extra count here would be a leak.
    EXPECT_EQ(sCopy->retainCount(), 1u);
    EXPECT_EQ(copy->objectForKey("n"), n) << "boxed numbers cannot be copied and are shared";
    CCDictionary* innerCopy = static_cast<CCDictionary*>(copy->objectForKey("inner"));
    EXPECT_NE(innerCopy, inner);
    // Nested dictionaries are copied in turn and keep their key mode.
    EXPECT_EQ(innerCopy->getDictType(), CCDictionary::kCCDictInt);
    EXPECT_STREQ(innerCopy->valueForKey(9)->getCString(), "deep");
    copy->release();

    CCDictionary* empty = static_cast<CCDictionary*>(CCDictionary::create()->copy());
    EXPECT_EQ(empty->count(), 0u);
    EXPECT_EQ(empty->getDictType(), CCDictionary::kCCDictUnknown);
    empty->release();

    CCDictionary* viaFactory = CCDictionary::createWithDictionary(src);
    EXPECT_EQ(viaFactory->count(), 3u);
    // Unlike copy(), the factory returns an autoreleased object, so the test must not release it.
    EXPECT_EQ(viaFactory->getAutoreleaseCount(), 1u);
}

TEST_F(DictionaryTest, NullValuesAreIgnored) {
    CCDictionary* d = CCDictionary::create();
    d->setObject(nullptr, "k");
    d->setObject(nullptr, 3);
    EXPECT_EQ(d->count(), 0u);
}

} // namespace
