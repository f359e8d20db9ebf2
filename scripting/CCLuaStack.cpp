#include "CCLuaStack.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CCLuaModuleLoader.h"
#include "CCLuaObjcBridge.h"
#include "LuaProtectedFinalizers.h"
#include "bindings/engine/base_nodes/node_support.h"
#include "bindings/extensions/editor_manual_support.h"
#include "bindings/extensions/tolua_editor.h"
#include "bindings/extensions/scroll_views/scroll_views_support.h"
#include "tolua/tolua_class_fixup.h"
#include "tolua/tolua_conversions.h"
#include "bindings/tolua_engine.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCBool.h"
#include "cocoa/CCDouble.h"
#include "cocoa/CCString.h"
#include "platform/CCApplication.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "tolua/tolua_fix.h"

namespace engine {

namespace {

struct SBindingModule {
    lua_CFunction open;
    const toluafix_TypeCheck* typeChecks;
};

std::vector<SBindingModule>& bindingModules() {
    static std::vector<SBindingModule> modules;
    return modules;
}

// Scripts' print is silent in the client.
int silentPrint(lua_State* L) {
    (void)L;
    return 0;
}

// A script number as the int the native callers expect: truncated toward zero, and kept defined for
// values an int cannot hold (NaN gives 0, the rest saturate).
int numberToInt(lua_Number n) {
    if (std::isnan(n))
        return 0;
    if (n >= 2147483647.0)
        return 2147483647;
    if (n <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(n);
}

// True for a script value of a bound class that is CCObject or derives from it. Checked by hand:
// tolua_isusertype crashes on user data that has no metatable.
bool isEngineObjectValue(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index))
        return false;
    const int top = lua_gettop(L); // the metatable
    bool found = false;
    lua_pushvalue(L, top);
    lua_rawget(L, LUA_REGISTRYINDEX); // the class name the runtime recorded for it
    if (lua_type(L, -1) == LUA_TSTRING) {
        if (std::strcmp(lua_tostring(L, -1), "CCObject") == 0) {
            found = true;
        } else {
            lua_pushstring(L, "tolua_super");
            lua_rawget(L, LUA_REGISTRYINDEX);
            if (lua_istable(L, -1)) {
                lua_pushvalue(L, top);
                lua_rawget(L, -2);
                if (lua_istable(L, -1)) {
                    lua_pushstring(L, "CCObject");
                    lua_rawget(L, -2);
                    found = lua_toboolean(L, -1) != 0;
                }
            }
        }
    }
    lua_settop(L, top - 1);
    return found;
}

// The exit request value os.exit unwinds with, and the message handler of every protected call: it
// lets the exit request through unreported and hands every other error to "__G__TRACKBACK__" (looked
// up when the error happens; the tail call keeps the levels debug.traceback sees).
const char kExitChunk[] = R"(
local setmetatable, rawequal, type = setmetatable, rawequal, type
local exitRequest = setmetatable({}, {__tostring = function() return "exit requested: the client is ending" end})
local nestedTooDeep = setmetatable({}, {__tostring = function() return "script calls nested too deeply" end})
return nestedTooDeep, exitRequest, function(message)
    if rawequal(message, exitRequest) or rawequal(message, nestedTooDeep) then
        return message
    end
    local report = __G__TRACKBACK__
    if type(report) ~= "function" then
        return message
    end
    return report(message)
end
)";

// Registry keys of the value that unwinds nested calls and of the error reporter.
char kNestingErrorKey;
char kReporterKey;

