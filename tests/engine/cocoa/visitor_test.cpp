/*
 * Fixes the exact text the pretty printer makes for each kind of object, and how visitors receive
 * types they do not handle. An object's acceptVisitor calls the visit overload for its own type,
 * and the printer appends to one result string, indenting nested containers by a tab per level.
 * The expected strings spell out every tab and line break, so any change of layout shows up here.
 */
#include <string>

#include "cocoa/CCArray.h"
#include "cocoa/CCBool.h"
#include "cocoa/CCDataVisitor.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCDouble.h"
#include "cocoa/CCFloat.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCSet.h"
#include "cocoa/CCString.h"
#include "support/cocoa_test_support.h"

using namespace engine;
using engine_test::CocoaTest;

namespace {

class VisitorTest : public CocoaTest {
protected:
    // A new printer for each call, because a printer keeps adding to its result; level is the
    // indent it starts with.
    static std::string print(CCObject* o, int level = 0) {
        CCPrettyPrinter p(level);
        o->acceptVisitor(p);
        return p.getResult();
    }
};

TEST_F(VisitorTest, Scalars) {
    EXPECT_EQ(print(CCBool::create(true)), "true");
    EXPECT_EQ(print(CCBool::create(false)), "false");
    EXPECT_EQ(print(CCInteger::create(-12)), "-12");
    EXPECT_EQ(print(CCFloat::create(1.5f)), "1.500000");
    EXPECT_EQ(print(CCDouble::create(0.25)), "0.250000");
    EXPECT_EQ(print(CCString::create("hi")), "hi");
    // Printing stops at the embedded zero, so the "b" is lost.
    EXPECT_EQ(print(CCString::create(std::string("a\0b", 3))), "a");
    CCObject* plain = new CCObject();
    char addr[32];
    // An object without a printer of its own shows as its address. The form of %p differs between
    // platforms, so the expected text is made with the same format.
    std::snprintf(addr, sizeof(addr), "%p", static_cast<void*>(plain));
    EXPECT_EQ(print(plain), addr);
    plain->release();
    // Large values print in full.
    EXPECT_EQ(print(CCFloat::create(1e20f)).size(), std::string("100000002004087734272.000000").size());
}

TEST_F(VisitorTest, DictionaryOfScalars) {
    CCDictionary* d = CCDictionary::create();
    d->setObject(CCString::create("x"), "a");
    d->setObject(CCInteger::create(5), "b");
    // A container starts with a line break even at the outermost level, indents its entries by one
    // tab and adds nothing after the closing tag.
    EXPECT_EQ(print(d), "\n<dict>\n\ta: x\n\tb: 5\n</dict>");
}

TEST_F(VisitorTest, NestedArrayInDictionary) {
    CCDictionary* d = CCDictionary::create();
    // The final null ends the argument list and is not an element.
    d->setObject(CCArray::createWithObjects(CCInteger::create(1), CCInteger::create(2), nullptr), "list");
    // The array's own leading break puts it on a new line after "list: ", one level in, with its
    // elements a further level in and numbered with two digits.
    EXPECT_EQ(print(d), "\n<dict>\n\tlist: \n\t<array>\n\t\t00: 1\n\t\t01: 2\n\t</array>\n</dict>");
}

TEST_F(VisitorTest, SetEndsWithALineBreak) {
    CCSet* s = CCSet::create();
    s->addObject(CCInteger::create(7));
    EXPECT_EQ(print(s), "\n<set>\n\t7\n</set>\n");
}

TEST_F(VisitorTest, IntegerKeyedDictionaryHasEmptyKeys) {
    CCDictionary* d = CCDictionary::create();
    d->setObject(CCString::create("v"), 3);
    // The key 3 is not printed; the entry has nothing before its colon.
    EXPECT_EQ(print(d), "\n<dict>\n\t: v\n</dict>");
}

TEST_F(VisitorTest, EmptyAndNullContainers) {
    // With no entries, the break after the opening tag and the one before the closing tag leave an
    // empty line between them.
    EXPECT_EQ(print(CCArray::create()), "\n<array>\n\n</array>");
    EXPECT_EQ(print(CCDictionary::create()), "\n<dict>\n\n</dict>");
    EXPECT_EQ(print(CCSet::create()), "\n<set>\n\n</set>\n");
    CCPrettyPrinter p;
    // The cast picks the overload, as a bare nullptr would fit several. Null prints like an empty
    // container, and the second visit adds to the first one's text.
    p.visit(static_cast<const CCArray*>(nullptr));
    p.visit(static_cast<const CCDictionary*>(nullptr));
    EXPECT_EQ(p.getResult(), "\n<array>\n\n</array>\n<dict>\n\n</dict>");
}

TEST_F(VisitorTest, IndexesWidenPastTwoDigitsAndStopAtNull) {
    CCArray* a = CCArray::create();
    // 101 elements reach index 100, the first that needs three digits; each value equals its
    // index, which makes the lines easy to find.
    for (int i = 0; i < 101; ++i) {
        a->addObject(CCInteger::create(i));
    }
    std::string text = print(a);
    EXPECT_NE(text.find("\n\t10: 10\n"), std::string::npos);
    EXPECT_NE(text.find("\n\t100: 100\n"), std::string::npos);

    CCArray* holes = CCArray::createWithObjects(CCInteger::create(1), CCInteger::create(2), nullptr);
    // Put in afterwards because a null among the arguments would have ended the list. Printing
    // stops at slot 0, so the 2 in slot 1 does not appear either.
    holes->replaceObjectAtIndex(0, nullptr);
    EXPECT_EQ(print(holes), "\n<array>\n\n</array>");
}

TEST_F(VisitorTest, IndentLevelAndClear) {
    CCPrettyPrinter p(2);
    CCArray::createWithObject(CCString::create("s"))->acceptVisitor(p);
    EXPECT_EQ(p.getResult(), "\n\t\t<array>\n\t\t\t00: s\n\t\t</array>");
    p.clear();
    EXPECT_EQ(p.getResult(), "");
    // Clearing drops the text but not the indent: the set still starts two tabs in.
    CCSet::create()->acceptVisitor(p);
    EXPECT_EQ(p.getResult(), "\n\t\t<set>\n\n\t\t</set>\n");
}

// A visitor that only cares about some types sees the rest through visitObject.
class TypeCounter : public CCDataVisitor {
public:
    int objects = 0, strings = 0, arrays = 0;
    void visitObject(const CCObject*) override { ++objects; }
    void visit(const CCString*) override { ++strings; }
    // Descending is the visitor's job, so the elements are visited from here. The storage is read
    // directly, which needs every slot to be non-null.
    void visit(const CCArray* a) override {
        ++arrays;
        for (unsigned int i = 0; i < a->count(); ++i) {
            a->data->arr[i]->acceptVisitor(*this);
        }
    }
};

TEST_F(VisitorTest, TypedVisitsFallBackToTheGenericOne) {
    CCArray* a = CCArray::createWithObjects(CCString::create("s"), CCInteger::create(1), CCBool::create(true),
                                            CCDictionary::create(), CCSet::create(), CCFloat::create(1),
                                            CCDouble::create(2), CCArray::create(), nullptr);
    TypeCounter counter;
    a->acceptVisitor(counter);
    // Of the eight elements one is a string and one an array. The outer array makes the second
    // array, and the integer, bool, dictionary, set, float and double make the six that reach
    // visitObject.
    EXPECT_EQ(counter.strings, 1);
    EXPECT_EQ(counter.arrays, 2);
    EXPECT_EQ(counter.objects, 6);
}

} // namespace
