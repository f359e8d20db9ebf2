#ifndef ENGINE_SUPPORT_CCCARRAY_H
#define ENGINE_SUPPORT_CCCARRAY_H

// Growable arrays under CCArray, the pools and the dispatchers: ccArray retains the objects it
// holds, ccCArray holds raw pointer-sized values.

#include <climits>

#include "cocoa/CCObject.h"

namespace engine {

// "Not found" index of the searches below.
constexpr unsigned int CC_INVALID_INDEX = 0xffffffffu;

struct ccArray {
    unsigned int num; // elements in use
    unsigned int max; // capacity, at least 1
    CCObject** arr;
};

// Retained-object store.
ccArray* ccArrayNew(unsigned int capacity);
void ccArrayFree(ccArray*& arr);
void ccArrayDoubleCapacity(ccArray* arr);
void ccArrayEnsureExtraCapacity(ccArray* arr, unsigned int extra);
void ccArrayShrink(ccArray* arr);
unsigned int ccArrayGetIndexOfObject(ccArray* arr, CCObject* object);
bool ccArrayContainsObject(ccArray* arr, CCObject* object);
void ccArrayAppendObject(ccArray* arr, CCObject* object);
void ccArrayAppendObjectWithResize(ccArray* arr, CCObject* object);
void ccArrayAppendArray(ccArray* arr, ccArray* plusArr);
void ccArrayAppendArrayWithResize(ccArray* arr, ccArray* plusArr);
void ccArrayInsertObjectAtIndex(ccArray* arr, CCObject* object, unsigned int index);
void ccArraySwapObjectsAtIndexes(ccArray* arr, unsigned int index1, unsigned int index2);
void ccArrayRemoveAllObjects(ccArray* arr);
void ccArrayRemoveObjectAtIndex(ccArray* arr, unsigned int index, bool bReleaseObj = true);
void ccArrayFastRemoveObjectAtIndex(ccArray* arr, unsigned int index);
void ccArrayFastRemoveObject(ccArray* arr, CCObject* object);
void ccArrayRemoveObject(ccArray* arr, CCObject* object, bool bReleaseObj = true);
void ccArrayRemoveArray(ccArray* arr, ccArray* minusArr);

struct ccCArray {
    unsigned int num; // values in use; always below max after an insertion
    unsigned int max; // capacity, at least 1
    void** arr;
};

// Raw-value store.
ccCArray* ccCArrayNew(unsigned int capacity);
void ccCArrayFree(ccCArray* arr);
void ccCArrayDoubleCapacity(ccCArray* arr);
unsigned int ccCArrayGetIndexOfValue(ccCArray* arr, void* value);
bool ccCArrayContainsValue(ccCArray* arr, void* value);
void ccCArrayInsertValueAtIndex(ccCArray* arr, void* value, unsigned int index);
void ccCArrayAppendValue(ccCArray* arr, void* value);
void ccCArrayRemoveAllValues(ccCArray* arr);
void ccCArrayRemoveValueAtIndex(ccCArray* arr, unsigned int index);
void ccCArrayRemoveValue(ccCArray* arr, void* value);

} // namespace engine

#endif
