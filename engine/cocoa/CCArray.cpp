/*
 * Implements an ordered object list as a thin layer over the ccArray functions: most methods
 * forward to one of them with the single store in data. The static creators build the array with
 * new and hand that first reference to the autorelease pool, except the ThreadSafe file reader,
 * which leaves it with the caller. The init methods free the present store and allocate another,
 * so they work on an array that a constructor has already set up. Copying goes through each
 * element's own copy, and reading files is left to CCFileUtils.
 */
#include "cocoa/CCArray.h"

#include <cstdarg>
#include <cstdlib>

#include "cocoa/CCDataVisitor.h"
#include "platform/CCFileUtils.h"

namespace engine {

CCArray::CCArray() : data(ccArrayNew(1)) {}

CCArray::CCArray(unsigned int capacity) : data(ccArrayNew(capacity)) {}

CCArray::~CCArray() {
    ccArrayFree(data);
}

CCArray* CCArray::create() {
    CCArray* pArray = new CCArray();
    pArray->autorelease();
    return pArray;
}

namespace {
// Shared by both variadic creators, since a C variadic call cannot be forwarded except as a
// va_list. The walk stops at the first null, so callers must end their arguments with one:
// create(a, b, nullptr) gives two elements, and without the null va_arg would read past the
// arguments.
CCArray* createFromList(CCObject* pObject, va_list args) {
    CCArray* pArray = CCArray::create();
    if (!pObject) {
        // The empty temporary is left to the pool.
        return nullptr;
    }
    pArray->addObject(pObject);
    for (CCObject* i = va_arg(args, CCObject*); i; i = va_arg(args, CCObject*)) {
        pArray->addObject(i);
    }
    return pArray;
}
} // namespace

CCArray* CCArray::create(CCObject* pObject, ...) {
    va_list args;
    va_start(args, pObject);
    CCArray* pArray = createFromList(pObject, args);
    va_end(args);
    return pArray;
}

CCArray* CCArray::createWithObjects(CCObject* pObject, ...) {
    va_list args;
    va_start(args, pObject);
    CCArray* pArray = createFromList(pObject, args);
    va_end(args);
    return pArray;
}

CCArray* CCArray::createWithObject(CCObject* pObject) {
    CCArray* pArray = new CCArray();
    pArray->initWithObject(pObject);
    pArray->autorelease();
    return pArray;
}

CCArray* CCArray::createWithCapacity(unsigned int capacity) {
    CCArray* pArray = new CCArray(capacity);
    pArray->autorelease();
    return pArray;
}

CCArray* CCArray::createWithArray(CCArray* otherArray) {
    if (!otherArray) {
        return nullptr;
    }
    // The copy comes with a reference of its own, which autorelease passes on to the pool.
    CCObject* pCopy = otherArray->copy();
    return pCopy ? static_cast<CCArray*>(pCopy->autorelease()) : nullptr;
}

CCArray* CCArray::createWithContentsOfFile(const char* pFileName) {
    CCArray* pRet = createWithContentsOfFileThreadSafe(pFileName);
    if (pRet) {
        pRet->autorelease();
    }
    return pRet;
}

// The pools are for the main thread only, so this variant touches none and the caller has to
// release the result.
CCArray* CCArray::createWithContentsOfFileThreadSafe(const char* pFileName) {
    if (!pFileName) {
        return nullptr;
    }
    return CCFileUtils::sharedFileUtils()->createCCArrayWithContentsOfFile(pFileName);
}

// Also empties an array that is already filled, because the whole store is replaced.
bool CCArray::init() {
    ccArrayFree(data);
    data = ccArrayNew(1);
    return true;
}

bool CCArray::initWithObject(CCObject* pObject) {
    CCAssert(pObject != nullptr, "initWithObject needs an object");
    ccArrayFree(data);
    data = ccArrayNew(1);
    ccArrayAppendObjectWithResize(data, pObject);
    return true;
}

// The store is replaced before the null check, so a false result still leaves a usable, empty
// array.
bool CCArray::initWithObjects(CCObject* pObject, ...) {
    ccArrayFree(data);
    data = ccArrayNew(1);
    if (!pObject) {
        return false;
    }
    addObject(pObject);
    va_list args;
    va_start(args, pObject);
    for (CCObject* i = va_arg(args, CCObject*); i; i = va_arg(args, CCObject*)) {
        addObject(i);
    }
    va_end(args);
    return true;
}

bool CCArray::initWithCapacity(unsigned int capacity) {
    ccArrayFree(data);
    data = ccArrayNew(capacity);
    return true;
}

// Puts the source's own elements in the new store, where createWithArray copies each one. A null
// source gives an empty array and still returns true.
bool CCArray::initWithArray(CCArray* otherArray) {
    ccArrayFree(data);
    data = ccArrayNew(otherArray ? otherArray->count() : 1);
    if (otherArray) {
        addObjectsFromArray(otherArray);
    }
    return true;
}

unsigned int CCArray::capacity() const {
    return data->max;
}

unsigned int CCArray::indexOfObject(CCObject* object) const {
    return ccArrayGetIndexOfObject(data, object);
}

CCObject* CCArray::lastObject() {
    return data->num > 0 ? data->arr[data->num - 1] : nullptr;
}

CCObject* CCArray::randomObject() {
    if (data->num == 0) {
        return nullptr;
    }
    // With a RAND_MAX of 2^31 - 1 this scales the result to between 0 and 1; a rand() of 2^30
    // gives 0.5.
    float r = static_cast<float>(std::rand()) * 4.6566128730773926e-10f; // rand() / 2^31
    if (r == 1.0f) {
        // rand() near RAND_MAX rounds up to 1.0 in float.
        r = 0.0f;
    }
    // The index is cut down to a whole number: with 5 elements, 0.5 gives 2.5 and so index 2. r
    // has to stay below 1, or the index would equal num and read one past the last element.
    return data->arr[static_cast<unsigned int>(static_cast<float>(data->num) * r)];
}

bool CCArray::containsObject(CCObject* object) const {
    return ccArrayContainsObject(data, object);
}

bool CCArray::isEqualToArray(CCArray* pOtherArray) {
    // One-sided: only the receiver's length is walked.
    if (!pOtherArray) {
        // A null array counts as equal to an empty one.
        return data->num == 0;
    }
    for (unsigned int i = 0; i < data->num; ++i) {
        if (i >= pOtherArray->data->num) {
            return false;
        }
        CCObject* mine = data->arr[i];
        CCObject* theirs = pOtherArray->data->arr[i];
        // Comparing pointers first lets two null slots match and spares isEqual for shared
        // elements. A null on this side against an object on the other is a difference.
        if (mine != theirs && (!mine || !mine->isEqual(theirs))) {
            return false;
        }
    }
    return true;
}

void CCArray::addObject(CCObject* object) {
    ccArrayAppendObjectWithResize(data, object);
}

void CCArray::addObjectsFromArray(CCArray* otherArray) {
    if (otherArray) {
        ccArrayAppendArrayWithResize(data, otherArray->data);
    }
}

void CCArray::insertObject(CCObject* object, unsigned int index) {
    ccArrayInsertObjectAtIndex(data, object, index);
}

void CCArray::removeLastObject(bool bReleaseObj) {
    // On an empty array num - 1 would wrap round to the largest unsigned value, so nothing is done
    // then.
    if (data->num > 0) {
        ccArrayRemoveObjectAtIndex(data, data->num - 1, bReleaseObj);
    }
}

// With bReleaseObj false the array gives up the slot but not the reference;
// CCAutoreleasePool::removeObject relies on this.
void CCArray::removeObject(CCObject* object, bool bReleaseObj) {
    ccArrayRemoveObject(data, object, bReleaseObj);
}

void CCArray::removeObjectAtIndex(unsigned int index, bool bReleaseObj) {
    ccArrayRemoveObjectAtIndex(data, index, bReleaseObj);
}

void CCArray::removeObjectsInArray(CCArray* otherArray) {
    if (otherArray) {
        ccArrayRemoveArray(data, otherArray->data);
    }
}

void CCArray::removeAllObjects() {
    ccArrayRemoveAllObjects(data);
}

void CCArray::fastRemoveObject(CCObject* object) {
    ccArrayFastRemoveObject(data, object);
}

void CCArray::fastRemoveObjectAtIndex(unsigned int index) {
    ccArrayFastRemoveObjectAtIndex(data, index);
}

// Both indexes are looked up before anything moves, so a missing object leaves the order
// untouched.
void CCArray::exchangeObject(CCObject* object1, CCObject* object2) {
    unsigned int index1 = ccArrayGetIndexOfObject(data, object1);
    if (index1 == CC_INVALID_INDEX) {
        return;
    }
    unsigned int index2 = ccArrayGetIndexOfObject(data, object2);
    if (index2 == CC_INVALID_INDEX) {
        return;
    }
    ccArraySwapObjectsAtIndexes(data, index1, index2);
}

void CCArray::exchangeObjectAtIndex(unsigned int index1, unsigned int index2) {
    ccArraySwapObjectsAtIndexes(data, index1, index2);
}

void CCArray::replaceObjectAtIndex(unsigned int uIndex, CCObject* pObject, bool bReleaseObject) {
    CC_UNUSED_PARAM(bReleaseObject);
    // Inserting first pushes the old element up one place: replacing index 1 of [a, b, c] with x
    // gives [a, x, b, c], and removing index 2 leaves [a, x, c]. This order also retains the new
    // object before the old one is released, which matters when the old one holds the last other
    // reference to it.
    ccArrayInsertObjectAtIndex(data, pObject, uIndex);
    ccArrayRemoveObjectAtIndex(data, uIndex + 1, true);
}

void CCArray::reverseObjects() {
    if (data->num > 1) {
        // Half the length, rounded down: 5 elements need 2 swaps, 0 with 4 and 1 with 3, and the
        // middle one stays.
        unsigned int count = static_cast<unsigned int>(static_cast<float>(data->num) * 0.5f);
        unsigned int maxIndex = data->num - 1;
        for (unsigned int i = 0; i < count; ++i) {
            ccArraySwapObjectsAtIndexes(data, i, maxIndex - i);
        }
    }
}

void CCArray::reduceMemoryFootprint() {
    ccArrayShrink(data);
}

CCObject* CCArray::copyWithZone(CCZone* pZone) {
    CC_UNUSED_PARAM(pZone);
    // The result is not autoreleased, so the caller owns it. An empty source still asks for one
    // slot.
    CCArray* pArray = new CCArray(data->num ? data->num : 1);
    for (unsigned int i = 0; i < data->num; ++i) {
        CCObject* element = data->arr[i];
        CCObject* elementCopy = element ? element->copy() : nullptr;
        if (elementCopy) {
            pArray->addObject(elementCopy);
            // The new array has retained the copy, so the reference that came from copy() is
            // dropped; otherwise each copied element would leak.
            elementCopy->release();
        } else {
            // Elements that cannot be copied (plain objects, nodes, boxed numbers) are shared.
            pArray->addObject(element);
        }
    }
    return pArray;
}

void CCArray::acceptVisitor(CCDataVisitor& visitor) {
    // The static type of this is CCArray here, which selects the array overload of visit.
    visitor.visit(this);
}

} // namespace engine
