#ifndef SCRIPTING_CCBPROXY_H
#define SCRIPTING_CCBPROXY_H

#include "layers_scenes/CCLayer.h"

namespace engine {

class CCNode;

namespace extension {
class CCBReader;
}

// What scripts use to read node-graph documents: it makes readers on the shared loader library, reads
// files with itself as owner, names a node's class and hands menu and control events to script
// functions.
class CCBProxy : public CCLayer {
public:
    CCBProxy() = default;

    static CCBProxy* create();

    // A new autoreleased reader on the shared loader library, with no assigner, resolver or listener.
    extension::CCBReader* createCCBReader();
    // The document's root, read with this proxy as owner when setOwner; null without a reader or name.
    CCNode* readCCBFromFile(const char* pszFileName, extension::CCBReader* pCCBReader,
                            bool bSetOwner = false);
    // The most specific script class name this node has, "No Support" when none fits; null for null.
    const char* getNodeTypeName(CCNode* pNode);
    // A menu item's tap handler, or a control's handler for each event bit (0 to 8) set in controlEvents.
    void setCallback(CCNode* node, int handle, int controlEvents = 1);
};

// Carries a script function as an animation manager's completion callback: called once, for the first
// completion after it was set.
class LuaCCBAnimationWrapper : public CCObject {
public:
    LuaCCBAnimationWrapper() = default;
    ~LuaCCBAnimationWrapper() override;

    void setScriptHandler(int handler);
    int getScriptHandler() const { return m_scriptHandler; }
    void animationCompleted();

private:
    int m_scriptHandler = 0;
};

} // namespace engine

#endif
