/*
 * Checks the string class and the boxed number and bool types: conversion of text to values,
 * formatting, building from bytes and files, comparison and copying. Most cases are edges, such as
 * text with trailing letters, values outside 32 bits, embedded zero bytes and missing input.
 * Objects from the create functions are autoreleased, so the tests don't release them; a copy
 * belongs to its caller and is released by hand.
 */
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "cocoa/CCBool.h"
#include "cocoa/CCDouble.h"
#include "cocoa/CCFloat.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"
#include "support/cocoa_test_support.h"

using namespace engine;
using engine_test::CocoaTest;

namespace {

class StringTest : public CocoaTest {};

// Each row gives the int, unsigned and double reading of one text. The integer readings stop at
// the first character that isn't a digit, so "1e3" is 1 while the double reading takes the
// exponent and gives 1000. Negative values wrap when read as unsigned: "-3.25" becomes -3, then
// 4294967296 - 3 = 4294967293. In the other direction "2147483651" read as int is 2147483651 -
// 4294967296 = -2147483645.
TEST_F(StringTest, NumericConversions) {
    struct Case {
        const char* text;
        int i;
        unsigned int u;
        double d;
    } cases[] = {
        {"", 0, 0u, 0.0},
        {"  42", 42, 42u, 42.0},
        {"42abc", 42, 42u, 42.0},
        {"abc", 0, 0u, 0.0},
        {"-1", -1, 4294967295u, -1.0},
        {"+7", 7, 7u, 7.0},
        {"1e3", 1, 1u, 1000.0},
        {"0.5xyz", 0, 0u, 0.5},
        {"\t-3.25", -3, 4294967293u, -3.25},
        // Up to 2^32-1 an int reads the 32-bit pattern: a flipped tile gid, a mask.
        {"2147483648", -2147483647 - 1, 2147483648u, 2147483648.0},
        {"2147483651", -2147483645, 2147483651u, 2147483651.0},
        {"3221225474", -1073741822, 3221225474u, 3221225474.0},
        {"4294967295", -1, 4294967295u, 4294967295.0},
        {"-2147483648", -2147483647 - 1, 2147483648u, -2147483648.0},
        // Past that range the text holds at its limits (an unsigned value at its own, or at -2^31's bits).
        {"-2147483649", -2147483647 - 1, 2147483648u, -2147483649.0},
        {"4294967296", 2147483647, 4294967295u, 4294967296.0},
        {"-99999999999999999999", -2147483647 - 1, 2147483648u, -99999999999999999999.0},
    };
    // The text is added to each message because a failure inside the loop would not otherwise say
    // which row it came from.
    for (const Case& c : cases) {
        CCString s(c.text);
        EXPECT_EQ(s.intValue(), c.i) << c.text;
        EXPECT_EQ(s.uintValue(), c.u) << c.text;
        EXPECT_DOUBLE_EQ(s.doubleValue(), c.d) << c.text;
        EXPECT_FLOAT_EQ(s.floatValue(), static_cast<float>(c.d)) << c.text;
    }
}

// The match is on the exact text, with no trimming, case folding or number parsing: " 0", "False"
// and "00" are all true.
TEST_F(StringTest, BoolValueIsFalseOnlyForThreeTexts) {
    struct Case {
        const char* text;
        bool value;
    } cases[] = {
        {"", false},  {"0", false}, {"false", false}, {"False", true}, {"FALSE", true}, {"0.0", true},
        {" 0", true}, {"no", true}, {"1", true},      {"true", true},  {"00", true},
    };
    for (const Case& c : cases) {
        // The quotes make an empty text or a leading space visible in a failure message.
        EXPECT_EQ(CCString(c.text).boolValue(), c.value) << '"' << c.text << '"';
    }
}

TEST_F(StringTest, FormattingIsCutAt102399Characters) {
    CCString* s = CCString::createWithFormat("%d-%s-%.2f", 7, "x", 1.5);
    EXPECT_STREQ(s->getCString(), "7-x-1.50");
    EXPECT_EQ(s->getAutoreleaseCount(), 1u);

    std::string big(200000, 'q');
    CCString* cut = CCString::createWithFormat("%s", big.c_str());
    EXPECT_EQ(cut->length(), 102399u);
    // Too long a result is not an error: the leading part is kept and the rest dropped.
    EXPECT_EQ(cut->m_sString, big.substr(0, 102399));

    CCString* empty = CCString::createWithFormat("%s", "");
    // An empty result is still a string object, so callers need not tell it from a failure.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->length(), 0u);

    CCString reused("old");
    // Formatting into an existing string replaces its old text instead of appending.
    EXPECT_TRUE(reused.initWithFormat("n=%u", 5u));
    EXPECT_STREQ(reused.getCString(), "n=5");
}

TEST_F(StringTest, FromDataStopsAtTheFirstZeroByte) {
    const unsigned char withZero[] = {'a', 'b', 0, 'c', 'd'};
    // The size given is 5, but the zero at index 2 ends the text, leaving "ab".
    CCString* s = CCString::createWithData(withZero, sizeof(withZero));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->length(), 2u);
    EXPECT_STREQ(s->getCString(), "ab");

