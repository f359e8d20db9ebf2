#ifndef ENGINE_SUPPORT_COMPONENT_CCCOMPONENTCONTAINER_H
#define ENGINE_SUPPORT_COMPONENT_CCCOMPONENTCONTAINER_H

namespace engine {

class CCComponent;
class CCDictionary;
class CCNode;

// A node's components by name. Made and deleted by its node. The first add schedules the node's
// per-frame update (which visits the components); removeAll unschedules it.
class CCComponentContainer {
public:
    explicit CCComponentContainer(CCNode* pNode);
    virtual ~CCComponentContainer();

    CCComponentContainer(const CCComponentContainer&) = delete;
    CCComponentContainer& operator=(const CCComponentContainer&) = delete;

    // Null for a null or unknown name.
    virtual CCComponent* get(const char* pName) const;
    // False for a null component or a name already taken.
    virtual bool add(CCComponent* pCom);
    virtual bool remove(const char* pName);
    // True whenever there are components, found or not.
    virtual bool remove(CCComponent* pCom);
    virtual void removeAll();
    // Updates every component, enabled or not, in the order they were added.
    virtual void visit(float fDelta);

    bool isEmpty() const;

private:
    CCDictionary* m_pComponents = nullptr;
    CCNode* m_pOwner;
};

} // namespace engine

#endif
