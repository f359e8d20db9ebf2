/*
 * Implements two growable arrays over malloc'd blocks: one retains the objects it holds, the other
 * stores bare pointers and owns nothing behind them. Both share the allocation, growth and
 * capacity helpers, which throw std::bad_alloc when memory runs out. They differ in when they
 * grow: the object store makes room before an element goes in, and its plain append calls rely on
 * the caller having done so. The raw store keeps a free slot after every insertion, which its
 * append relies on.
 */
#include "support/ccCArray.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace engine {

namespace {

template <typename T> T* allocBlock(unsigned int count, bool zero) {
    void* p = zero ? std::calloc(count, sizeof(T)) : std::malloc(sizeof(T) * count);
    if (!p) {
        throw std::bad_alloc();
    }
    return static_cast<T*>(p);
}

// Also used to shrink. With zero set, just the added tail is cleared. On failure it throws before
// the caller assigns anything, so the store still points at its old block, which realloc leaves
// intact.
template <typename T> T* growBlock(T* block, unsigned int oldCount, unsigned int newCount, bool zero) {
    void* p = std::realloc(block, sizeof(T) * newCount);
    if (!p) {
        throw std::bad_alloc();
    }
    T* grown = static_cast<T*>(p);
    if (zero && newCount > oldCount) {
        std::memset(static_cast<void*>(grown + oldCount), 0, sizeof(T) * (newCount - oldCount));
    }
    return grown;
}

// Above UINT_MAX / 2 the product would wrap round to a smaller capacity.
unsigned int doubled(unsigned int max) {
    CCAssert(max <= UINT_MAX / 2, "array capacity overflow");
    return max * 2;
}

// A capacity asked for is a hint: the first block holds at most this many entries (a script may ask
// for billions), and the array grows by doubling as entries arrive.
constexpr unsigned int kMaxInitialCapacity = 1u << 16;

// Zero becomes 1 because doubling zero would never grow the array. A request for 100000 starts at
// 65536.
unsigned int initialCapacity(unsigned int capacity) {
    return capacity == 0 ? 1 : (capacity > kMaxInitialCapacity ? kMaxInitialCapacity : capacity);
}

} // namespace

// ---- retained-object store ----

ccArray* ccArrayNew(unsigned int capacity) {
    capacity = initialCapacity(capacity);
    ccArray* arr = static_cast<ccArray*>(std::malloc(sizeof(ccArray)));
    if (!arr) {
        throw std::bad_alloc();
    }
    arr->num = 0;
    arr->max = capacity;
    arr->arr = allocBlock<CCObject*>(capacity, true);
    return arr;
}

// Takes the pointer by reference so the caller's variable ends up null. The elements are released
// first, while the block that lists them still exists.
void ccArrayFree(ccArray*& arr) {
    if (!arr) {
        return;
    }
    ccArrayRemoveAllObjects(arr);
    std::free(arr->arr);
    std::free(arr);
    arr = nullptr;
}

void ccArrayDoubleCapacity(ccArray* arr) {
    unsigned int newMax = doubled(arr->max);
    arr->arr = growBlock(arr->arr, arr->max, newMax, true);
    arr->max = newMax;
}

// Doubles until the extra elements fit: with num 3, max 4 and extra 6 the capacity goes 4, 8, 16.
// The assertion keeps num + extra from wrapping, which would end the loop too early.
void ccArrayEnsureExtraCapacity(ccArray* arr, unsigned int extra) {
    CCAssert(extra <= UINT_MAX - arr->num, "array capacity overflow");
    while (arr->max < arr->num + extra) {
        ccArrayDoubleCapacity(arr);
    }
}

// An empty array keeps one slot, so max stays at least 1 and later doubling still works.
void ccArrayShrink(ccArray* arr) {
    if (arr->num < arr->max) {
        unsigned int newMax = arr->num ? arr->num : 1;
        arr->arr = growBlock(arr->arr, arr->max, newMax, true);
        arr->max = newMax;
    }
}

// Linear search by pointer identity; the first match wins.
unsigned int ccArrayGetIndexOfObject(ccArray* arr, CCObject* object) {
    for (unsigned int i = 0; i < arr->num; ++i) {
        if (arr->arr[i] == object) {
            return i;
        }
    }
    return CC_INVALID_INDEX;
}