// Count hook set while nested calls unwind: every script still running raises the unwinding value
// (which the reporter passes on unreported), except the reporter itself.
void unwindNested(lua_State* L, lua_Debug* ar) {
    lua_getinfo(L, "f", ar);
    lua_pushlightuserdata(L, &kReporterKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool inReporter = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    if (inReporter)
        return;
    lua_pushlightuserdata(L, &kNestingErrorKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_error(L);
}

// os.exit in the client. The library's exit() would run the process's exit handlers and static
// destructors from inside the script state, while the director, the scripts and the services that
// those destructors reach into are still alive. Status as the library's: none or true 0, false 1, a
// number truncated.
int scriptExit(lua_State* L) {
    int status = EXIT_SUCCESS;
    if (lua_isboolean(L, 1)) {
        status = lua_toboolean(L, 1) ? EXIT_SUCCESS : EXIT_FAILURE;
    } else {
        status = numberToInt(luaL_optnumber(L, 1, EXIT_SUCCESS));
    }
    static_cast<CCLuaStack*>(lua_touserdata(L, lua_upvalueindex(1)))->requestExit(status);
    lua_pushvalue(L, lua_upvalueindex(2));
    return lua_error(L);
}

// An error outside every protected call. LuaJIT would call exit(), whose exit handlers and static
// destructors would run mid-frame, over objects the frame is still using: the process ends at once.
int panicWithoutExitHandlers(lua_State* L) {
    const char* message = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "(not a text)";
    CCLog("[LUA PANIC] unprotected error in call to Lua API: %s; the client ends now", message);
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}

// What a protected body runs with; passed to the runner as light user data.
struct SProtectedBody {
    int (*body)(lua_State* L, void* data);
    void* data;
};

// The function every protected call of the stack calls: the body's frame, whose arguments follow the
// light user data that names it.
int runProtectedBody(lua_State* L) {
    const SProtectedBody* body = static_cast<const SProtectedBody*>(lua_touserdata(L, 1));
    lua_remove(L, 1);
    return body->body(L, body->data);
}

int reportNestedTooDeep(lua_State* L) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, *static_cast<const int*>(lua_touserdata(L, 1)));
    lua_pushfstring(L, "script calls nested deeper than %d", CCLuaStack::kMaxCallDepth);
    lua_call(L, 1, 0);
    return 0;
}

// Appends the top count values to the array, the top one first, popping them.
void appendResults(lua_State* L, int count, CCArray* resultArray) {
    for (int i = 0; i < count; ++i) {
        CCObject* item = nullptr;
        switch (lua_type(L, -1)) {
        case LUA_TBOOLEAN:
            item = CCBool::create(lua_toboolean(L, -1) != 0);
            break;
        case LUA_TNUMBER:
            item = CCDouble::create(lua_tonumber(L, -1));
            break;
        case LUA_TSTRING: {
            size_t len = 0;
            const char* s = lua_tolstring(L, -1, &len);
            item = CCString::create(std::string(s, len));
            break;
        }
        case LUA_TUSERDATA:
            // Only script values of engine classes hold an engine object; anything else must not be
            // read as one.
            if (isEngineObjectValue(L, -1)) {
                item = static_cast<CCObject*>(toluafix_tousertype<CCObject>(L, -1, nullptr));
            }
            break;
        default:
            break;
        }
        if (!item) {
            // Keeps the positions the callers read by; it matches no value type.
            item = new CCObject();
            item->autorelease();
        }
        resultArray->addObject(item);
        lua_pop(L, 1);
    }
}

// A handler call run by callHandlerWith's protected body.
struct SHandlerCall {
    CCLuaStack* stack;
    int handlerTable;
    int handler;
    void (*push)(CCLuaStack* stack, void* data);
    void* pushData;
    CCArray* resultArray;
    int numResults;
    bool found;
    int result;
};

int callHandlerBody(lua_State* L, void* data) {
    SHandlerCall* call = static_cast<SHandlerCall*>(data);
    lua_rawgeti(L, LUA_REGISTRYINDEX, call->handlerTable);
    lua_rawgeti(L, -1, call->handler);
    lua_remove(L, -2);
    if (!lua_isfunction(L, -1))
        return 0;
    call->found = true;
    lua_insert(L, 1);
    if (call->push)
        call->push(call->stack, call->pushData);
    const int numArgs = lua_gettop(L) - 1;
    if (!call->resultArray) {
        lua_call(L, numArgs, 1);
        call->result = CCLuaStack::resultAsInt(L, -1);
        return 0;
    }
    luaL_checkstack(L, call->numResults + 1, "results of a handler");
    lua_call(L, numArgs, call->numResults);
    if (call->numResults > 0) {
        appendResults(L, call->numResults, call->resultArray);
        call->result = 1;
    }
    return 0;
}

