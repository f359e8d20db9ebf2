#ifndef SCRIPTING_CC_LUA_ENGINE_H
#define SCRIPTING_CC_LUA_ENGINE_H

#include "CCLuaStack.h"
#include "script_support/CCScriptSupport.h"

namespace engine {

class CCAcceleration;
class CCSet;
class CCTouch;
namespace extension {
class CCTableView;
}

// The script engine behind CCScriptEngineProtocol: each dispatch looks up the event's handler id,
// pushes the event's values in a fixed order through the stack, calls the handler and leaves the
// stack empty. Main thread only.
class CCLuaEngine : public CCScriptEngineProtocol {
public:
    // The process-wide engine, created (with its stack) on first use.
    static CCLuaEngine* defaultEngine();
    // The script engine installed in the registry when it is this kind; null otherwise. Bridge objects
    // call scripts through it, so that none runs without an installed engine.
    static CCLuaEngine* installedEngine();
    ~CCLuaEngine() override;

    CCLuaStack* getLuaStack() const { return m_stack; }

    ccScriptType getScriptKind() override { return kScriptTypeLua; }
    void releaseScriptObject(CCObject* pObj) override;
    void scriptObjectMemoryMoved(CCObject* pObj, const void* from, std::size_t size, void* to,
                                 std::size_t toSize) override;
    void releaseScriptHandler(int nHandler) override;
    int reassignScriptHandler(int nHandler) override;
    int runScriptString(const char* codes) override;
    int runScriptFile(const char* filename) override;
    int callGlobalFunction(const char* functionName) override;
    int dispatchNodeEvent(CCNode* pNode, int nAction) override;
    int dispatchMenuItemEvent(CCMenuItem* pMenuItem) override;
    int dispatchNotificationEvent(CCNotificationCenter* pNotificationCenter, const char* pszName) override;
    int dispatchCallFuncEvent(CCCallFunc* pActionCallFunc, CCNode* pTarget) override;
    int dispatchScheduleEvent(int nHandler, float fElapse, CCNode* pNode = nullptr) override;
    int dispatchTouchesEvent(CCLayer* pLayer, int eventType, CCSet* pTouches) override;
    int dispatchTouchEvent(CCLayer* pLayer, int eventType, CCTouch* pTouch) override;
    int dispatchKeypadEvent(CCLayer* pLayer, int eventType) override;
    int dispatchAccelerometerEvent(CCLayer* pLayer, CCAcceleration* pAccelerationValue) override;
    int dispatchEvent(int nHandler, const char* pEventName, CCObject* pEventSource = nullptr,
                      const char* pEventSourceClassName = nullptr) override;
    int dispatchEventWithArgs(int nHandler, CCArray* pArgs) override;
    bool reportAssert(const char* msg) override;
    bool parseConfigText(int type, const char* str) override;
    virtual void addScriptSearchPath(const char* path) override;
    virtual void addModuleLoader(lua_CFunction func) override;

    // A table view's event for the script handler the view keeps for it: the view, then a cell or an index
    // read through value (events 2 to 5 and 6 to 7). The data-source events (6 to 8) append their results
    // to resultArray, last first, and return 1 (0 on a script error). 0 for a null view, no handler or an
    // unknown event.
    int dispatchTableViewEvent(int event, extension::CCTableView* view, void* value, CCArray* resultArray);

    // The push-and-call halves of the object dispatches, for a handler id already looked up.
    // Each returns the handler's result (0 for handler 0 or a code outside the listed ones).
    int executeNodeEvent(int nHandler, int nAction);
    int executeMenuItemEvent(int nHandler, int nTag, CCObject* pMenuItem);
    int executeCallFuncEvent(int nHandler, CCNode* pTarget);
    int executeTouchesEvent(int nHandler, int eventType, CCSet* pTouches);
    int executeTouchEvent(int nHandler, int eventType, CCTouch* pTouch);
    int executeKeypadEvent(int nHandler, int eventType);
    int executeAccelerometerEvent(int nHandler, CCAcceleration* pAccelerationValue);

private:
    CCLuaEngine();
    bool init();

    CCLuaStack* m_stack = nullptr;
};

} // namespace engine

#endif