bool ccArrayContainsObject(ccArray* arr, CCObject* object) {
    return ccArrayGetIndexOfObject(arr, object) != CC_INVALID_INDEX;
}

// Does not grow: the caller must have reserved a slot, as ccArrayAppendObjectWithResize does.
void ccArrayAppendObject(ccArray* arr, CCObject* object) {
    CCAssert(arr->num < arr->max, "no room to append");
    CC_SAFE_RETAIN(object);
    arr->arr[arr->num++] = object;
}

void ccArrayAppendObjectWithResize(ccArray* arr, CCObject* object) {
    ccArrayEnsureExtraCapacity(arr, 1);
    ccArrayAppendObject(arr, object);
}

// Needs room for all of plusArr beforehand. Each object is retained again, so both arrays hold
// their own reference.
void ccArrayAppendArray(ccArray* arr, ccArray* plusArr) {
    // Read the count first: appending an array to itself must not chase its own growth.
    unsigned int n = plusArr->num;
    for (unsigned int i = 0; i < n; ++i) {
        ccArrayAppendObject(arr, plusArr->arr[i]);
    }
}

void ccArrayAppendArrayWithResize(ccArray* arr, ccArray* plusArr) {
    ccArrayEnsureExtraCapacity(arr, plusArr->num);
    ccArrayAppendArray(arr, plusArr);
}

// An index equal to num appends. Inserting at 1 into [a, b, c] moves b and c up one slot.
void ccArrayInsertObjectAtIndex(ccArray* arr, CCObject* object, unsigned int index) {
    CCAssert(index <= arr->num, "insertion index out of range");
    ccArrayEnsureExtraCapacity(arr, 1);
    unsigned int tail = arr->num - index;
    if (tail > 0) {
        // The ranges overlap, so this must be memmove and not memcpy.
        std::memmove(static_cast<void*>(&arr->arr[index + 1]), &arr->arr[index], sizeof(CCObject*) * tail);
    }
    CC_SAFE_RETAIN(object);
    arr->arr[index] = object;
    arr->num++;
}

// Both objects stay in the array, so no reference count changes.
void ccArraySwapObjectsAtIndexes(ccArray* arr, unsigned int index1, unsigned int index2) {
    CCAssert(index1 < arr->num && index2 < arr->num, "swap index out of range");
    CCObject* tmp = arr->arr[index1];
    arr->arr[index1] = arr->arr[index2];
    arr->arr[index2] = tmp;
}

void ccArrayRemoveAllObjects(ccArray* arr) {
    // The count drops before each release, so a dying element already stands outside the store.
    while (arr->num > 0) {
        arr->num--;
        CCObject* obj = arr->arr[arr->num];
        CC_SAFE_RELEASE(obj);
    }
}

// Keeps the order of the rest by closing the gap. With bReleaseObj false the array's reference is
// not dropped, and the caller becomes responsible for it.
void ccArrayRemoveObjectAtIndex(ccArray* arr, unsigned int index, bool bReleaseObj) {
    CCAssert(index < arr->num, "removal index out of range");
    if (bReleaseObj) {
        CC_SAFE_RELEASE(arr->arr[index]);
    }
    arr->num--;
    unsigned int tail = arr->num - index;
    if (tail > 0) {
        std::memmove(static_cast<void*>(&arr->arr[index]), &arr->arr[index + 1], sizeof(CCObject*) * tail);
    }
}

// Fills the hole with the last element instead of shifting, so the cost is constant but the order
// changes: removing index 1 from [a, b, c, d] leaves [a, d, c].
void ccArrayFastRemoveObjectAtIndex(ccArray* arr, unsigned int index) {
    CCAssert(index < arr->num, "removal index out of range");
    CC_SAFE_RELEASE(arr->arr[index]);
    unsigned int last = --arr->num;
    arr->arr[index] = arr->arr[last];
}

void ccArrayFastRemoveObject(ccArray* arr, CCObject* object) {
    unsigned int index = ccArrayGetIndexOfObject(arr, object);
    if (index != CC_INVALID_INDEX) {
        ccArrayFastRemoveObjectAtIndex(arr, index);
    }
}

