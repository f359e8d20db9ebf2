#ifndef EXTENSIONS_COMPONENTS_CCCOMRENDER_H
#define EXTENSIONS_COMPONENTS_CCCOMRENDER_H

#include "support/component/CCComponent.h"

namespace engine {
namespace extension {

// A visual node (sprite, tile map, particles, armature or widget layout) shown as a child of the
// component's owner while the component is attached.
class CCComRender : public CCComponent {
public:
    CCComRender();
    CCComRender(CCNode* node, const char* name);
    ~CCComRender() override;

    static CCComRender* create();
    static CCComRender* create(CCNode* node, const char* name);
    static CCObject* createInstance();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool serialize(void* r) override;

    virtual CCNode* getNode() { return m_pRender; }
    // Retains the new node and releases the old one; neither is moved between owners.
    virtual void setNode(CCNode* node);

private:
    CCNode* m_pRender = nullptr;
};

} // namespace extension
} // namespace engine

#endif
