/*
 * Turns engine events into calls of script functions. A dispatch method takes the handler id from
 * the event's source, and an execute method turns the event code into a text and gives the stack a
 * callback that pushes the arguments. The callback runs inside the stack's protected call, so a
 * script error ends as result 0 instead of unwinding through engine frames. All calls share one
 * m_stack, which init creates and the destructor clears; the release and memory-moved notices test
 * it because they can arrive during teardown, while the other calls need it set.
 */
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

// Null for an unlisted code is what makes executeNodeEvent skip the call. The literals live as
// long as the program, so a callback can keep the bare pointer.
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

// Shared by the single-touch and multi-touch paths, so both send a script the same phase texts.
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

// Scripts work in the director's GL coordinates, so the view position is converted before it is
// pushed.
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
        // Stored only after init has succeeded: a failed start leaves the pointer null and the
        // next call tries again.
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
    // Forgetting the pointer lets defaultEngine build a new engine later instead of returning a
    // destroyed one.
    if (s_defaultEngine == this)
        s_defaultEngine = nullptr;
}

bool CCLuaEngine::init() {
    m_stack = CCLuaStack::create();
    if (!m_stack)
        return false;
    // create returns an autoreleased stack. This reference keeps it alive past the pool and is the
    // one the destructor gives back.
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

void CCLuaEngine::releaseScriptHandler(int nHandler) {
    if (m_stack)
        m_stack->releaseScriptHandler(nHandler);
}

// Returns the new id, or -1 when nHandler names no function. On success the stack leaves the
// function on top for its caller, and clean drops it here.
int CCLuaEngine::reassignScriptHandler(int nHandler) {
    int ret = m_stack->reassignScriptHandler(nHandler);
    m_stack->clean();
    return ret;
}

// The chunk's first result as an int. A text that does not compile gives 0, the same as a chunk
// that returns nothing.
int CCLuaEngine::runScriptString(const char* codes) {
    int ret = m_stack->runScriptString(codes);
    m_stack->clean();
    return ret;
}

// Here 0 means success and 1 failure, unlike the other calls, whose int is the script's own
// result. The stack leaves whatever the file returned in place, so clean is needed to remove it.
int CCLuaEngine::runScriptFile(const char* filename) {
    int ret = m_stack->runScriptFile(filename);
    m_stack->clean();
    return ret;
}

// A name that holds no function gives 0, which the caller can't tell from a function that returned
// 0 or nothing.
int CCLuaEngine::callGlobalFunction(const char* functionName) {
    int ret = m_stack->callGlobalFunction(functionName);
    m_stack->clean();
    return ret;
}

// A null node becomes handler 0, which executeNodeEvent turns into result 0.
int CCLuaEngine::dispatchNodeEvent(CCNode* pNode, int nAction) {
    return executeNodeEvent(pNode ? pNode->getScriptHandler() : 0, nAction);
}

int CCLuaEngine::executeNodeEvent(int nHandler, int nAction) {
    const char* name = nodeEventName(nAction);
    if (!nHandler || !name)
        return 0;
    return m_stack->callHandler(nHandler, [name](CCLuaStack* stack) { stack->pushText(name); });
}

int CCLuaEngine::dispatchMenuItemEvent(CCMenuItem* pMenuItem) {
    if (!pMenuItem)
        return 0;
    return executeMenuItemEvent(pMenuItem->getScriptTapHandler(), pMenuItem->getTag(), pMenuItem);
}

int CCLuaEngine::executeMenuItemEvent(int nHandler, int nTag, CCObject* pMenuItem) {
    if (!nHandler)
        return 0;
    return m_stack->callHandler(nHandler, [nTag, pMenuItem](CCLuaStack* stack) {
        stack->pushInteger(nTag);
        stack->pushEngineObject(pMenuItem, "CCMenuItem");
    });
}

// The name both finds the handler and is its only argument, so one script function can serve
// several notifications.
int CCLuaEngine::dispatchNotificationEvent(CCNotificationCenter* pNotificationCenter, const char* pszName) {
    if (!pNotificationCenter)
        return 0;
    const int handler = pNotificationCenter->getObserverHandlerByName(pszName);
    if (!handler)
        return 0;
    return m_stack->callHandler(handler, [pszName](CCLuaStack* stack) { stack->pushText(pszName); });
}

int CCLuaEngine::dispatchCallFuncEvent(CCCallFunc* pActionCallFunc, CCNode* pTarget) {
    return executeCallFuncEvent(pActionCallFunc ? pActionCallFunc->getScriptHandler() : 0, pTarget);
}

int CCLuaEngine::executeCallFuncEvent(int nHandler, CCNode* pTarget) {
    if (!nHandler)
        return 0;
    return m_stack->callHandler(nHandler, [pTarget](CCLuaStack* stack) {
        // The stack counts the arguments by what was pushed, so a null target means a call with no
        // arguments, not one with nil.
        if (pTarget)
            stack->pushEngineObject(pTarget, "CCNode");
    });
}

int CCLuaEngine::dispatchScheduleEvent(int nHandler, float fElapse, CCNode* pNode) {
    CC_UNUSED_PARAM(pNode);
    if (!nHandler)
        return 0;
    // Pushing plain numbers allocates nothing, so the stack can do it before the protected call
    // starts and needs no callback.
    return m_stack->callHandlerWithNumbers(nHandler, {static_cast<lua_Number>(fElapse)});
}

namespace {

// A null layer and a layer without an entry both give 0, the value the execute methods take as no
// handler.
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

// The handler gets the phase and one flat table holding x, y and id for each touch in turn. With
// two touches the first fills slots 1 to 3 and the second 4 to 6, so a script steps through it by
// three.
int CCLuaEngine::executeTouchesEvent(int nHandler, int eventType, CCSet* pTouches) {
    const char* phase = touchPhaseName(eventType);
    if (!nHandler || !phase || !pTouches)
        return 0;
    return m_stack->callHandler(nHandler, [phase, pTouches](CCLuaStack* stack) {
        lua_State* L = stack->getLuaState();
        stack->pushText(phase);
        lua_newtable(L);
        int index = 1;
        for (CCSetIterator it = pTouches->begin(); it != pTouches->end(); ++it) {
            CCTouch* touch = dynamic_cast<CCTouch*>(*it);
            // Skipped before index moves, so the triples stay free of gaps.
            if (!touch)
                continue;
            const CCPoint pt = touchLocationInGL(touch);
            lua_pushnumber(L, pt.x);
            // The pushed value sits above the table, hence -2. The call pops the value and leaves
            // the table on top for the next one, and finally as the handler's second argument.
            lua_rawseti(L, -2, index++);
            lua_pushnumber(L, pt.y);
            lua_rawseti(L, -2, index++);
            lua_pushinteger(L, touch->getID());
            lua_rawseti(L, -2, index++);
        }
    });
}

int CCLuaEngine::executeTouchEvent(int nHandler, int eventType, CCTouch* pTouch) {
    const char* phase = touchPhaseName(eventType);
    if (!nHandler || !phase || !pTouch)
        return 0;
    const CCPoint pt = touchLocationInGL(pTouch);
    // Capturing pt by reference is enough because the callback has run by the time callHandler
    // returns. Unlike the multi-touch call, x and y are separate arguments and no id is sent.
    return m_stack->callHandler(nHandler, [phase, &pt](CCLuaStack* stack) {
        stack->pushText(phase);
        stack->pushNumber(pt.x);
        stack->pushNumber(pt.y);
    });
}

int CCLuaEngine::executeKeypadEvent(int nHandler, int eventType) {
    const char* name = keypadEventName(eventType);
    if (!nHandler || !name)
        return 0;
    return m_stack->callHandler(nHandler, [name](CCLuaStack* stack) { stack->pushText(name); });
}

int CCLuaEngine::executeAccelerometerEvent(int nHandler, CCAcceleration* pAccelerationValue) {
    if (!nHandler || !pAccelerationValue)
        return 0;
    // As floats, as the handlers always had them.
    const CCAcceleration& a = *pAccelerationValue;
    // The narrowing rounds to about seven significant digits before the script sees a double:
    // 1000000.123 arrives as 1000000.125.
    return m_stack->callHandlerWithNumbers(nHandler,
                                           {static_cast<float>(a.x), static_cast<float>(a.y),
                                            static_cast<float>(a.z), static_cast<float>(a.timestamp)});
}

int CCLuaEngine::dispatchEvent(int nHandler, const char* pEventName, CCObject* pEventSource,
                               const char* pEventSourceClassName) {
    // No test of the id is needed here, since the stack's look-up gives 0 for one that names no
    // function. With a null source the handler gets the event name alone.
    return m_stack->callHandler(nHandler, [=](CCLuaStack* stack) {
        stack->pushText(pEventName);
        if (pEventSource)
            stack->pushEngineObject(pEventSource, pEventSourceClassName ? pEventSourceClassName : "CCObject");
    });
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
    // Shared by the events whose only argument is the view: scroll, zoom and the cell count.
    auto pushView = [view](CCLuaStack* stack) { stack->pushEngineObject(view, "CCTableView"); };
    switch (event) {
    case CCTableView::kTableViewScroll:
    case CCTableView::kTableViewZoom:
        return m_stack->callHandler(handler, pushView);
    case CCTableView::kTableCellTouched:
    case CCTableView::kTableCellHighLight:
    case CCTableView::kTableCellUnhighLight:
    case CCTableView::kTableCellWillRecycle:
        return m_stack->callHandler(handler, [view, value](CCLuaStack* stack) {
            stack->pushEngineObject(view, "CCTableView");
            // value comes as void*, so the cast adjusts nothing: the caller must have converted
            // the cell to CCObject* before passing it.
            stack->pushEngineObject(static_cast<CCObject*>(value), "CCTableViewCell");
        });
    case CCTableView::kTableCellSizeForIndex:
    case CCTableView::kTableCellSizeAtIndex: {
        if (!value || !resultArray) {
            return 0;
        }
        // The index goes to the script as the view counts it, with no shift to the script's
        // counting from 1.
        const int index = *static_cast<int*>(value);
        // One event reads two results, the other one. A handler that returns 80, 40 leaves 40 and
        // then 80 in resultArray; a result it omits becomes a plain CCObject, so the positions
        // still hold.
        return m_stack->callHandlerReturningArray(handler,
                                                  event == CCTableView::kTableCellSizeForIndex ? 2 : 1,
                                                  resultArray, [view, index](CCLuaStack* stack) {
                                                      stack->pushEngineObject(view, "CCTableView");
                                                      stack->pushInteger(index);
                                                  });
    }
    case CCTableView::kNumberOfCellsInTableView:
        if (!resultArray) {
            return 0;
        }
        return m_stack->callHandlerReturningArray(handler, 1, resultArray, pushView);
    default:
        return 0;
    }
}

int CCLuaEngine::dispatchEventWithArgs(int nHandler, CCArray* pArgs) {
    if (!pArgs)
        return 0;
    return m_stack->callHandler(nHandler, [pArgs](CCLuaStack* stack) {
        const unsigned int count = pArgs->count();
        // A C function is only promised a small number of free slots, so a long array needs room
        // reserved first. If there is none this raises a script error, which the protected call
        // catches.
        luaL_checkstack(stack->getLuaState(), static_cast<int>(count), "arguments of an event");
        for (unsigned int i = 0; i < count; ++i) {
            CCObject* arg = pArgs->objectAtIndex(i);
            if (!arg)
                continue;
            // Value objects become plain script values, so the handler can compute with them
            // directly; any other object goes over as an engine object.
            if (auto* v = dynamic_cast<CCInteger*>(arg)) {
                stack->pushInteger(v->getValue());
            } else if (auto* s = dynamic_cast<CCString*>(arg)) {
                // The explicit length keeps zero bytes inside the text.
                stack->pushTextWithLength(s->getCString(), static_cast<int>(s->length()));
            } else if (auto* d = dynamic_cast<CCDouble*>(arg)) {
                stack->pushNumber(static_cast<float>(d->getValue()));
            } else if (auto* f = dynamic_cast<CCFloat*>(arg)) {
                stack->pushNumber(f->getValue());
            } else if (auto* b = dynamic_cast<CCBool*>(arg)) {
                stack->pushBool(b->getValue());
            } else {
                stack->pushEngineObject(arg, "CCObject");
            }
        }
    });
}

// While a script call is running, the stack raises the message as a script error and control does
// not come back here. The lines after it run only when there was no call to unwind, and then the
// result is false.
bool CCLuaEngine::reportAssert(const char* msg) {
    bool ret = m_stack->reportAssert(msg);
    m_stack->clean();
    return ret;
}

bool CCLuaEngine::parseConfigText(int type, const char* str) {
    int result = 0;
    // A missing function, a script error and a result that converts to 0 all leave false. Numbers
    // are truncated first, so 0.5 counts as false, while true or the text "1" counts as true.
    m_stack->callProtected([this, type, str, &result](lua_State* L) {
        lua_getglobal(L, "__onParseConfig");
        if (!lua_isfunction(L, -1))
            return;
        m_stack->pushInteger(type);
        m_stack->pushText(str);
        lua_call(L, 2, 1);
        result = CCLuaStack::resultAsInt(L, -1);
    });
    m_stack->clean();
    return result != 0;
}

// The path goes to the end of package.path, so paths added earlier win when a module exists in
// both.
void CCLuaEngine::addScriptSearchPath(const char* path) {
    m_stack->addScriptSearchPath(path);
}

// The stack inserts at the second place and moves the rest back: after adding A and then B,
// require asks B before A.
void CCLuaEngine::addModuleLoader(lua_CFunction func) {
    m_stack->addModuleLoader(func);
}

} // namespace engine
