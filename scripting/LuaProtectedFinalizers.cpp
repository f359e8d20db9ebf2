#include "LuaProtectedFinalizers.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "cocoa/CCObject.h"

namespace engine {

namespace {

// Registry keys: the library's newproxy, the flag set while the state closes, the carriers' metatable,
// the flag set from the reporter's report until the error is done with.
char kUnprotectedNewproxyKey;
char kClosingKey;
char kCarrierMetaKey;
char kReportedKey;
// The object whose own end is handing back its value (LuaFinalizersInOwnEnd).
thread_local const CCObject* t_pOwnEnd = nullptr;
// In a proxy family's metatable: the table scripts see as that metatable, which keeps their __gc.
char kFacadeKey;

// Stack slots a script's __gc is given: the largest frame a Lua function has (250 slots), and a call
// into C (collectgarbage, say) that takes a collection step whose finalizers can still be entered and
// hand their work on; with the few slots the library keeps above every stack.
const int kFinalizerRoom = 250 + 2 * LUA_MINSTACK + 8;

// Slots left on L's stack above the running C function's values. LuaJIT's lua_getstack keeps a frame's
// offset from the stack's bottom in the low 16 bits of i_ci. (lua_checkstack raises, rather than
// answering false, when the stack cannot grow. A library with another meaning of i_ci reads as having
// room, which only never defers.)
int stackLeft(lua_State* L) {
    lua_Debug frame;
    if (!lua_getstack(L, 0, &frame))
        return LUAI_MAXSTACK;
    return LUAI_MAXSTACK - ((frame.i_ci & 0xffff) + lua_gettop(L));
}

// The upvalue of the finalizers and the error handler below.
const int kReporterUpvalue = 1;

void setReported(lua_State* L, bool reported) {
    lua_pushlightuserdata(L, &kReportedKey);
    lua_pushboolean(L, reported);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// Leaves the value at index to a carrier: an empty user data, unreachable, whose finalizer runs the
// value's own at a later collection step.
void carry(lua_State* L, int value) {
    lua_newuserdata(L, 0);
    lua_pushlightuserdata(L, &kCarrierMetaKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_setmetatable(L, -2);
    lua_createtable(L, 1, 0);
    lua_pushvalue(L, value);
    lua_rawseti(L, -2, 1);
    lua_setfenv(L, -2);
    lua_pop(L, 1);
}

// Runs the script's __gc of the proxy at index 1 with the reporter as message handler: one protected
// call. It waits on a carrier while an engine object's end is under way, so no script code reaches the
// half-ended object, and when the stack has no room for it.
int finalize(lua_State* L) {
    if (!lua_getmetatable(L, 1))
        return 0;
    lua_pushlightuserdata(L, &kFacadeKey);
    lua_rawget(L, -2);
    if (!lua_istable(L, -1))
        return 0;
    lua_pushliteral(L, "__gc");
    lua_rawget(L, -2);
    if (lua_isnil(L, -1))
        return 0;
    lua_pushlightuserdata(L, &kClosingKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool closing = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    if ((!closing && CCObject::isEndingBesides(t_pOwnEnd)) || stackLeft(L) < kFinalizerRoom) {
        carry(L, 1);
        return 0;
    }
    const int handler = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(kReporterUpvalue));
    lua_insert(L, handler);
    lua_pushvalue(L, 1);
    if (lua_pcall(L, 1, 0, handler) != 0)
        luaReportDone(L);
    return 0;
}

// __gc of every proxy family.
int finalizeProxy(lua_State* L) {
    lua_settop(L, 1);
    return finalize(L);
}

// __gc of a carrier: its proxy's finalizer, held back.
int finalizeCarried(lua_State* L) {
    lua_settop(L, 1);
    lua_getfenv(L, 1);
    if (!lua_istable(L, -1))
        return 0;
    lua_rawgeti(L, -1, 1);
    lua_replace(L, 1);
    lua_settop(L, 1);
    return finalize(L);
}

// The collector's "errfin" event: the error a finalizer raised (or met when it could not even be
// entered), after its call. The collector called it under the message handler in force: when that was
// the reporter, it is reported already.
int reportFinalizerError(lua_State* L) {
    lua_settop(L, 1);
    lua_pushlightuserdata(L, &kReportedKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool reported = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    if (reported) {
        setReported(L, false);
        return 0;
    }
    lua_pushvalue(L, lua_upvalueindex(kReporterUpvalue));
    lua_pushvalue(L, 1);
    if (lua_pcall(L, 1, 0, 0) != 0) {
        const char* message = lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : "(not a text)";
        std::printf("[LUA ERROR] in a finalizer: %s\n", message);
    }
    setReported(L, false);
    return 0;
}

// The metatable scripts see of a proxy family: __gc stays in it, every other key goes to (and is read
// from) the real metatable, the upvalue. __metatable reads nil until a script sets one.
int facadeAccess(lua_State* L) {
    const bool assigning = lua_gettop(L) >= 3;
    lua_settop(L, 3);
    size_t length = 0;
    const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tolstring(L, 2, &length) : nullptr;
    const bool finalizer = key && length == 4 && std::memcmp(key, "__gc", 4) == 0;
    const bool guard = key && length == 11 && std::memcmp(key, "__metatable", 11) == 0;
    if (assigning) {
        if (finalizer) {
            lua_rawset(L, 1);
        } else if (guard && lua_isnil(L, 3)) {
            lua_pushvalue(L, 2);
            lua_pushvalue(L, 1);
            lua_rawset(L, lua_upvalueindex(1));
        } else {
            lua_rawset(L, lua_upvalueindex(1));
        }
        return 0;
    }
    if (finalizer)
        return 0;
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    if (guard && lua_rawequal(L, -1, 1))
        return 0;
    return 1;
}

// newproxy, whose families' metatables are given a facade and the proxies' finalizer. Upvalues: the
// library's newproxy, the proxy finalizer.
int protectedNewproxy(lua_State* L) {
    lua_settop(L, 1);
    const bool family = lua_isboolean(L, 1) && lua_toboolean(L, 1);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    lua_call(L, 1, 1);
    if (!family)
        return 1;
    lua_getmetatable(L, 2); // 3: the real metatable
    lua_newtable(L);        // 4: the facade
    lua_createtable(L, 0, 2);
    lua_pushvalue(L, 3);
    lua_pushcclosure(L, facadeAccess, 1);
    lua_pushvalue(L, -1);
    lua_setfield(L, -3, "__index");
    lua_setfield(L, -2, "__newindex");
    lua_setmetatable(L, 4);
    lua_pushlightuserdata(L, &kFacadeKey);
    lua_pushvalue(L, 4);
    lua_rawset(L, 3);
    lua_pushliteral(L, "__metatable");
    lua_pushvalue(L, 4);
    lua_rawset(L, 3);
    lua_pushliteral(L, "__gc");
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_rawset(L, 3);
    lua_settop(L, 2);
    return 1;
}

} // namespace

LuaFinalizersInOwnEnd::LuaFinalizersInOwnEnd(const CCObject* ending) : m_pOuter(t_pOwnEnd) {
    t_pOwnEnd = ending;
}

LuaFinalizersInOwnEnd::~LuaFinalizersInOwnEnd() {
    t_pOwnEnd = m_pOuter;
}

bool luaProtectFinalizers(lua_State* L, int reporterIndex) {
    if (reporterIndex < 0 && reporterIndex > LUA_REGISTRYINDEX)
        reporterIndex = lua_gettop(L) + reporterIndex + 1;
    const int top = lua_gettop(L);
    lua_getglobal(L, "newproxy");
    if (!lua_isfunction(L, -1)) {
        lua_settop(L, top);
        return false;
    }
    lua_pushlightuserdata(L, &kUnprotectedNewproxyKey);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX); // top+1: the library's newproxy
    setReported(L, false);

    lua_newtable(L); // top+2: the carriers' metatable
    lua_pushlightuserdata(L, &kCarrierMetaKey);
    lua_pushvalue(L, top + 2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    for (lua_CFunction function : {finalizeCarried, finalizeProxy, reportFinalizerError}) {
        lua_pushvalue(L, reporterIndex);
        lua_pushcclosure(L, function, 1);
    }
    // top+3: the carriers' finalizer, top+4: the proxies', top+5: the collector's error handler
    lua_pushvalue(L, top + 3);
    lua_setfield(L, top + 2, "__gc");

    lua_pushvalue(L, top + 1);
    lua_pushvalue(L, top + 4);
    lua_pushcclosure(L, protectedNewproxy, 2);
    lua_setglobal(L, "newproxy");

    // Errors of every finalizer, the class tables' own included, come to the handler.
    lua_getglobal(L, "jit");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "attach");
        if (lua_isfunction(L, -1)) {
            lua_pushvalue(L, top + 5);
            lua_pushliteral(L, "errfin");
            lua_call(L, 2, 0);
        }
    }
    lua_settop(L, top);
    return true;
}

int luaNoteReport(lua_State* L) {
    setReported(L, true);
    return 0;
}

void luaReportDone(lua_State* L) {
    setReported(L, false);
}

void luaFinalizersClosing(lua_State* L) {
    lua_pushlightuserdata(L, &kClosingKey);
    lua_pushboolean(L, 1);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void luaPushUnprotectedNewproxy(lua_State* L) {
    lua_pushlightuserdata(L, &kUnprotectedNewproxyKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

} // namespace engine
