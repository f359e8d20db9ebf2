#include "CCLuaEngine.h"

#include "CCDirector.h"
#include "actions/CCActionCallFunc.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCBool.h"
#include "cocoa/CCDouble.h"
#include "cocoa/CCFloat.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCSet.h"
#include "cocoa/CCString.h"
#include "extensions/scroll_views/CCTableView.h"
#include "layers_scenes/CCLayer.h"
#include "menu_nodes/CCMenuItem.h"
#include "platform/CCAccelerometerDelegate.h"
#include "support/CCNotificationCenter.h"
#include "touch_dispatcher/CCTouch.h"

namespace engine {

namespace {

CCLuaEngine* s_defaultEngine = nullptr;

const char* nodeEventName(int action) {
    switch (action) {
    case kCCNodeOnEnter:
        return "enter";
    case kCCNodeOnExit:
        return "exit";
    case kCCNodeOnEnterTransitionDidFinish:
        return "enterTransitionFinish";
    case kCCNodeOnExitTransitionDidStart:
        return "exitTransitionStart";
    case kCCNodeOnCleanup:
        return "cleanup";
    default:
        return nullptr;
    }
}

const char* touchPhaseName(int phase) {
    switch (phase) {
    case kCCTouchBegan:
        return "began";
    case kCCTouchMoved:
        return "moved";
    case kCCTouchEnded:
        return "ended";
    case kCCTouchCancelled:
        return "cancelled";
    default:
        return nullptr;
    }
}

const char* keypadEventName(int key) {
    switch (key) {
    case kTypeBackClicked:
        return "backClicked";
    case kTypeMenuClicked:
        return "menuClicked";
    default:
        return nullptr;
    }
}

CCPoint touchLocationInGL(CCTouch* touch) {
    return CCDirector::sharedDirector()->convertToGL(touch->getLocationInView());
}

} // namespace

CCLuaEngine* CCLuaEngine::defaultEngine() {
    if (!s_defaultEngine) {
        CCLuaEngine* engine = new CCLuaEngine();
        if (!engine->init()) {
            delete engine;
            return nullptr;
        }
        s_defaultEngine = engine;
    }
    return s_defaultEngine;
}

CCLuaEngine* CCLuaEngine::installedEngine() {
    return dynamic_cast<CCLuaEngine*>(CCScriptEngineRegistry::sharedRegistry()->getScriptEngine());
}

CCLuaEngine::CCLuaEngine() = default;

CCLuaEngine::~CCLuaEngine() {
    // Objects that die while the stack goes away must find no stack to call into.
    CCLuaStack* stack = m_stack;
    m_stack = nullptr;
    CC_SAFE_RELEASE(stack);
    if (s_defaultEngine == this)
        s_defaultEngine = nullptr;
}

bool CCLuaEngine::init() {
    m_stack = CCLuaStack::create();
    if (!m_stack)
        return false;
    m_stack->retain();
    return true;
}

void CCLuaEngine::releaseScriptObject(CCObject* pObj) {
    if (m_stack)
        m_stack->releaseScriptObject(pObj);
}

void CCLuaEngine::scriptObjectMemoryMoved(CCObject* pObj, const void* from, std::size_t size, void* to,
                                          std::size_t toSize) {
    if (m_stack)
        m_stack->scriptObjectMemoryMoved(pObj, from, size, to, toSize);
}

void CCLuaEngine::objectEndsOver() {
    if (m_stack)
        m_stack->objectEndsOver();
}

void CCLuaEngine::releaseScriptHandler(int nHandler) {
    if (m_stack)
        m_stack->releaseScriptHandler(nHandler);
}

int CCLuaEngine::reassignScriptHandler(int nHandler) {
    int ret = m_stack->reassignScriptHandler(nHandler);
    m_stack->clean();
    return ret;
}

int CCLuaEngine::runScriptString(const char* codes) {
    int ret = m_stack->runScriptString(codes);
    m_stack->clean();
    return ret;
}

int CCLuaEngine::runScriptFile(const char* filename) {
    int ret = m_stack->runScriptFile(filename);
    m_stack->clean();
    return ret;
}

int CCLuaEngine::callGlobalFunction(const char* functionName) {
    int ret = m_stack->callGlobalFunction(functionName);
    m_stack->clean();
    return ret;
}

int CCLuaEngine::dispatchNodeEvent(CCNode* pNode, int nAction) {
    return executeNodeEvent(pNode ? pNode->getScriptHandler() : 0, nAction);
}

int CCLuaEngine::executeNodeEvent(int nHandler, int nAction) {
    const char* name = nodeEventName(nAction);
    if (!nHandler || !name)
        return 0;
    m_stack->pushText(name);
    return m_stack->executeHandler(nHandler, 1);
}

int CCLuaEngine::dispatchMenuItemEvent(CCMenuItem* pMenuItem) {
    if (!pMenuItem)
        return 0;
    return executeMenuItemEvent(pMenuItem->getScriptTapHandler(), pMenuItem->getTag(), pMenuItem);
}

int CCLuaEngine::executeMenuItemEvent(int nHandler, int nTag, CCObject* pMenuItem) {
    if (!nHandler)
        return 0;
    m_stack->pushInteger(nTag);
    m_stack->pushEngineObject(pMenuItem, "CCMenuItem");
    return m_stack->executeHandler(nHandler, 2);
}

int CCLuaEngine::dispatchNotificationEvent(CCNotificationCenter* pNotificationCenter, const char* pszName) {
    if (!pNotificationCenter)
        return 0;
    const int handler = pNotificationCenter->getObserverHandlerByName(pszName);
    if (!handler)
        return 0;
    m_stack->pushText(pszName);
    return m_stack->executeHandler(handler, 1);
}

int CCLuaEngine::dispatchCallFuncEvent(CCCallFunc* pActionCallFunc, CCNode* pTarget) {
    return executeCallFuncEvent(pActionCallFunc ? pActionCallFunc->getScriptHandler() : 0, pTarget);
}

int CCLuaEngine::executeCallFuncEvent(int nHandler, CCNode* pTarget) {
    if (!nHandler)
        return 0;
    int numArgs = 0;
    if (pTarget) {
        m_stack->pushEngineObject(pTarget, "CCNode");
        numArgs = 1;
    }
    return m_stack->executeHandler(nHandler, numArgs);
}

int CCLuaEngine::dispatchScheduleEvent(int nHandler, float fElapse, CCNode* pNode) {
    CC_UNUSED_PARAM(pNode);
    if (!nHandler)
        return 0;
    m_stack->pushNumber(fElapse);
    return m_stack->executeHandler(nHandler, 1);
}

namespace {

int touchHandlerOf(CCLayer* layer) {
    CCTouchScriptHandlerEntry* entry = layer ? layer->getScriptTouchHandlerEntry() : nullptr;
    return entry ? entry->getHandler() : 0;
}

int keypadHandlerOf(CCLayer* layer) {
    CCScriptHandlerEntry* entry = layer ? layer->getScriptKeypadHandlerEntry() : nullptr;
    return entry ? entry->getHandler() : 0;
}

int accelerateHandlerOf(CCLayer* layer) {
    CCScriptHandlerEntry* entry = layer ? layer->getScriptAccelerateHandlerEntry() : nullptr;
    return entry ? entry->getHandler() : 0;
}

} // namespace

int CCLuaEngine::dispatchTouchesEvent(CCLayer* pLayer, int eventType, CCSet* pTouches) {
    return executeTouchesEvent(touchHandlerOf(pLayer), eventType, pTouches);
}

int CCLuaEngine::dispatchTouchEvent(CCLayer* pLayer, int eventType, CCTouch* pTouch) {
    return executeTouchEvent(touchHandlerOf(pLayer), eventType, pTouch);
}

int CCLuaEngine::dispatchKeypadEvent(CCLayer* pLayer, int eventType) {
    return executeKeypadEvent(keypadHandlerOf(pLayer), eventType);
}

int CCLuaEngine::dispatchAccelerometerEvent(CCLayer* pLayer, CCAcceleration* pAccelerationValue) {
    return executeAccelerometerEvent(accelerateHandlerOf(pLayer), pAccelerationValue);
}

int CCLuaEngine::executeTouchesEvent(int nHandler, int eventType, CCSet* pTouches) {
    const char* phase = touchPhaseName(eventType);
    if (!nHandler || !phase || !pTouches)
        return 0;
    lua_State* L = m_stack->getLuaState();
    m_stack->pushText(phase);
    lua_newtable(L);
    int index = 1;
    for (CCSetIterator it = pTouches->begin(); it != pTouches->end(); ++it) {
        CCTouch* touch = dynamic_cast<CCTouch*>(*it);
        if (!touch)
            continue;
        const CCPoint pt = touchLocationInGL(touch);
        lua_pushnumber(L, pt.x);
        lua_rawseti(L, -2, index++);
        lua_pushnumber(L, pt.y);
        lua_rawseti(L, -2, index++);
        lua_pushinteger(L, touch->getID());
        lua_rawseti(L, -2, index++);
    }
    return m_stack->executeHandler(nHandler, 2);
}

int CCLuaEngine::executeTouchEvent(int nHandler, int eventType, CCTouch* pTouch) {
    const char* phase = touchPhaseName(eventType);
    if (!nHandler || !phase || !pTouch)
        return 0;
    const CCPoint pt = touchLocationInGL(pTouch);
    m_stack->pushText(phase);
    m_stack->pushNumber(pt.x);
    m_stack->pushNumber(pt.y);
    return m_stack->executeHandler(nHandler, 3);
}

int CCLuaEngine::executeKeypadEvent(int nHandler, int eventType) {
    const char* name = keypadEventName(eventType);
    if (!nHandler || !name)
        return 0;
    m_stack->pushText(name);
    return m_stack->executeHandler(nHandler, 1);
}

int CCLuaEngine::executeAccelerometerEvent(int nHandler, CCAcceleration* pAccelerationValue) {
    if (!nHandler || !pAccelerationValue)
        return 0;
    m_stack->pushNumber(static_cast<float>(pAccelerationValue->x));
    m_stack->pushNumber(static_cast<float>(pAccelerationValue->y));
    m_stack->pushNumber(static_cast<float>(pAccelerationValue->z));
    m_stack->pushNumber(static_cast<float>(pAccelerationValue->timestamp));
    return m_stack->executeHandler(nHandler, 4);
}

int CCLuaEngine::dispatchEvent(int nHandler, const char* pEventName, CCObject* pEventSource,
                               const char* pEventSourceClassName) {
    m_stack->pushText(pEventName);
    int numArgs = 1;
    if (pEventSource) {
        m_stack->pushEngineObject(pEventSource, pEventSourceClassName ? pEventSourceClassName : "CCObject");
        numArgs = 2;
    }
    return m_stack->executeHandler(nHandler, numArgs);
}

int CCLuaEngine::dispatchTableViewEvent(int event, extension::CCTableView* view, void* value,
                                        CCArray* resultArray) {
    using extension::CCTableView;
    if (!view) {
        return 0;
    }
    const int handler = view->getScriptHandler(event);
    if (handler == 0) {
        return 0;
    }
    switch (event) {
    case CCTableView::kTableViewScroll:
    case CCTableView::kTableViewZoom:
        m_stack->pushEngineObject(view, "CCTableView");
        return m_stack->executeHandler(handler, 1);
    case CCTableView::kTableCellTouched:
    case CCTableView::kTableCellHighLight:
    case CCTableView::kTableCellUnhighLight:
    case CCTableView::kTableCellWillRecycle:
        m_stack->pushEngineObject(view, "CCTableView");
        m_stack->pushEngineObject(static_cast<CCObject*>(value), "CCTableViewCell");
        return m_stack->executeHandler(handler, 2);
    case CCTableView::kTableCellSizeForIndex:
    case CCTableView::kTableCellSizeAtIndex:
        if (!value) {
            return 0;
        }
        m_stack->pushEngineObject(view, "CCTableView");
        m_stack->pushInteger(*static_cast<int*>(value));
        return m_stack->executeHandlerReturningArray(
            handler, 2, event == CCTableView::kTableCellSizeForIndex ? 2 : 1, resultArray);
    case CCTableView::kNumberOfCellsInTableView:
        m_stack->pushEngineObject(view, "CCTableView");
        return m_stack->executeHandlerReturningArray(handler, 1, 1, resultArray);
    default:
        return 0;
    }
}

int CCLuaEngine::dispatchEventWithArgs(int nHandler, CCArray* pArgs) {
    if (!pArgs)
        return 0;
    int numArgs = 0;
    const unsigned int count = pArgs->count();
    for (unsigned int i = 0; i < count; ++i) {
        CCObject* arg = pArgs->objectAtIndex(i);
        if (!arg)
            continue;
        if (auto* v = dynamic_cast<CCInteger*>(arg)) {
            m_stack->pushInteger(v->getValue());
        } else if (auto* s = dynamic_cast<CCString*>(arg)) {
            m_stack->pushTextWithLength(s->getCString(), static_cast<int>(s->length()));
        } else if (auto* d = dynamic_cast<CCDouble*>(arg)) {
            m_stack->pushNumber(static_cast<float>(d->getValue()));
        } else if (auto* f = dynamic_cast<CCFloat*>(arg)) {
            m_stack->pushNumber(f->getValue());
        } else if (auto* b = dynamic_cast<CCBool*>(arg)) {
            m_stack->pushBool(b->getValue());
        } else {
            m_stack->pushEngineObject(arg, "CCObject");
        }
        ++numArgs;
    }
    return m_stack->executeHandler(nHandler, numArgs);
}

bool CCLuaEngine::reportAssert(const char* msg) {
    bool ret = m_stack->reportAssert(msg);
    m_stack->clean();
    return ret;
}

bool CCLuaEngine::parseConfigText(int type, const char* str) {
    lua_State* L = m_stack->getLuaState();
    lua_getglobal(L, "__onParseConfig");
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    m_stack->pushInteger(type);
    m_stack->pushText(str);
    return m_stack->execute(2) != 0;
}

void CCLuaEngine::addScriptSearchPath(const char* path) {
    m_stack->addScriptSearchPath(path);
}

void CCLuaEngine::addModuleLoader(lua_CFunction func) {
    m_stack->addModuleLoader(func);
}

} // namespace engine
