/*
 * Keeps one reference on each member of a heap-allocated std::set: insertion retains, and removal
 * releases only what was actually erased. A copy lists the same objects but retains them again, so
 * either set can be changed or destroyed without affecting the other.
 */
#include "cocoa/CCSet.h"

#include "cocoa/CCDataVisitor.h"

namespace engine {

CCSet::CCSet() : m_pSet(new std::set<CCObject*>()) {}

CCSet::CCSet(const CCSet& rSetObject) : CCObject(), m_pSet(new std::set<CCObject*>(*rSetObject.m_pSet)) {
    for (CCObject* pObject : *m_pSet) {
        pObject->retain();
    }
}

CCSet::~CCSet() {
    removeAllObjects();
    delete m_pSet;
}

CCSet* CCSet::create() {
    CCSet* pRet = new CCSet();
    pRet->autorelease();
    return pRet;
}

CCSet* CCSet::copy() {
    return new CCSet(*this);
}

CCSet* CCSet::mutableCopy() {
    return copy();
}

int CCSet::count() {
    return static_cast<int>(m_pSet->size());
}

void CCSet::addObject(CCObject* pObject) {
    // Inserting a duplicate reports false and takes no second reference, so one removeObject
    // undoes any number of adds.
    if (pObject && m_pSet->insert(pObject).second) {
        pObject->retain();
    }
}

void CCSet::removeObject(CCObject* pObject) {
    if (m_pSet->erase(pObject) > 0) {
        pObject->release();
    }
}

void CCSet::removeAllObjects() {
    // Empty the tree before releasing, so a dying member never sees itself still listed.
    std::set<CCObject*> members;
    members.swap(*m_pSet);
    for (CCObject* pObject : members) {
        pObject->release();
    }
}

bool CCSet::containsObject(CCObject* pObject) {
    return m_pSet->find(pObject) != m_pSet->end();
}

CCSetIterator CCSet::begin() {
    return m_pSet->begin();
}

CCSetIterator CCSet::end() {
    return m_pSet->end();
}

CCObject* CCSet::anyObject() {
    // Picks the member with the lowest address, whatever the order of insertion.
    return m_pSet->empty() ? nullptr : *m_pSet->begin();
}

void CCSet::acceptVisitor(CCDataVisitor& visitor) {
    visitor.visit(this);
}

} // namespace engine
