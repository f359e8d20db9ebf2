#ifndef ENGINE_SUPPORT_COMPONENT_CCCOMPONENT_H
#define ENGINE_SUPPORT_COMPONENT_CCCOMPONENT_H

#include <string>

#include "cocoa/CCObject.h"
#include "cocoa/CCWeakPtr.h"

namespace engine {

class CCNode;

// A named behaviour attached to a node through its component container: told when it is added and
// removed, and updated once per frame while attached.
class CCComponent : public CCObject {
public:
    CCComponent();
    ~CCComponent() override;

    static CCComponent* create();

    virtual bool init();
    // Called when the component is added to a container.
    virtual void onEnter();
    // Called when it is removed.
    virtual void onExit();
    void update(float delta) override;
    virtual bool serialize(void* r);
    // Stored only: the container updates disabled components too.
    virtual bool isEnabled() const { return m_bEnabled; }
    virtual void setEnabled(bool b) { m_bEnabled = b; }

    const char* getName() const { return m_strName.c_str(); }
    // Copies the text; null means "".
    void setName(const char* pName);

    // Not retained: null once the owner goes.
    void setOwner(CCNode* pOwner);
    CCNode* getOwner() const { return m_pOwner; }

protected:
    CCWeakPtr<CCNode> m_pOwner;
    std::string m_strName;
    bool m_bEnabled = true;
};

} // namespace engine

#endif
