#ifndef EXTENSIONS_SCROLL_VIEWS_CCSORTING_H
#define EXTENSIONS_SCROLL_VIEWS_CCSORTING_H

#include "cocoa/CCArray.h"

namespace engine {
namespace extension {

class CCSortableObject {
public:
    virtual ~CCSortableObject() = default;
    virtual void setObjectID(unsigned int objectID) = 0;
    virtual unsigned int getObjectID() = 0;
};

// A search key for the sorted arrays.
class CCSortedObject : public CCObject, public CCSortableObject {
public:
    void setObjectID(unsigned int objectID) override { m_uObjectID = objectID; }
    unsigned int getObjectID() override { return m_uObjectID; }

private:
    unsigned int m_uObjectID = 0;
};

// An array of sortable objects (engine objects that are also CCSortableObject) kept in ascending id order
// by its own operations. Lookups walk the array.
class CCArrayForObjectSorting : public CCArray {
public:
    static constexpr unsigned int kNotFound = 0xFFFFFFFFu;

    CCArrayForObjectSorting() : CCArray() { init(); }

    void insertSortedObject(CCSortableObject* object);
    void removeSortedObject(CCSortableObject* object);
    // The position of the element with the object's id, or where it would be inserted; kNotFound for null.
    unsigned int indexOfSortedObject(CCSortableObject* object);
    CCSortableObject* objectWithObjectID(unsigned int objectID);
};

} // namespace extension
} // namespace engine

#endif