// Nested variants deeper than this are cut (nil), so native data cannot overflow the script stack.
const int kMaxVariantDepth = 64;

} // namespace

CCLuaStack::CCLuaStack() = default;

int CCLuaStack::resultAsInt(lua_State* L, int index) {
    if (lua_isnumber(L, index))
        return numberToInt(lua_tonumber(L, index));
    if (lua_isboolean(L, index))
        return lua_toboolean(L, index) ? 1 : 0;
    return 0;
}

CCLuaStack::~CCLuaStack() {
    // Closing runs script collectors, which may destroy engine objects; they must not reach back
    // into a state that is being closed.
    lua_State* state = m_state;
    m_state = nullptr;
    if (state) {
        luaFinalizersClosing(state);
        lua_close(state);
    }
}

CCLuaStack* CCLuaStack::create() {
    CCLuaStack* stack = new CCLuaStack();
    if (!stack->init()) {
        delete stack;
        return nullptr;
    }
    stack->autorelease();
    return stack;
}

void CCLuaStack::addBindingModule(lua_CFunction open, const toluafix_TypeCheck* typeChecks) {
    if (!open)
        return;
    std::vector<SBindingModule>& modules = bindingModules();
    for (const SBindingModule& module : modules) {
        if (module.open == open)
            return;
    }
    modules.push_back({open, typeChecks});
}

bool CCLuaStack::init() {
    m_state = luaL_newstate();
    if (!m_state)
        return false;
    lua_atpanic(m_state, panicWithoutExitHandlers);
    luaL_openlibs(m_state);
    if (!installExit())
        return false;
    lua_rawgeti(m_state, LUA_REGISTRYINDEX, m_errorReporterRef);
    const bool finalizersProtected = luaProtectFinalizers(m_state, -1);
    lua_pop(m_state, 1);
    if (!finalizersProtected)
        return false;
    m_waitingFinalizers = luaWaitingFinalizers(m_state);
    lua_pushcfunction(m_state, runProtectedBody);
    m_protectedRunnerRef = luaL_ref(m_state, LUA_REGISTRYINDEX);
    if (m_protectedRunnerRef == LUA_REFNIL || m_protectedRunnerRef == LUA_NOREF)
        return false;

    // The binding runtime's own tables (every generated module opens it too; opening is idempotent).
    tolua_open(m_state);
    // The engine binding module first (later modules add to its class tables).
    tolua_engine_open(m_state);
    toluafix_addTypeChecks(m_state, tolua_engine_type_checks_table());
    for (const SBindingModule& module : bindingModules()) {
        module.open(m_state);
        if (module.typeChecks)
            toluafix_addTypeChecks(m_state, module.typeChecks);
    }

    toluafix_createRefTables(m_state);
    // Read by id with lua_rawgeti, which takes no collector step: a handler's look-up runs no script.
    toluafix_pushRegistryTable(m_state, TOLUA_REFID_FUNCTION_MAPPING);
    m_handlerTableRef = luaL_ref(m_state, LUA_REGISTRYINDEX);
    if (m_handlerTableRef == LUA_REFNIL || m_handlerTableRef == LUA_NOREF)
        return false;

    lua_getglobal(m_state, "_G");
    lua_pushcfunction(m_state, silentPrint);
    lua_setfield(m_state, -2, "print");
    lua_pop(m_state, 1);

    openEditorScriptModule(m_state);
    registerObjcBridge(m_state);

    // The engine's hand-written overloads, then the functions through which scripts serve and hear
    // scroll and table views, and last those through which they hear editor widgets and armatures.
    tolua_core_manual_open(m_state);
    tolua_extension_manual_open(m_state);
    tolua_studio_manual_open(m_state);

    // After every module: class-table lookups climb to the bases, and the checked cast.
    toluafix_fixupClassTables(m_state);

    addModuleLoader(lua_module_loader);
    return true;
}

