/*
 * Keeps a node's components in a dictionary keyed by the name each had when it was added, and
 * drives their lifecycle. The first add creates the dictionary, and until then the other methods
 * treat null as empty. Adding sets the owner, stores the component and then calls onEnter; removal
 * takes it out first, then calls onExit and clears the owner. That owner pointer doubles as the
 * membership mark tested by visit.
 */
#include "support/component/CCComponentContainer.h"

#include <vector>

#include "base_nodes/CCNode.h"
#include "cocoa/CCDictionary.h"
#include "support/component/CCComponent.h"

namespace engine {

CCComponentContainer::CCComponentContainer(CCNode* pNode) : m_pOwner(pNode) {}

// No onExit is called from here; the remove methods do that.
CCComponentContainer::~CCComponentContainer() {
    CC_SAFE_RELEASE(m_pComponents);
}

CCComponent* CCComponentContainer::get(const char* pName) const {
    if (!pName || !m_pComponents) {
        return nullptr;
    }
    return dynamic_cast<CCComponent*>(m_pComponents->objectForKey(pName));
}

bool CCComponentContainer::add(CCComponent* pCom) {
    if (!pCom) {
        return false;
    }
    if (!m_pComponents) {
        m_pComponents = new CCDictionary();
        m_pOwner->scheduleUpdate();
    }
    if (m_pComponents->objectForKey(pCom->getName())) {
        return false;
    }
    // Set before onEnter, so that the hook can already reach the node through getOwner.
    pCom->setOwner(m_pOwner);
    m_pComponents->setObject(pCom, pCom->getName());
    pCom->onEnter();
    return true;
}

bool CCComponentContainer::remove(const char* pName) {
    CCComponent* component = get(pName);
    if (!component) {
        return false;
    }
    // A component renamed after it was added is still found by its key.
    component->retain();
    m_pComponents->removeObjectForKey(pName);
    // The component has left the dictionary but still has its owner here, so onExit can use the
    // node.
    component->onExit();
    component->setOwner(nullptr);
    component->release();
    return true;
}

bool CCComponentContainer::remove(CCComponent* pCom) {
    if (!m_pComponents) {
        return false;
    }
    CCDictElement* element = nullptr;
    // Compares pointers, so a later rename does not matter. The walk stops at the match, since
    // onExit may have changed the dictionary.
    CCDICT_FOREACH(m_pComponents, element) {
        if (element->getObject() == pCom) {
            pCom->retain();
            m_pComponents->removeObjectForElement(element);
            pCom->onExit();
            pCom->setOwner(nullptr);
            pCom->release();
            break;
        }
    }
    return true;
}

void CCComponentContainer::removeAll() {
    if (!m_pComponents) {
        return;
    }
    // Walk a copy: a component's onExit may add or remove components.
    std::vector<CCComponent*> components;
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_pComponents, element) {
        CCComponent* component = static_cast<CCComponent*>(element->getObject());
        component->retain();
        components.push_back(component);
    }
    for (CCComponent* component : components) {
        // Looked up again because an earlier onExit may have removed it: if A's onExit removes B,
        // B is not found here and gets no second onExit, only the release that balances the copy's
        // retain.
        CCDictElement* found = nullptr;
        CCDICT_FOREACH(m_pComponents, element) {
            if (element->getObject() == component) {
                found = element;
                break;
            }
        }
        if (found) {
            m_pComponents->removeObjectForElement(found);
            component->onExit();
            component->setOwner(nullptr);
        }
        component->release();
    }
    m_pOwner->unscheduleUpdate();
}

void CCComponentContainer::visit(float fDelta) {
    if (!m_pComponents) {
        return;
    }
    // A component may remove components (itself included) from its update: walk a retained copy and
    // skip those that left this container meanwhile.
    std::vector<CCComponent*> components;
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_pComponents, element) {
        CCComponent* component = static_cast<CCComponent*>(element->getObject());
        component->retain();
        components.push_back(component);
    }
    for (CCComponent* component : components) {
        // Removal clears the owner, so a component removed by an earlier one's update fails this
        // test. One added during the walk is not in the copy and waits for the next visit.
        if (component->getOwner() == m_pOwner) {
            component->update(fDelta);
        }
        component->release();
    }
}

bool CCComponentContainer::isEmpty() const {
    return !m_pComponents || m_pComponents->count() == 0;
}

} // namespace engine
