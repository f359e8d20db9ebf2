#ifndef ENGINE_SCRIPT_SUPPORT_CCSCRIPTSUPPORT_H
#define ENGINE_SCRIPT_SUPPORT_CCSCRIPTSUPPORT_H

#include <cstddef>

#include "cocoa/CCObject.h"

struct lua_State;
typedef int (*lua_CFunction)(lua_State* L);

namespace engine {

class CCTimer;
class CCLayer;
class CCMenuItem;
class CCNotificationCenter;
class CCCallFunc;
class CCAcceleration;
class CCSet;
class CCTouch;
class CCArray;

enum ccScriptType {
    kScriptTypeNone = 0,
    kScriptTypeLua = 1,
};

// Node life-cycle events handed to dispatchNodeEvent.
enum {
    kCCNodeOnEnter = 0,
    kCCNodeOnExit = 1,
    kCCNodeOnEnterTransitionDidFinish = 2,
    kCCNodeOnExitTransitionDidStart = 3,
    kCCNodeOnCleanup = 4,
};

// Touch phases handed to dispatchTouchEvent / dispatchTouchesEvent.
enum {
    kCCTouchBegan = 0,
    kCCTouchMoved = 1,
    kCCTouchEnded = 2,
    kCCTouchCancelled = 3,
};

// Keypad events handed to dispatchKeypadEvent.
enum {
    kTypeBackClicked = 1,
    kTypeMenuClicked = 2,
};

// Carries a script handler id inside the engine; dropping the last reference releases the handler.
class CCScriptHandlerEntry : public CCObject {
public:
    static CCScriptHandlerEntry* create(int nHandler);
    ~CCScriptHandlerEntry() override;

    int getHandler() const { return m_nHandler; }
    int getEntryId() const { return m_nEntryId; }

protected:
    explicit CCScriptHandlerEntry(int nHandler);

    int m_nHandler;
    int m_nEntryId;
};

// A layer's script touch registration.
class CCTouchScriptHandlerEntry : public CCScriptHandlerEntry {
public:
    static CCTouchScriptHandlerEntry* create(int nHandler, bool bIsMultiTouches, int nPriority,
                                             bool bSwallowsTouches);

    bool isMultiTouches() const { return m_bIsMultiTouches; }
    int getPriority() const { return m_nPriority; }
    bool getSwallowsTouches() const { return m_bSwallowsTouches; }

private:
    explicit CCTouchScriptHandlerEntry(int nHandler);
    bool init(bool bIsMultiTouches, int nPriority, bool bSwallowsTouches);

    bool m_bIsMultiTouches = false;
    int m_nPriority = 0;
    bool m_bSwallowsTouches = false;
};

// A script timer of the scheduler: the entry owns the timer that calls the handler.
class CCSchedulerScriptHandlerEntry : public CCScriptHandlerEntry {
public:
    static CCSchedulerScriptHandlerEntry* create(int nHandler, float fInterval, bool bPaused);
    ~CCSchedulerScriptHandlerEntry() override;

    CCTimer* getTimer() const { return m_pTimer; }
    bool isPaused() const { return m_bPaused; }
    void markedForDeletion() { m_bMarkedForDeletion = true; }
    bool isMarkedForDeletion() const { return m_bMarkedForDeletion; }

private:
    explicit CCSchedulerScriptHandlerEntry(int nHandler);
    bool init(float fInterval, bool bPaused);

    CCTimer* m_pTimer = nullptr;
    bool m_bPaused = false;
    bool m_bMarkedForDeletion = false;
};

// How native objects call back into scripts. Results are the handler's result unless stated.
class CCScriptEngineProtocol {
public:
    virtual ~CCScriptEngineProtocol() = default;

    virtual ccScriptType getScriptKind() = 0;
    // An object that scripts know about is being destroyed.
    virtual void releaseScriptObject(CCObject* pObj) = 0;
    // An object that scripts know about moves memory it owns (size bytes at from) to toSize bytes at to, or
    // frees it (to null): values scripts hold into that memory follow it or are let go. With to null this
    // comes before the memory is freed.
    virtual void scriptObjectMemoryMoved(CCObject* pObj, const void* from, std::size_t size, void* to,
                                         std::size_t toSize) {
        (void)pObj;
        (void)from;
        (void)size;
        (void)to;
        (void)toSize;
    }
    // The engine no longer needs the function behind the handler.
    virtual void releaseScriptHandler(int nHandler) = 0;
    // A new handler for the same function, or -1 when the handler is not a function.
    virtual int reassignScriptHandler(int nHandler) = 0;

    virtual int runScriptString(const char* codes) = 0;
    virtual int runScriptFile(const char* filename) = 0;
    virtual int callGlobalFunction(const char* functionName) = 0;

    virtual int dispatchNodeEvent(CCNode* pNode, int nAction) = 0;
    virtual int dispatchMenuItemEvent(CCMenuItem* pMenuItem) = 0;
    virtual int dispatchNotificationEvent(CCNotificationCenter* pNotificationCenter, const char* pszName) = 0;
    virtual int dispatchCallFuncEvent(CCCallFunc* pActionCallFunc, CCNode* pTarget) = 0;
    virtual int dispatchScheduleEvent(int nHandler, float fElapse, CCNode* pNode = nullptr) = 0;
    virtual int dispatchTouchesEvent(CCLayer* pLayer, int eventType, CCSet* pTouches) = 0;
    virtual int dispatchTouchEvent(CCLayer* pLayer, int eventType, CCTouch* pTouch) = 0;
    virtual int dispatchKeypadEvent(CCLayer* pLayer, int eventType) = 0;
    virtual int dispatchAccelerometerEvent(CCLayer* pLayer, CCAcceleration* pAccelerationValue) = 0;
    // typeName null means "CCObject".
    virtual int dispatchEvent(int nHandler, const char* pEventName, CCObject* pEventSource = nullptr,
                              const char* pEventSourceClassName = nullptr) = 0;
    virtual int dispatchEventWithArgs(int nHandler, CCArray* pArgs) = 0;

    virtual bool reportAssert(const char* msg) = 0;
    virtual bool parseConfigText(int type, const char* str) = 0;
    virtual void addScriptSearchPath(const char* path) = 0;
    virtual void addModuleLoader(lua_CFunction func) = 0;
};

// Holds the one installed script engine (owned). Main thread only.
class CCScriptEngineRegistry {
public:
    static CCScriptEngineRegistry* sharedRegistry();

    // Deletes the engine installed before (unless it is the same one); null uninstalls.
    void setScriptEngine(CCScriptEngineProtocol* pScriptEngine);
    CCScriptEngineProtocol* getScriptEngine() const { return m_pScriptEngine; }

private:
    CCScriptEngineRegistry() = default;

    CCScriptEngineProtocol* m_pScriptEngine = nullptr;
};

} // namespace engine

#endif
