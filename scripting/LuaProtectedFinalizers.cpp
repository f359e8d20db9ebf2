#include "LuaProtectedFinalizers.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "cocoa/CCObject.h"

namespace engine {

namespace {

// Registry keys: the library's newproxy, the flag set while the state closes, the waiting finalizers'
// record, their list and the function that runs them, the carriers' metatable, jit.util.funcinfo and the
// stack room each function was found to need.
char kUnprotectedNewproxyKey;
char kClosingKey;
char kWaitingKey;
char kWaitingListKey;
char kRunWaitingKey;
char kCarrierMetaKey;
char kFuncinfoKey;
char kRoomKey;
// The object whose own end is handing back its value (LuaFinalizersInOwnEnd).
thread_local const CCObject* t_pOwnEnd = nullptr;
// In a proxy family's metatable: the table scripts see as that metatable, which keeps their __gc.
char kFacadeKey;

// Above a finalizer's own frame: a call into C (collectgarbage, say) that takes a collection step whose
// finalizers can still be entered and hand their work on, or the reporter with its own call into C;
// with the few slots the library keeps above every stack.
const int kCallRoom = 2 * LUA_MINSTACK + 8;
// Room for any finalizer: the largest frame a Lua function has (250 slots), and the call room.
const int kFinalizerRoom = 250 + kCallRoom;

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

// Upvalues of the finalizers and the error handler below: the reporter, the waiting record.
const int kReporterUpvalue = 1;
const int kWaitingUpvalue = 2;

// Proxies whose finalizers wait for a point with room, in the list; while there are any, one carrier (an
// unreachable empty user data) is out, whose finalizer runs them at a later collection step.
struct Waiting {
    int count;
    bool carrierOut;
};

Waiting* waitingOf(lua_State* L) {
    return static_cast<Waiting*>(lua_touserdata(L, lua_upvalueindex(kWaitingUpvalue)));
}

void sendCarrier(lua_State* L, Waiting* waiting) {
    lua_newuserdata(L, 0);
    lua_pushlightuserdata(L, &kCarrierMetaKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
    waiting->carrierOut = true;
}

// Adds the proxy at index to the waiting list.
void wait(lua_State* L, int proxy) {
    Waiting* waiting = waitingOf(L);
    lua_pushlightuserdata(L, &kWaitingListKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushlightuserdata(L, &kWaitingListKey);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_pushvalue(L, proxy);
    lua_rawseti(L, -2, waiting->count + 1);
    ++waiting->count;
    lua_pop(L, 1);
    if (!waiting->carrierOut)
        sendCarrier(L, waiting);
}

// The stack room the finalizer at index needs: its frame (a Lua function's, found once through
// jit.util.funcinfo) and the call room above it. All a finalizer can need when that cannot be told.
int roomFor(lua_State* L, int finalizer) {
    if (lua_iscfunction(L, finalizer))
        return LUA_MINSTACK + kCallRoom;
    const int top = lua_gettop(L);
    lua_pushlightuserdata(L, &kRoomKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_settop(L, top);
        return kFinalizerRoom;
    }
    lua_pushvalue(L, finalizer);
    lua_rawget(L, -2);
    int room = lua_isnumber(L, -1) ? static_cast<int>(lua_tointeger(L, -1)) : 0;
    lua_pop(L, 1);
    if (room == 0 && stackLeft(L) > 3 * LUA_MINSTACK) {
        room = kFinalizerRoom;
        lua_pushlightuserdata(L, &kFuncinfoKey);
        lua_rawget(L, LUA_REGISTRYINDEX);
        lua_pushvalue(L, finalizer);
        if (lua_pcall(L, 1, 1, 0) == 0 && lua_istable(L, -1)) {
            lua_getfield(L, -1, "stackslots");
            if (lua_isnumber(L, -1))
                room = static_cast<int>(lua_tointeger(L, -1)) + kCallRoom;
            lua_pop(L, 1);
            lua_pushvalue(L, finalizer);
            lua_pushinteger(L, room);
            lua_rawset(L, top + 1);
        }
    }
    lua_settop(L, top);
    return room > 0 ? room : kFinalizerRoom;
}

// Hands the finalizer's error on the top to the reporter, and pops it.
void report(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(kReporterUpvalue));
    lua_pushvalue(L, -2);
    if (lua_pcall(L, 1, 0, 0) != 0) {
        const char* message = lua_type(L, -2) == LUA_TSTRING ? lua_tostring(L, -2) : "(not a text)";
        std::printf("[LUA ERROR] in a finalizer: %s\n", message);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

bool closing(lua_State* L) {
    lua_pushlightuserdata(L, &kClosingKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool closing = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return closing;
}

// Runs the script's __gc of the proxy at index with the reporter as message handler: one protected
// call, where it came due. It waits while an engine object's end is under way, so no script code
// reaches the half-ended object, and when the stack has no room to enter it. Keeps the stack's top.
void finalize(lua_State* L, int proxy) {
    const int top = lua_gettop(L);
    if (!lua_getmetatable(L, proxy))
        return;
    lua_pushlightuserdata(L, &kFacadeKey);
    lua_rawget(L, -2);
    if (!lua_istable(L, -1)) {
        lua_settop(L, top);
        return;
    }
    lua_pushliteral(L, "__gc");
    lua_rawget(L, -2);
    if (lua_isnil(L, -1)) {
        lua_settop(L, top);
        return;
    }
    const int finalizer = lua_gettop(L);
    const int left = stackLeft(L);
    if (!closing(L) &&
        (CCObject::isEndingBesides(t_pOwnEnd) || (left < kFinalizerRoom && left < roomFor(L, finalizer)))) {
        wait(L, proxy);
        lua_settop(L, top);
        return;
    }
    lua_pushvalue(L, proxy);
    // A message handler's own run refuses any nested one ("error in error handling"): there, the error
    // goes to the reporter once the call is over.
    if (lua_status(L) == LUA_ERRERR) {
        if (lua_pcall(L, 1, 0, 0) != 0)
            report(L);
    } else {
        lua_pushvalue(L, lua_upvalueindex(kReporterUpvalue));
        lua_insert(L, finalizer);
        lua_pcall(L, 1, 0, finalizer);
    }
    lua_settop(L, top);
}

// __gc of every proxy family.
int finalizeProxy(lua_State* L) {
    lua_settop(L, 1);
    finalize(L, 1);
    return 0;
}

// Runs the waiting finalizers when there is room for any of them and no object's end is under way;
// else a carrier goes out again. Each is taken off the list before it runs (or waits anew). The carrier's
// finalizer, or called with no argument.
int runWaiting(lua_State* L) {
    Waiting* waiting = waitingOf(L);
    if (lua_gettop(L) > 0)
        waiting->carrierOut = false;
    if (waiting->count == 0)
        return 0;
    if (!closing(L) && (CCObject::isEndingBesides(t_pOwnEnd) || stackLeft(L) < kFinalizerRoom)) {
        if (!waiting->carrierOut)
            sendCarrier(L, waiting);
        return 0;
    }
    lua_settop(L, 0);
    lua_pushlightuserdata(L, &kWaitingListKey);
    lua_rawget(L, LUA_REGISTRYINDEX); // 1: the list taken
    lua_pushlightuserdata(L, &kWaitingListKey);
    lua_pushnil(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
    const int count = waiting->count;
    waiting->count = 0;
    if (!lua_istable(L, 1))
        return 0;
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, 1, i); // 2
        finalize(L, 2);
        lua_settop(L, 1);
    }
    return 0;
}

// The collector's "errfin" event: the error a finalizer raised (or met when it could not even be
// entered), after its call, which had no message handler.
int reportFinalizerError(lua_State* L) {
    lua_settop(L, 1);
    report(L);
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

    auto* waiting = static_cast<Waiting*>(lua_newuserdata(L, sizeof(Waiting))); // top+2
    *waiting = Waiting{0, false};
    lua_pushlightuserdata(L, &kWaitingKey);
    lua_pushvalue(L, top + 2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    for (lua_CFunction function : {runWaiting, finalizeProxy, reportFinalizerError}) {
        lua_pushvalue(L, reporterIndex);
        lua_pushvalue(L, top + 2);
        lua_pushcclosure(L, function, 2);
    }
    // top+3: the carrier's finalizer, top+4: the proxies', top+5: the collector's error handler
    lua_createtable(L, 0, 1);
    lua_pushvalue(L, top + 3);
    lua_setfield(L, -2, "__gc");
    lua_pushlightuserdata(L, &kCarrierMetaKey);
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(L, &kRunWaitingKey);
    lua_pushvalue(L, top + 3);
    lua_rawset(L, LUA_REGISTRYINDEX);

    lua_pushvalue(L, top + 1);
    lua_pushvalue(L, top + 4);
    lua_pushcclosure(L, protectedNewproxy, 2);
    lua_setglobal(L, "newproxy");

    // The frame sizes of finalizers, read where the stack is short; weak keys, the finalizers' lives.
    lua_getglobal(L, "require");
    lua_pushliteral(L, "jit.util");
    if (lua_pcall(L, 1, 1, 0) == 0 && lua_istable(L, -1)) {
        lua_getfield(L, -1, "funcinfo");
        if (lua_isfunction(L, -1)) {
            lua_pushlightuserdata(L, &kFuncinfoKey);
            lua_insert(L, -2);
            lua_rawset(L, LUA_REGISTRYINDEX);
            lua_pushlightuserdata(L, &kRoomKey);
            lua_newtable(L);
            lua_createtable(L, 0, 1);
            lua_pushliteral(L, "k");
            lua_setfield(L, -2, "__mode");
            lua_setmetatable(L, -2);
            lua_rawset(L, LUA_REGISTRYINDEX);
        }
    }
    lua_settop(L, top + 5);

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

const int* luaWaitingFinalizers(lua_State* L) {
    lua_pushlightuserdata(L, &kWaitingKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const auto* waiting = static_cast<const Waiting*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return waiting ? &waiting->count : nullptr;
}

void luaRunWaitingFinalizers(lua_State* L) {
    if (!lua_checkstack(L, 1))
        return;
    lua_pushlightuserdata(L, &kRunWaitingKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_pcall(L, 0, 0, 0) != 0)
        lua_pop(L, 1);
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