bool CCLuaStack::installExit() {
    if (luaL_loadbufferx(m_state, kExitChunk, sizeof kExitChunk - 1, "=exit", "t") != 0) {
        lua_settop(m_state, 0);
        return false;
    }
    if (lua_pcall(m_state, 0, 3, 0) != 0) {
        lua_settop(m_state, 0);
        return false;
    }
    m_errorReporterRef = luaL_ref(m_state, LUA_REGISTRYINDEX); // pops the reporter
    lua_pushlightuserdata(m_state, &kNestingErrorKey);
    lua_pushvalue(m_state, -3);
    lua_rawset(m_state, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(m_state, &kReporterKey);
    lua_rawgeti(m_state, LUA_REGISTRYINDEX, m_errorReporterRef);
    lua_rawset(m_state, LUA_REGISTRYINDEX);
    lua_getglobal(m_state, "os");
    lua_pushlightuserdata(m_state, this);
    lua_pushvalue(m_state, -3); // the exit request
    lua_pushcclosure(m_state, scriptExit, 2);
    lua_setfield(m_state, -2, "exit");
    lua_settop(m_state, 0);
    return m_errorReporterRef != LUA_REFNIL && m_errorReporterRef != LUA_NOREF;
}

void CCLuaStack::requestExit(int status) {
    if (m_exitRequested)
        return;
    m_exitRequested = true;
    m_exitStatus = status;
    if (CCApplication* app = CCApplication::peekSharedApplication())
        app->requestExit(status);
}

void CCLuaStack::addScriptSearchPath(const char* path) {
    if (!m_state || !path)
        return;
    lua_getglobal(m_state, "package");
    lua_getfield(m_state, -1, "path");
    const char* old = lua_tostring(m_state, -1);
    lua_pushfstring(m_state, "%s;%s/?.lua", old ? old : "", path);
    lua_setfield(m_state, -3, "path");
    lua_pop(m_state, 2);
}

void CCLuaStack::prependScriptSearchPath(const char* path) {
    if (!m_state || !path || !*path)
        return;
    lua_getglobal(m_state, "package");
    lua_getfield(m_state, -1, "path");
    const char* old = lua_tostring(m_state, -1);
    lua_pushfstring(m_state, "%s/?.lua;%s", path, old ? old : "");
    lua_setfield(m_state, -3, "path");
    lua_pop(m_state, 2);
}

void CCLuaStack::addModuleLoader(lua_CFunction func) {
    if (!m_state || !func)
        return;
    lua_getglobal(m_state, "package");
    lua_getfield(m_state, -1, "loaders");
    if (!lua_istable(m_state, -1)) {
        lua_pop(m_state, 2);
        return;
    }
    const int count = static_cast<int>(lua_objlen(m_state, -1));
    for (int i = count; i >= 2; --i) {
        lua_rawgeti(m_state, -1, i);
        lua_rawseti(m_state, -2, i + 1);
    }
    lua_pushcfunction(m_state, func);
    lua_rawseti(m_state, -2, 2);
    lua_setfield(m_state, -2, "loaders");
    lua_pop(m_state, 1);
}

void CCLuaStack::releaseScriptObject(CCObject* pObj) {
    if (!m_state || !pObj)
        return;
    LuaFinalizersInOwnEnd ownEnd(pObj);
    toluafix_releaseCCObject(m_state, pObj->m_nLuaID, pObj);
}

void CCLuaStack::scriptObjectMemoryMoved(CCObject* pObj, const void* from, std::size_t size, void* to,
                                         std::size_t toSize) {
    if (!m_state || !pObj)
        return;
    toluafix_moveFieldMemory(m_state, pObj->m_nLuaID, from, size, to, toSize);
}

void CCLuaStack::releaseScriptHandler(int nHandler) {
    if (!m_state)
        return;
    toluafix_releaseFunctionRefid(m_state, nHandler);
}

int CCLuaStack::reassignScriptHandler(int nHandler) {
    if (!m_state)
        return -1;
    // Engine code copies actions from the main loop too: the new reference is made protected.
    int handler = -1;
    callProtected([this, nHandler, &handler](lua_State* L) {
        pushHandlerFunction(nHandler);
        if (lua_isfunction(L, -1))
            handler = toluafix_refFunction(L, -1, 0);
    });
    // As before: the function stays on the stack for the caller.
    if (handler > 0)
        pushHandlerFunction(nHandler);
    return handler;
}

int CCLuaStack::runScriptString(const char* codes) {
    if (!m_state || !codes)
        return 0;
    int result = 0;
    // A text that does not compile runs nothing and is not reported.
    callProtected([codes, &result](lua_State* L) {
        if (luaL_loadbufferx(L, codes, std::strlen(codes), codes, "t") != 0)
            return;
        lua_call(L, 0, 1);
        result = CCLuaStack::resultAsInt(L, -1);
    });
    return result;
}

int CCLuaStack::runScriptFile(const char* filename) {
    if (!m_state || !filename || m_exitRequested)
        return 1;
    const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(filename);
    // The chunk's results are the body's; a file that does not load is not reported.
    struct SFile {
        const char* path;
        bool loaded;
    } file{fullPath.c_str(), false};
    const int status = runProtected(
        [](lua_State* L, void* data) {
            SFile* file = static_cast<SFile*>(data);
            if (luaL_loadfilex(L, file->path, "t") != 0)
                return 0;
            file->loaded = true;
            lua_call(L, 0, LUA_MULTRET);
            return lua_gettop(L);
        },
        &file, 0, LUA_MULTRET);
    return status == 0 && file.loaded ? 0 : 1;
}

int CCLuaStack::callGlobalFunction(const char* functionName) {
    if (!m_state || !functionName)
        return 0;
    int result = 0;
    callProtected([functionName, &result](lua_State* L) {
        lua_getglobal(L, functionName);
        if (!lua_isfunction(L, -1))
            return;
        lua_call(L, 0, 1);
        result = CCLuaStack::resultAsInt(L, -1);
    });
    return result;
}

void CCLuaStack::clean() {
    if (m_state)
        lua_settop(m_state, 0);
}

void CCLuaStack::pushInteger(int intValue) {
    lua_pushinteger(m_state, intValue);
}

void CCLuaStack::pushNumber(float floatValue) {
    lua_pushnumber(m_state, static_cast<lua_Number>(floatValue));
}

void CCLuaStack::pushBool(bool boolValue) {
    lua_pushboolean(m_state, boolValue ? 1 : 0);
}

void CCLuaStack::pushText(const char* stringValue) {
    if (stringValue) {
        lua_pushstring(m_state, stringValue);
    } else {
        lua_pushnil(m_state);
    }
}

void CCLuaStack::pushTextWithLength(const char* stringValue, int length) {
    if (!stringValue) {
        lua_pushnil(m_state);
        return;
    }
    lua_pushlstring(m_state, stringValue, length > 0 ? static_cast<size_t>(length) : 0);
}

void CCLuaStack::pushNil() {
    lua_pushnil(m_state);
}

void CCLuaStack::pushEngineObject(CCObject* objectValue, const char* typeName) {
    toluafix_pushEngineObject(m_state, objectValue, typeName);
}

void CCLuaStack::pushVariant(const CCLuaVariant& value) {
    pushVariantAtDepth(value, 0);
}

void CCLuaStack::pushVariantDictionary(const CCLuaVariantDict& dict) {
    pushVariantAtDepth(CCLuaVariant::dictValue(dict), 0);
}

void CCLuaStack::pushVariantArray(const CCLuaVariantArray& array) {
    pushVariantAtDepth(CCLuaVariant::arrayValue(array), 0);
}

void CCLuaStack::pushByteArray(const unsigned char* bytes, int length) {
    const int n = bytes && length > 0 ? length : 0;
    lua_createtable(m_state, n, 0);
    for (int i = 0; i < n; ++i) {
        lua_pushinteger(m_state, bytes[i]);
        lua_rawseti(m_state, -2, i + 1);
    }
}

void CCLuaStack::pushVariantAtDepth(const CCLuaVariant& value, int depth) {
    switch (value.getType()) {
    case CCLuaVariant::kTypeInt:
        pushInteger(value.intValue());
        break;
    case CCLuaVariant::kTypeFloat:
        pushNumber(value.floatValue());
        break;
    case CCLuaVariant::kTypeBool:
        pushBool(value.booleanValue());
        break;
    case CCLuaVariant::kTypeString:
        lua_pushlstring(m_state, value.stringValue().data(), value.stringValue().size());
        break;
    case CCLuaVariant::kTypeDict:
        if (depth >= kMaxVariantDepth || !lua_checkstack(m_state, 3)) {
            lua_pushnil(m_state);
            break;
        }
        lua_newtable(m_state);
        for (const auto& entry : value.dictValue()) {
            lua_pushlstring(m_state, entry.first.data(), entry.first.size());
            pushVariantAtDepth(entry.second, depth + 1);
            lua_rawset(m_state, -3);
        }
        break;
    case CCLuaVariant::kTypeArray: {
        if (depth >= kMaxVariantDepth || !lua_checkstack(m_state, 3)) {
            lua_pushnil(m_state);
            break;
        }
        lua_newtable(m_state);
        int index = 1;
        for (const CCLuaVariant& item : value.arrayValue()) {
            pushVariantAtDepth(item, depth + 1);
            lua_rawseti(m_state, -2, index++);
        }
        break;
    }
    case CCLuaVariant::kTypeObject:
        pushEngineObject(value.ccobjectValue(), value.getObjectTypename().c_str());
        break;
    }
}

bool CCLuaStack::pushHandler(int nHandler) {
    toluafix_pushFunctionByRefid(m_state, nHandler);
    if (!lua_isfunction(m_state, -1)) {
        lua_pop(m_state, 1);
        return false;
    }
    return true;
}

bool CCLuaStack::refuseNestedCall() {
    if (m_callDepth < kMaxCallDepth)
        return false;
    if (!m_unwindingNested) {
        m_unwindingNested = true;
        if (lua_cpcall(m_state, reportNestedTooDeep, &m_errorReporterRef) != 0)
            lua_pop(m_state, 1);
        m_savedHook = lua_gethook(m_state);
        m_savedHookMask = lua_gethookmask(m_state);
        m_savedHookCount = lua_gethookcount(m_state);
        lua_sethook(m_state, unwindNested, LUA_MASKCOUNT, 1);
    }
    return true;
}

void CCLuaStack::endCall() {
    --m_callDepth;
    if (m_callDepth == 0 && m_unwindingNested) {
        m_unwindingNested = false;
        lua_sethook(m_state, m_savedHook, m_savedHookMask, m_savedHookCount);
    }
    // Finalizers that found no room where they came due run once the engine's call is over.
    if (m_callDepth == 0 && m_waitingFinalizers && *m_waitingFinalizers > 0)
        luaRunWaitingFinalizers(m_state);
}

int CCLuaStack::runProtected(int (*body)(lua_State* L, void* data), void* data, int numArgs, int numResults) {
    lua_State* L = m_state;
    const int base = lua_gettop(L) - numArgs;
    if (m_exitRequested || refuseNestedCall() || !lua_checkstack(L, 3)) {
        lua_settop(L, base);
        return LUA_ERRRUN;
    }
    // Reading registry slots and pushing light user data allocate nothing: no script code runs
    // before the call is protected.
    SProtectedBody protectedBody{body, data};
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_errorReporterRef);
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_protectedRunnerRef);
    lua_pushlightuserdata(L, &protectedBody);
    if (numArgs > 0) {
        lua_insert(L, base + 1);
        lua_insert(L, base + 1);
        lua_insert(L, base + 1);
    }
    ++m_callDepth;
    const int status = lua_pcall(L, numArgs + 1, numResults, base + 1);
    endCall();
    if (status != 0 || numResults == 0) {
        lua_settop(L, base);
    } else {
        lua_remove(L, base + 1); // the reporter
    }
    return status;
}

