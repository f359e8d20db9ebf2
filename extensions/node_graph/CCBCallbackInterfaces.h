#ifndef EXTENSIONS_NODE_GRAPH_CCBCALLBACKINTERFACES_H
#define EXTENSIONS_NODE_GRAPH_CCBCALLBACKINTERFACES_H

#include "cocoa/CCObject.h"
#include "extensions/controls/CCInvocation.h"

namespace engine {

class CCNode;

namespace extension {

class CCBValue;
class CCNodeLoader;

// Implemented by an owner, a document root or the loading code to take outlets and custom properties.
class CCBMemberVariableAssigner {
public:
    virtual ~CCBMemberVariableAssigner() = default;
    // True when the outlet was taken.
    virtual bool assignMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode) = 0;
    // True when the custom property was taken.
    virtual bool assignCustomProperty(CCObject* pTarget, const char* pMemberVariableName, CCBValue* pValue) {
        (void)pTarget;
        (void)pMemberVariableName;
        (void)pValue;
        return false;
    }
};

// Turns the callback names of a document into member functions of a target.
class CCBSelectorResolver {
public:
    virtual ~CCBSelectorResolver() = default;
    virtual SEL_MenuHandler resolveMenuItemSelector(CCObject* pTarget, const char* pSelectorName) = 0;
    virtual SEL_CallFuncN resolveCallFuncSelector(CCObject* pTarget, const char* pSelectorName) {
        (void)pTarget;
        (void)pSelectorName;
        return nullptr;
    }
    virtual SEL_CCControlHandler resolveControlSelector(CCObject* pTarget, const char* pSelectorName) = 0;
};

// Told once a node and all its children are read.
class CCNodeLoaderListener {
public:
    virtual ~CCNodeLoaderListener() = default;
    virtual void nodeLoaded(CCNode* pNode, CCNodeLoader* pNodeLoader) = 0;
};

} // namespace extension
} // namespace engine

#endif
