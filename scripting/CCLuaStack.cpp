#include "CCLuaStack.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CCLuaModuleLoader.h"
#include "CCLuaObjcBridge.h"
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

// Nested variants deeper than this are cut (nil), so native data cannot overflow the script stack.
const int kMaxVariantDepth = 64;

} // namespace

CCLuaStack::CCLuaStack() = default;

CCLuaStack::~CCLuaStack() {
    // Closing runs script collectors, which may destroy engine objects; they must not reach back
    // into a state that is being closed.
    lua_State* state = m_state;
    m_state = nullptr;
    if (state)
        lua_close(state);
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
    luaL_openlibs(m_state);
    if (!installExit())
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
    if (luaL_loadbufferx(m_state, kExitChunk, sizeof kExitChunk - 1, "=exit", "t") != 0 ||
        lua_pcall(m_state, 0, 3, 0) != 0) {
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

void CCLuaStack::holdCollectorInObjectEnd(const CCObject* ending) {
    if (m_collectorHeld || !CCObject::isEndingBesides(ending) || !lua_gc(m_state, LUA_GCISRUNNING, 0))
        return;
    lua_gc(m_state, LUA_GCSTOP, 0);
    m_collectorHeld = true;
    CCObject::watchEndsOver();
}

void CCLuaStack::objectEndsOver() {
    if (!m_collectorHeld)
        return;
    m_collectorHeld = false;
    if (m_state)
        lua_gc(m_state, LUA_GCRESTART, 0);
}

void CCLuaStack::releaseScriptObject(CCObject* pObj) {
    if (!m_state || !pObj)
        return;
    holdCollectorInObjectEnd(pObj);
    toluafix_releaseCCObject(m_state, pObj->m_nLuaID, pObj);
}

void CCLuaStack::scriptObjectMemoryMoved(CCObject* pObj, const void* from, std::size_t size, void* to,
                                         std::size_t toSize) {
    if (!m_state || !pObj)
        return;
    holdCollectorInObjectEnd(nullptr);
    toluafix_moveFieldMemory(m_state, pObj->m_nLuaID, from, size, to, toSize);
}

void CCLuaStack::releaseScriptHandler(int nHandler) {
    if (!m_state)
        return;
    holdCollectorInObjectEnd(nullptr);
    toluafix_releaseFunctionRefid(m_state, nHandler);
}

int CCLuaStack::reassignScriptHandler(int nHandler) {
    if (!m_state)
        return -1;
    toluafix_pushFunctionByRefid(m_state, nHandler);
    if (!lua_isfunction(m_state, -1))
        return -1;
    return toluafix_refFunction(m_state, -1, 0);
}

int CCLuaStack::runScriptString(const char* codes) {
    if (!m_state || !codes)
        return 0;
    // A text that does not compile leaves its message where the function would be; execute pops it.
    luaL_loadbufferx(m_state, codes, std::strlen(codes), codes, "t");
    return execute(0);
}

int CCLuaStack::runScriptFile(const char* filename) {
    if (!m_state || !filename || m_exitRequested)
        return 1;
    const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(filename);
    ++m_callDepth;
    int status = luaL_loadfilex(m_state, fullPath.c_str(), "t");
    if (status == 0)
        status = lua_pcall(m_state, 0, LUA_MULTRET, 0);
    endCall();
    if (status != 0) {
        lua_pop(m_state, 1);
        return 1;
    }
    return 0;
}

int CCLuaStack::callGlobalFunction(const char* functionName) {
    if (!m_state || !functionName)
        return 0;
    lua_getglobal(m_state, functionName);
    if (!lua_isfunction(m_state, -1)) {
        lua_pop(m_state, 1);
        return 0;
    }
    return execute(0);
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

int CCLuaStack::insertTraceback(int fn) {
    lua_rawgeti(m_state, LUA_REGISTRYINDEX, m_errorReporterRef);
    lua_insert(m_state, fn);
    return fn;
}

bool CCLuaStack::refuseNestedCall() {
    if (m_callDepth < kMaxCallDepth)
        return false;
    if (!m_unwindingNested) {
        m_unwindingNested = true;
        lua_rawgeti(m_state, LUA_REGISTRYINDEX, m_errorReporterRef);
        lua_pushfstring(m_state, "script calls nested deeper than %d", kMaxCallDepth);
        if (lua_pcall(m_state, 1, 0, 0) != 0)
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
    const int fn = top - numArgs;
    if (!lua_isfunction(m_state, fn) || m_exitRequested || refuseNestedCall()) {
        lua_settop(m_state, fn - 1);
        return 0;
    }
    const int traceback = insertTraceback(fn);

    ++m_callDepth;
    const int error = lua_pcall(m_state, numArgs, 1, traceback);
    endCall();
    if (error) {
        lua_pop(m_state, traceback ? 2 : 1);
        return 0;
    }

    int ret = 0;
    if (lua_isnumber(m_state, -1)) {
        ret = numberToInt(lua_tonumber(m_state, -1));
    } else if (lua_isboolean(m_state, -1)) {
        ret = lua_toboolean(m_state, -1) ? 1 : 0;
    }
    lua_pop(m_state, traceback ? 2 : 1);
    return ret;
}

int CCLuaStack::executeHandler(int nHandler, int numArgs) {
    int ret = 0;
    if (m_state && numArgs >= 0 && lua_gettop(m_state) >= numArgs && pushHandler(nHandler)) {
        if (numArgs > 0)
            lua_insert(m_state, -(numArgs + 1));
        ret = execute(numArgs);
    }
    clean();
    return ret;
}

int CCLuaStack::executeHandlerReturningArray(int nHandler, int numArgs, int numResults,
                                             CCArray* resultArray) {
    if (!m_state)
        return 0;
    if (!resultArray || numArgs < 0 || lua_gettop(m_state) < numArgs || m_exitRequested ||
        refuseNestedCall()) {
        clean();
        return 0;
    }
    if (!pushHandler(nHandler)) {
        clean();
        return 1;
    }
    if (numArgs > 0)
        lua_insert(m_state, -(numArgs + 1));
    const int fn = lua_gettop(m_state) - numArgs;
    const int traceback = insertTraceback(fn);
    const int results = numResults > 0 ? numResults : 0;
    if (!lua_checkstack(m_state, results + 1)) {
        clean();
        return 0;
    }

    ++m_callDepth;
    const int error = lua_pcall(m_state, numArgs, results, traceback);
    endCall();
    if (error) {
        lua_pop(m_state, traceback ? 2 : 1);
        return 0;
    }
    if (results == 0) {
        clean();
        return 0;
    }

    for (int i = 0; i < results; ++i) {
        CCObject* item = nullptr;
        switch (lua_type(m_state, -1)) {
        case LUA_TBOOLEAN:
            item = CCBool::create(lua_toboolean(m_state, -1) != 0);
            break;
        case LUA_TNUMBER:
            item = CCDouble::create(lua_tonumber(m_state, -1));
            break;
        case LUA_TSTRING: {
            size_t len = 0;
            const char* s = lua_tolstring(m_state, -1, &len);
            item = CCString::create(std::string(s, len));
            break;
        }
        case LUA_TUSERDATA:
            // Only script values of engine classes hold an engine object; anything else must not be
            // read as one.
            if (isEngineObjectValue(m_state, -1)) {
                item = static_cast<CCObject*>(toluafix_tousertype<CCObject>(m_state, -1, nullptr));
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
        lua_pop(m_state, 1);
    }
    clean();
    return 1;
}

bool CCLuaStack::reportAssert(const char* msg) {
    if (!m_state || m_callDepth == 0)
        return false;
    luaL_error(m_state, "ASSERT FAILED ON LUA EXECUTE: %s", msg ? msg : "unknown");
    return true; // not reached: the error unwinds into the running protected call
}

} // namespace engine
