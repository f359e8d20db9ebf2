#ifndef ENGINE_COCOA_CCSET_H
#define ENGINE_COCOA_CCSET_H

#include <set>

#include "cocoa/CCObject.h"

namespace engine {

typedef std::set<CCObject*>::iterator CCSetIterator;

// A set of retained objects ordered by address (touch sets, action targets).
class CCSet : public CCObject {
    std::set<CCObject*>* m_pSet;

public:
    CCSet();
    CCSet(const CCSet& rSetObject);
    CCSet& operator=(const CCSet&) = delete;
    ~CCSet() override;

    static CCSet* create();

    // New sets with the same members (reference count 1, not autoreleased).
    CCSet* copy();
    CCSet* mutableCopy();

    int count();
    // Null is never a member: adding it does nothing.
    void addObject(CCObject* pObject);
    void removeObject(CCObject* pObject);
    void removeAllObjects();
    bool containsObject(CCObject* pObject);

    CCSetIterator begin();
    CCSetIterator end();
    CCObject* anyObject();

    void acceptVisitor(CCDataVisitor& visitor) override;
};

} // namespace engine

#endif