// Removes the first match alone; an object that is not found leaves the array unchanged.
void ccArrayRemoveObject(ccArray* arr, CCObject* object, bool bReleaseObj) {
    unsigned int index = ccArrayGetIndexOfObject(arr, object);
    if (index != CC_INVALID_INDEX) {
        ccArrayRemoveObjectAtIndex(arr, index, bReleaseObj);
    }
}

// Each entry of minusArr takes out one occurrence, so [a, a, b] minus [a] leaves [a, b].
void ccArrayRemoveArray(ccArray* arr, ccArray* minusArr) {
    for (unsigned int i = 0; i < minusArr->num; ++i) {
        ccArrayRemoveObject(arr, minusArr->arr[i], true);
    }
}

// ---- raw-value store ----

ccCArray* ccCArrayNew(unsigned int capacity) {
    // The slots are not cleared, so nothing at or past num may be read.
    capacity = initialCapacity(capacity);
    ccCArray* arr = static_cast<ccCArray*>(std::malloc(sizeof(ccCArray)));
    if (!arr) {
        throw std::bad_alloc();
    }
    arr->num = 0;
    arr->max = capacity;
    arr->arr = allocBlock<void*>(capacity, false);
    return arr;
}

// The pointer comes by value, so the caller's variable keeps the old address. Whatever the values
// point to is left alone.
void ccCArrayFree(ccCArray* arr) {
    if (!arr) {
        return;
    }
    ccCArrayRemoveAllValues(arr);
    std::free(arr->arr);
    std::free(arr);
}

void ccCArrayDoubleCapacity(ccCArray* arr) {
    unsigned int newMax = doubled(arr->max);
    arr->arr = growBlock(arr->arr, arr->max, newMax, false);
    arr->max = newMax;
}

unsigned int ccCArrayGetIndexOfValue(ccCArray* arr, void* value) {
    for (unsigned int i = 0; i < arr->num; ++i) {
        if (arr->arr[i] == value) {
            return i;
        }
    }
    return CC_INVALID_INDEX;
}

bool ccCArrayContainsValue(ccCArray* arr, void* value) {
    return ccCArrayGetIndexOfValue(arr, value) != CC_INVALID_INDEX;
}

// Grows early, at num + 1 >= max, so a slot remains free afterwards. With num 3 and max 4 the
// capacity becomes 8 before the value goes in.
void ccCArrayInsertValueAtIndex(ccCArray* arr, void* value, unsigned int index) {
    CCAssert(index <= arr->num, "insertion index out of range");
    if (arr->num + 1 >= arr->max) {
        ccCArrayDoubleCapacity(arr);
    }
    unsigned int tail = arr->num - index;
    if (tail > 0) {
        std::memmove(&arr->arr[index + 1], &arr->arr[index], sizeof(void*) * tail);
    }
    arr->arr[index] = value;
    arr->num++;
}

// Writes first and grows after, the reverse of the object store. This works because num is below
// max on entry, and the doubling restores that: a new array of capacity 1 has capacity 2 after its
// first append.
void ccCArrayAppendValue(ccCArray* arr, void* value) {
    arr->arr[arr->num] = value;
    arr->num++;
    if (arr->num >= arr->max) {
        ccCArrayDoubleCapacity(arr);
    }
}

// Keeps the block and its capacity for reuse.
void ccCArrayRemoveAllValues(ccCArray* arr) {
    arr->num = 0;
}

void ccCArrayRemoveValueAtIndex(ccCArray* arr, unsigned int index) {
    CCAssert(index < arr->num, "removal index out of range");
    arr->num--;
    unsigned int tail = arr->num - index;
    if (tail > 0) {
        std::memmove(&arr->arr[index], &arr->arr[index + 1], sizeof(void*) * tail);
    }
}

void ccCArrayRemoveValue(ccCArray* arr, void* value) {
    unsigned int index = ccCArrayGetIndexOfValue(arr, value);
    if (index != CC_INVALID_INDEX) {
        ccCArrayRemoveValueAtIndex(arr, index);
    }
}

} // namespace engine
