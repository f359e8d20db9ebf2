/*
 * Gives scripts a small surface over the node-graph reader. A script gets a reader from
 * createCCBReader, passes it to readCCBFromFile, asks getNodeTypeName which class a node fits and
 * attaches function ids with setCallback. LuaCCBAnimationWrapper works apart from the proxy and
 * holds one function id. Its animationCompleted takes the id out and runs it, while its destructor
 * releases an id that is still held.
 */
#include "CCBProxy.h"

#include "actions/CCActionCallFunc.h"
#include "cocoa/CCString.h"
#include "cocoa/CCRetainPtr.h"
#include "extensions/controls/CCControl.h"
#include "extensions/controls/CCControlButton.h"
#include "extensions/controls/CCScale9Sprite.h"
#include "extensions/node_graph/CCBReader.h"
#include "extensions/node_graph/CCNodeLoaderLibrary.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes/CCLayerColor.h"
#include "layers_scenes/CCLayerGradient.h"
#include "menu_nodes/CCMenu.h"
#include "menu_nodes/CCMenuItem.h"
#include "particle_nodes/CCParticleSystemQuad.h"
#include "script_support/CCScriptSupport.h"
#include "sprite_nodes/CCSprite.h"

namespace engine {

using extension::CCBReader;
using extension::CCNodeLoaderLibrary;

CCBProxy* CCBProxy::create() {
    // new leaves one reference, so release destroys an object whose init failed. On success
    // autorelease gives that reference to the pool, and a caller that keeps the proxy must retain
    // it.
    CCBProxy* ret = new CCBProxy();
    if (!ret->init()) {
        ret->release();
        return nullptr;
    }
    ret->autorelease();
    return ret;
}

CCBReader* CCBProxy::createCCBReader() {
    CCBReader* reader = new CCBReader(CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary());
    reader->autorelease();
    return reader;
}

CCNode* CCBProxy::readCCBFromFile(const char* pszFileName, CCBReader* pCCBReader, bool bSetOwner) {
    if (!pCCBReader || !pszFileName || !*pszFileName)
        return nullptr;
    return bSetOwner ? pCCBReader->load(pszFileName, this) : pCCBReader->load(pszFileName);
}

namespace {

// Gives each class a test with the same signature, so plain function pointers fit in one table.
template <typename T> bool is(CCObject* object) {
    return dynamic_cast<T*>(object) != nullptr;
}

// Subclasses before their bases, so that the first match is the most specific name.
struct STypeName {
    const char* name;
    bool (*test)(CCObject*);
};

const STypeName kTypeNames[] = {
    {"CCLabelTTF", is<CCLabelTTF>},
    {"CCLabelBMFont", is<CCLabelBMFont>},
    {"CCSprite", is<CCSprite>},
    {"CCControlButton", is<extension::CCControlButton>},
    {"CCLayerGradient", is<CCLayerGradient>},
    {"CCLayerColor", is<CCLayerColor>},
    {"CCScale9Sprite", is<extension::CCScale9Sprite>},
    {"CCMenu", is<CCMenu>},
    {"CCMenuItemAtlasFont", is<CCMenuItemAtlasFont>},
    {"CCMenuItemFont", is<CCMenuItemFont>},
    {"CCMenuItemLabel", is<CCMenuItemLabel>},
    {"CCMenuItemImage", is<CCMenuItemImage>},
    {"CCMenuItemToggle", is<CCMenuItemToggle>},
    {"CCMenuItemSprite", is<CCMenuItemSprite>},
    {"CCMenuItem", is<CCMenuItem>},
    {"CCLayer", is<CCLayer>},
    {"CCString", is<CCString>},
    {"CCParticleSystemQuad", is<CCParticleSystemQuad>},
};

} // namespace

const char* CCBProxy::getNodeTypeName(CCNode* pNode) {
    if (!pNode)
        return nullptr;
    // A subclass passes its bases' tests too: a CCMenuItemImage is also a CCMenuItem, so its own
    // row must come earlier. The names are literals, so the caller frees nothing.
    for (const STypeName& type : kTypeNames) {
        if (type.test(pNode))
            return type.name;
    }
    return "No Support";
}

void CCBProxy::setCallback(CCNode* node, int handle, int controlEvents) {
    if (!node)
        return;
    // Menu items have a single tap handler, so controlEvents plays no part for them. A node that
    // is neither a menu item nor a control is left unchanged.
    if (CCMenuItem* item = dynamic_cast<CCMenuItem*>(node)) {
        item->registerScriptTapHandler(handle);
    } else if (extension::CCControl* control = dynamic_cast<extension::CCControl*>(node)) {
        // The same handle is registered once for each set bit: controlEvents 33 (1 + 32) registers
        // it for masks 1 and 32. Bits above 8 are ignored.
        for (int i = 0; i <= 8; ++i) {
            if (controlEvents & (1 << i))
                control->addHandleOfControlEvent(handle, 1u << i);
        }
    }
}

LuaCCBAnimationWrapper::~LuaCCBAnimationWrapper() {
    // The id is 0 once animationCompleted has passed it on, so it is not released twice. At
    // shutdown the script engine may be gone, hence the null check.
    if (m_scriptHandler) {
        if (CCScriptEngineProtocol* engine = CCScriptEngineRegistry::sharedRegistry()->getScriptEngine())
            engine->releaseScriptHandler(m_scriptHandler);
    }
}

void LuaCCBAnimationWrapper::setScriptHandler(int handler) {
    m_scriptHandler = handler;
}

void LuaCCBAnimationWrapper::animationCompleted() {
    if (!m_scriptHandler)
        return;
    // The function may set a new completion callback, which releases this wrapper: the id is taken
    // out first (the call-function owns it from here) and the wrapper kept alive over the call.
    const int handler = m_scriptHandler;
    m_scriptHandler = 0;
    const CCRetainPtr<LuaCCBAnimationWrapper> hold(this);
    // execute runs the function at once, without a node to run the action on.
    CCCallFunc::create(handler)->execute();
}

} // namespace engine