int CCLuaStack::callHandlerWith(int nHandler, PushFn push, void* pushData, CCArray* resultArray,
                                int numResults, int numArgs) {
    SHandlerCall call{this,
                      m_handlerTableRef,
                      nHandler,
                      push,
                      pushData,
                      resultArray,
                      numResults > 0 ? numResults : 0,
                      false,
                      0};
    const int status = runProtected(callHandlerBody, &call, numArgs, 0);
    clean();
    if (!resultArray)
        return status == 0 ? call.result : 0;
    // An id that names no function is no error for a data source: the caller sees no results.
    if (status == 0 && !call.found)
        return 1;
    return status == 0 ? call.result : 0;
}

void CCLuaStack::pushHandlerFunction(int nHandler) {
    lua_rawgeti(m_state, LUA_REGISTRYINDEX, m_handlerTableRef);
    lua_rawgeti(m_state, -1, nHandler);
    lua_remove(m_state, -2);
}

int CCLuaStack::callWithPushedValues(int nHandler, int numArgs) {
    lua_State* L = m_state;
    const int base = lua_gettop(L) - numArgs;
    int result = 0;
    if (!m_exitRequested && !refuseNestedCall() && lua_checkstack(L, 2)) {
        pushHandlerFunction(nHandler);
        if (lua_isfunction(L, -1)) {
            lua_insert(L, base + 1);
            lua_rawgeti(L, LUA_REGISTRYINDEX, m_errorReporterRef);
            lua_insert(L, base + 1);
            ++m_callDepth;
            const int status = lua_pcall(L, numArgs, 1, base + 1);
            endCall();
            if (status == 0)
                result = resultAsInt(L, -1);
        }
    }
    clean();
    return result;
}

