#ifndef SCRIPTING_CC_LUA_STACK_H
#define SCRIPTING_CC_LUA_STACK_H

#include <lua.hpp>

#include <cstddef>
#include <initializer_list>
#include <type_traits>

#include "CCLuaVariant.h"
#include "cocoa/CCObject.h"

struct toluafix_TypeCheck;

namespace engine {

class CCArray;

// Owns the program's one script state: opens the libraries and binding modules, installs the
// module loader, and is the only place native code pushes values and calls scripts. Every call is
// protected, the pushes of its arguments and the look-up of its function included: a script error
// never reaches native code; it goes to the global "__G__TRACKBACK__" when scripts define one. A
// script's os.exit ends the scripts (see requestExit) instead of the process; an error outside every
// protected call ends the process at once with a log line, running no exit handler. Main thread only.
class CCLuaStack : public CCObject {
public:
    // A new autoreleased, initialised stack.
    static CCLuaStack* create();
    // A generated binding module of a library above the script host (the game's): every stack made
    // from now on opens it right after the engine module, in the order added, with its type checks
    // (null for none) behind the checked cast. Adding the same open function again changes nothing.
    static void addBindingModule(lua_CFunction open, const toluafix_TypeCheck* typeChecks);
    // Closes the script state (script values of engine objects become unreachable with it).
    ~CCLuaStack() override;

    lua_State* getLuaState() const { return m_state; }
    // Positive exactly while a protected call made through this stack is running.
    int getCallDepth() const { return m_callDepth; }
    // Calls nested deeper than this (a handler whose engine call runs a handler, and so on) are not
    // made: the error is reported once and every script still running inside the outermost call
    // is unwound with it, so the native stack cannot overflow.
    static constexpr int kMaxCallDepth = 40;

    // package.path = "<old>;<path>/?.lua".
    virtual void addScriptSearchPath(const char* path);
    // package.path = "<path>/?.lua;<old>"; nothing for a null or empty path.
    virtual void prependScriptSearchPath(const char* path);
    // Inserts the loader second in package.loaders (after the preload searcher).
    virtual void addModuleLoader(lua_CFunction func);

    virtual void releaseScriptObject(CCObject* pObj);
    // The script values into memory of the object follow its move (toluafix_moveFieldMemory).
    virtual void scriptObjectMemoryMoved(CCObject* pObj, const void* from, std::size_t size, void* to,
                                         std::size_t toSize);
    virtual void releaseScriptHandler(int nHandler);
    // A new handler id for the function of nHandler, or -1; on success the function stays on the stack.
    virtual int reassignScriptHandler(int nHandler);

    // Compiles and runs the text; the result as execute gives it.
    virtual int runScriptString(const char* codes);
    // Runs a plain (not scrambled) script file found through the search paths: 0 success, 1 failure.
    // The chunk's results stay on the stack.
    virtual int runScriptFile(const char* filename);
    // Calls a global function without arguments; 0 when it is not a function.
    virtual int callGlobalFunction(const char* functionName);

    // Empties the stack.
    virtual void clean();

    virtual void pushInteger(int intValue);
    virtual void pushNumber(float floatValue);
    virtual void pushBool(bool boolValue);
    // nil for null.
    virtual void pushText(const char* stringValue);
    // Exactly length bytes (embedded NULs kept); nil for null, "" for a length below 1.
    virtual void pushTextWithLength(const char* stringValue, int length);
    virtual void pushNil();
    // The object's one script value, as typeName on its first push; nil for null.
    virtual void pushEngineObject(CCObject* objectValue, const char* typeName);
    virtual void pushVariant(const CCLuaVariant& value);
    virtual void pushVariantDictionary(const CCLuaVariantDict& dict);
    virtual void pushVariantArray(const CCLuaVariantArray& array);
    // One array table of the bytes' values (0 to 255), indices from 1; an empty table for none.
    virtual void pushByteArray(const unsigned char* bytes, int length);
    // Pushes the function of the handler id; false (nothing pushed) when there is none.
    virtual bool pushHandler(int nHandler);