    const unsigned char plain[] = {'x', 'y', 'z'};
    // The array has no terminating zero, so the given length is what bounds the read: 3 gives
    // "xyz" and 2 gives "xy".
    EXPECT_EQ(CCString::createWithData(plain, 3)->m_sString, "xyz");
    EXPECT_EQ(CCString::createWithData(plain, 2)->m_sString, "xy");
    // Null data yields no object, whereas a length of zero yields an empty string.
    EXPECT_EQ(CCString::createWithData(nullptr, 3), nullptr);
    CCString* none = CCString::createWithData(plain, 0);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->length(), 0u);
    const unsigned char leadingZero[] = {0, 'a'};
    EXPECT_EQ(CCString::createWithData(leadingZero, 2)->length(), 0u);
}

TEST_F(StringTest, FromFile) {
    // A writable array, since mkstemp replaces the six X characters in place.
    char path[] = "/tmp/ccstring_testXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const char content[] = "line one\nline two";
    // One less than sizeof keeps the literal's terminating zero out of the file.
    ASSERT_EQ(write(fd, content, sizeof(content) - 1), static_cast<ssize_t>(sizeof(content) - 1));
    close(fd);
    CCString* s = CCString::createWithContentsOfFile(path);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_sString, content);

    // Opening with trunc cuts the file to zero bytes. An empty file gives an empty string, while a
    // path that can't be opened gives null.
    std::ofstream(path, std::ios::trunc).close();
    CCString* empty = CCString::createWithContentsOfFile(path);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->length(), 0u);
    std::remove(path);

    EXPECT_EQ(CCString::createWithContentsOfFile("/nonexistent/dir/file.txt"), nullptr);
    EXPECT_EQ(CCString::createWithContentsOfFile(nullptr), nullptr);
}

TEST_F(StringTest, EqualityAndCompare) {
    CCString* ab1 = CCString::create("ab");
    CCString* ab2 = CCString::create("ab");
    CCString* ac = CCString::create("ac");
    EXPECT_TRUE(ab1->isEqual(ab2));
    EXPECT_FALSE(ab1->isEqual(ac));
    EXPECT_FALSE(ab1->isEqual(nullptr));
    // A different class is unequal, even though the argument is a valid object.
    EXPECT_FALSE(ab1->isEqual(CCInteger::create(0)));
    EXPECT_LT(ab1->compare("ac"), 0);
    EXPECT_EQ(ab1->compare("ab"), 0);
    EXPECT_GT(ac->compare("ab"), 0);
    // Counted comparison: an embedded zero byte makes the texts differ.
    CCString withZero(std::string("ab\0c", 4));
    // The length passed to std::string keeps the zero and the letter after it; built from the bare
    // literal, the text would end at "ab" and equal ab1.
    EXPECT_EQ(withZero.length(), 4u);
    EXPECT_FALSE(ab1->isEqual(&withZero));
}

TEST_F(StringTest, CopyStopsAtEmbeddedZeroAndIsNotAutoreleased) {
    CCString* withZero = CCString::create(std::string("ab\0cd", 5));
    CCString* copy = static_cast<CCString*>(withZero->copy());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, withZero);
    // Five characters go in and two come out: the copy keeps only what precedes the zero, unlike
    // the original.
    EXPECT_EQ(copy->length(), 2u);
    // The copy carries one reference that is the caller's and is in no pool, hence the release
    // below.
    EXPECT_EQ(copy->retainCount(), 1u);
    EXPECT_EQ(copy->getAutoreleaseCount(), 0u);
    copy->release();
}

TEST_F(StringTest, BoxedValues) {
    CCInteger* i = CCInteger::create(-5);
    CCFloat* f = CCFloat::create(1.5f);
    CCDouble* d = CCDouble::create(2.25);
    CCBool* b = CCBool::create(true);
    EXPECT_EQ(i->getValue(), -5);
    // Exact comparison is fine because 1.5 and 2.25 have exact binary forms.
    EXPECT_EQ(f->getValue(), 1.5f);
    EXPECT_EQ(d->getValue(), 2.25);
    EXPECT_TRUE(b->getValue());
    EXPECT_FALSE(CCBool::create(false)->getValue());
    // The list type is spelled out because the four pointers have different types and none could
    // be deduced.
    for (CCObject* o : std::initializer_list<CCObject*>{i, f, d, b}) {
        EXPECT_EQ(o->retainCount(), 1u);
        EXPECT_EQ(o->getAutoreleaseCount(), 1u);
        EXPECT_EQ(o->copy(), nullptr);
    }
    CCInteger direct(8);
    EXPECT_EQ(direct.getValue(), 8);
    // Only create puts a box into the pool; one built directly on the stack must stay out of it.
    EXPECT_EQ(direct.getAutoreleaseCount(), 0u);
}

} // namespace