int CCLuaStack::callHandlerWithNumbers(int nHandler, std::initializer_list<lua_Number> numbers) {
    if (!m_state)
        return 0;
    if (!lua_checkstack(m_state, static_cast<int>(numbers.size()) + 2)) {
        clean();
        return 0;
    }
    for (lua_Number n : numbers)
        lua_pushnumber(m_state, n);
    return callWithPushedValues(nHandler, static_cast<int>(numbers.size()));
}

int CCLuaStack::execute(int numArgs) {
    if (!m_state || numArgs < 0)
        return 0;
    const int top = lua_gettop(m_state);
    if (top < numArgs + 1) {
        // Fewer values than the call needs: nothing sensible to call.
        lua_settop(m_state, 0);
        return 0;
    }
    if (!lua_isfunction(m_state, top - numArgs)) {
        lua_settop(m_state, top - numArgs - 1);
        return 0;
    }
    int result = 0;
    runProtected(
        [](lua_State* L, void* data) {
            lua_call(L, lua_gettop(L) - 1, 1);
            *static_cast<int*>(data) = CCLuaStack::resultAsInt(L, -1);
            return 0;
        },
        &result, numArgs + 1, 0);
    return result;
}

int CCLuaStack::executeHandler(int nHandler, int numArgs) {
    if (!m_state)
        return 0;
    if (numArgs < 0 || lua_gettop(m_state) < numArgs) {
        clean();
        return 0;
    }
    return callWithPushedValues(nHandler, numArgs);
}

int CCLuaStack::executeHandlerReturningArray(int nHandler, int numArgs, int numResults,
                                             CCArray* resultArray) {
    if (!m_state)
        return 0;
    if (!resultArray || numArgs < 0 || lua_gettop(m_state) < numArgs) {
        clean();
        return 0;
    }
    return callHandlerWith(nHandler, nullptr, nullptr, resultArray, numResults, numArgs);
}

bool CCLuaStack::reportAssert(const char* msg) {
    if (!m_state || m_callDepth == 0)
        return false;
    luaL_error(m_state, "ASSERT FAILED ON LUA EXECUTE: %s", msg ? msg : "unknown");
    return true; // not reached: the error unwinds into the running protected call
}

} // namespace engine
