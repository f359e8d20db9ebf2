/*
 * Keeps an array in ascending object ID order by letting insertion, removal and lookup share one
 * linear search, indexOfSortedObject, whose result is either a match or the place where the ID
 * belongs.
 */
#include "extensions/scroll_views/CCSorting.h"

namespace engine {
namespace extension {

namespace {

CCSortableObject* sortableAt(CCArray* array, unsigned int index) {
    return dynamic_cast<CCSortableObject*>(array->objectAtIndex(index));
}

} // namespace

// With IDs 2, 5 and 9, searching 5 gives 1, 6 gives 2 and 12 gives 3, the count. Elements that are
// not sortable count as ID 0.
unsigned int CCArrayForObjectSorting::indexOfSortedObject(CCSortableObject* object) {
    if (!object) {
        return kNotFound;
    }
    const unsigned int id = object->getObjectID();
    unsigned int prev = 0;
    unsigned int index = 0;
    for (; index < count(); ++index) {
        CCSortableObject* element = sortableAt(this, index);
        const unsigned int current = element ? element->getObjectID() : 0;
        if (id == current || (id >= prev && id < current)) {
            break;
        }
        prev = current;
    }
    return index;
}

// The cast also turns null into null. A duplicate ID goes in before its equals.
void CCArrayForObjectSorting::insertSortedObject(CCSortableObject* object) {
    CCObject* engineObject = dynamic_cast<CCObject*>(object);
    if (!engineObject) {
        return;
    }
    insertObject(engineObject, indexOfSortedObject(object));
}

void CCArrayForObjectSorting::removeSortedObject(CCSortableObject* object) {
    if (count() == 0 || !object) {
        return;
    }
    const unsigned int index = indexOfSortedObject(object);
    if (index < count()) {
        CCSortableObject* found = sortableAt(this, index);
        // The index may be a mere insertion point, so the ID is checked. Matching is by ID, not
        // identity.
        if (found && found->getObjectID() == object->getObjectID()) {
            removeObjectAtIndex(index);
        }
    }
}

CCSortableObject* CCArrayForObjectSorting::objectWithObjectID(unsigned int objectID) {
    if (count() == 0) {
        return nullptr;
    }
    // A temporary key that only carries the ID into the search.
    CCSortedObject key;
    key.setObjectID(objectID);
    const unsigned int index = indexOfSortedObject(&key);
    if (index < count()) {
        CCSortableObject* found = sortableAt(this, index);
        if (found && found->getObjectID() == objectID) {
            return found;
        }
    }
    return nullptr;
}

} // namespace extension
} // namespace engine
