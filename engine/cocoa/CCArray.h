#ifndef ENGINE_COCOA_CCARRAY_H
#define ENGINE_COCOA_CCARRAY_H

#include <string>

#include "cocoa/CCObject.h"
#include "support/ccCArray.h"

// Walks every element front to back (__object__ must be a declared CCObject* or subclass pointer).
// Removing elements during the walk is not allowed; walk a copy or walk backwards instead.
#define CCARRAY_FOREACH(__array__, __object__)                                                               \
    if ((__array__) && (__array__)->data->num > 0)                                                           \
        for (::engine::CCObject** __arr__ = (__array__)->data->arr,                                          \
                                  ** __end__ = (__array__)->data->arr + (__array__)->data->num - 1;          \
             __arr__ <= __end__ && (((__object__) = static_cast<decltype(__object__)>(*__arr__)), true);     \
             __arr__++)

// Walks back to front; the element just visited may be removed.
#define CCARRAY_FOREACH_REVERSE(__array__, __object__)                                                       \
    if ((__array__) && (__array__)->data->num > 0)                                                           \
        for (::engine::CCObject** __arr__ = (__array__)->data->arr + (__array__)->data->num - 1,             \
                                  ** __end__ = (__array__)->data->arr;                                       \
             __arr__ >= __end__ && (((__object__) = static_cast<decltype(__object__)>(*__arr__)), true);     \
             __arr__--)

namespace engine {

// The engine's ordered object container; retains what it holds.
class CCArray : public CCObject {
public:
    // The store; never null after construction.
    ccArray* data;

    CCArray();
    explicit CCArray(unsigned int capacity);
    ~CCArray() override;

    static CCArray* create();
    // Objects up to the first null; null when the first is null.
    static CCArray* create(CCObject* pObject, ...);
    static CCArray* createWithObjects(CCObject* pObject, ...);
    static CCArray* createWithObject(CCObject* pObject);
    static CCArray* createWithCapacity(unsigned int capacity);
    // A deep copy (each element copied).
    static CCArray* createWithArray(CCArray* otherArray);
    // Read from a property-list file; autoreleased, or null.
    static CCArray* createWithContentsOfFile(const char* pFileName);
    // Same, not autoreleased (the caller owns the result).
    static CCArray* createWithContentsOfFileThreadSafe(const char* pFileName);

    bool init();
    bool initWithObject(CCObject* pObject);
    bool initWithObjects(CCObject* pObject, ...);
    bool initWithCapacity(unsigned int capacity);
    bool initWithArray(CCArray* otherArray);

    unsigned int count() const { return data->num; }
    unsigned int capacity() const;
    unsigned int indexOfObject(CCObject* object) const;
    CCObject* objectAtIndex(unsigned int index) {
        CCAssert(index < data->num, "index out of range in objectAtIndex()");
        return data->arr[index];
    }
    CCObject* lastObject();
    CCObject* randomObject();
    bool containsObject(CCObject* object) const;
    bool isEqualToArray(CCArray* pOtherArray);

    void addObject(CCObject* object);
    void addObjectsFromArray(CCArray* otherArray);
    void insertObject(CCObject* object, unsigned int index);

    void removeLastObject(bool bReleaseObj = true);
    void removeObject(CCObject* object, bool bReleaseObj = true);
    void removeObjectAtIndex(unsigned int index, bool bReleaseObj = true);
    void removeObjectsInArray(CCArray* otherArray);
    void removeAllObjects();
    void fastRemoveObject(CCObject* object);
    void fastRemoveObjectAtIndex(unsigned int index);

    void exchangeObject(CCObject* object1, CCObject* object2);
    void exchangeObjectAtIndex(unsigned int index1, unsigned int index2);
    // The replaced element is always released, whatever bReleaseObject says.
    void replaceObjectAtIndex(unsigned int uIndex, CCObject* pObject, bool bReleaseObject = true);
    void reverseObjects();
    void reduceMemoryFootprint();

    CCObject* copyWithZone(CCZone* pZone) override;
    void acceptVisitor(CCDataVisitor& visitor) override;
};

} // namespace engine

#endif