    // Runs body(L) inside one protected call of this stack, with the nesting limit, the exit check and
    // the error report of a handler's call: an error raised anywhere in it (a finalizer that an
    // allocation of a push runs, out of memory, the script body calls with lua_call) is reported as a
    // handler's error, and the native frames between are unwound with their destructors. What body
    // leaves on the stack is dropped. False when the call was not made or raised.
    template <class Body> bool callProtected(Body&& body) {
        using Fn = std::remove_reference_t<Body>;
        auto run = [](lua_State* L, void* fn) {
            (*static_cast<Fn*>(fn))(L);
            return 0;
        };
        return runProtected(run, &body, 0, 0) == 0;
    }
    // Calls the handler with the values push(stack) pushes (nothing is pushed when the id names no
    // function), all inside one protected call; the result as execute gives it.
    template <class Push> int callHandler(int nHandler, Push&& push) {
        return callHandlerWith(nHandler, &pushWith<std::remove_reference_t<Push>>, &push, nullptr, 0, 0);
    }
    // A handler call whose arguments are numbers: pushing a number allocates nothing and runs no
    // script, so they are pushed before the protected call, the cheapest one there is (per-frame
    // handlers). The result as execute gives it.
    int callHandlerWithNumbers(int nHandler, std::initializer_list<lua_Number> numbers);
    // executeHandlerReturningArray with the values push(stack) pushes, inside one protected call.
    template <class Push>
    int callHandlerReturningArray(int nHandler, int numResults, CCArray* resultArray, Push&& push) {
        return callHandlerWith(nHandler, &pushWith<std::remove_reference_t<Push>>, &push, resultArray,
                               numResults, 0);
    }

    // A script result as the int the native callers expect: numbers and numeric texts truncated toward
    // zero (held to the int range, NaN 0), booleans 1/0, anything else 0.
    static int resultAsInt(lua_State* L, int index);

    // Calls the function below the top n values with them as arguments and one result: the result
    // as an int (resultAsInt); 0 on error.
    // The function, the arguments and the result are popped.
    virtual int execute(int numArgs);
    // Calls the handler with the top n values; empties the whole stack afterwards. The values were
    // pushed before the call is protected: plain ones (numbers, booleans, nil, light user data), or
    // ones pushed inside a protected call; anything else is pushed through callHandler.
    virtual int executeHandler(int nHandler, int numArgs);
    // Calls the handler with the top n values and numResults results, appended to resultArray from the
    // last result to the first (booleans as CCBool, numbers as CCDouble, texts as CCString, engine
    // objects as themselves, anything else as a plain CCObject placeholder so positions hold).
    // 1 on success or when the handler names no function, 0 on error or a null array.
    virtual int executeHandlerReturningArray(int nHandler, int numArgs, int numResults, CCArray* resultArray);
    // Ends the scripts: from now on no call runs any script, and the application (when there is one)
    // is asked to exit with the status after its normal shutdown. os.exit calls it and then unwinds the
    // running script with an error that is not reported. The first request wins.
    void requestExit(int status);
    bool isExitRequested() const { return m_exitRequested; }
    int getExitStatus() const { return m_exitStatus; }

    // While a call is running, raises "ASSERT FAILED ON LUA EXECUTE: <message>" in it (does not
    // return); otherwise returns false.
    virtual bool reportAssert(const char* msg);

protected:
    CCLuaStack();
    bool init();

private:
    using PushFn = void (*)(CCLuaStack* stack, void* data);
    template <class Push> static void pushWith(CCLuaStack* stack, void* push) {
        (*static_cast<Push*>(push))(stack);
    }
    // Calls body(L, data) protected with the top numArgs values as its arguments (at 1..numArgs) and
    // the error reporter as the message handler. Keeps the numResults results body returns in place of
    // the arguments (all of them for LUA_MULTRET) on success, else pops them. The status of the call,
    // LUA_ERRRUN when it was refused.
    int runProtected(int (*body)(lua_State* L, void* data), void* data, int numArgs, int numResults);
    // Pushes the function of the handler id, or nil, through the table of handlers: allocates nothing.
    void pushHandlerFunction(int nHandler);
    // The handler called protected with the top numArgs values, which are already safe where they
    // are; execute's int result. Empties the stack.
    int callWithPushedValues(int nHandler, int numArgs);
    // The handler call behind the handler entries: the top numArgs values, then what push pushes (when
    // not null) are its arguments. Without an array, execute's int result; with one, the results as
    // executeHandlerReturningArray gives them. Empties the stack.
    int callHandlerWith(int nHandler, PushFn push, void* pushData, CCArray* resultArray, int numResults,
                        int numArgs);
    void pushVariantAtDepth(const CCLuaVariant& value, int depth);
    bool installExit();
    // At the nesting limit: reports the error (the first time) and returns true.
    bool refuseNestedCall();
    // After a call returned: once the outermost call is over, stops unwinding nested scripts and runs
    // the finalizers that waited for room.
    void endCall();

    lua_State* m_state = nullptr;
    int m_callDepth = 0;
    // Finalizers waiting for room (luaWaitingFinalizers).
    const int* m_waitingFinalizers = nullptr;
    int m_errorReporterRef = LUA_NOREF;
    int m_protectedRunnerRef = LUA_NOREF;
    int m_handlerTableRef = LUA_NOREF;
    bool m_exitRequested = false;
    int m_exitStatus = 0;
    bool m_unwindingNested = false;
    lua_Hook m_savedHook = nullptr;
    int m_savedHookMask = 0;
    int m_savedHookCount = 0;
};

} // namespace engine

#endif
