#ifndef SCRIPTING_LUAPROTECTEDFINALIZERS_H
#define SCRIPTING_LUAPROTECTEDFINALIZERS_H

extern "C" {
#include <lua.h>
}

namespace engine {

// Replaces the global newproxy with one whose values run their __gc (however a script sets it, on the
// table that getmetatable gives, raw or not, and for proxies made from proxies) in one protected call
// with the reporter (the value at reporterIndex) as message handler, where it comes due. It waits, and
// runs at a later collection step or from luaRunWaitingFinalizers:
//   - while an engine object is being destroyed, so no script code reaches the half-destroyed object;
//   - when the stack has no room left to enter it.
// Also attaches the reporter to the collector's "errfin" event, which every other finalizer's error
// (a class table's own __gc, an ffi.gc finalizer) reaches, and only that way: the collector calls them
// with no message handler. "[LUA ERROR] in a finalizer: ..." is printed when even the reporter fails.
// Call once, after the base library is open. False when it could not be installed.
bool luaProtectFinalizers(lua_State* L, int reporterIndex);

// The count of finalizers waiting; it stays where it is for the state's life (null when none were
// installed). Reading it is how a caller tells cheaply whether luaRunWaitingFinalizers has work.
const int* luaWaitingFinalizers(lua_State* L);
// Runs the waiting finalizers when the stack has room and no object's end is under way.
void luaRunWaitingFinalizers(lua_State* L);

class CCObject;

// While it lives, the object's own end is handing back its script value (invalid before anything
// allocates): finalizers may run unless another object's end is under way too.
class LuaFinalizersInOwnEnd {
public:
    explicit LuaFinalizersInOwnEnd(const CCObject* ending);
    ~LuaFinalizersInOwnEnd();
    LuaFinalizersInOwnEnd(const LuaFinalizersInOwnEnd&) = delete;
    LuaFinalizersInOwnEnd& operator=(const LuaFinalizersInOwnEnd&) = delete;

private:
    const CCObject* m_pOuter;
};

// The state is about to close: finalizers held back by an object's end run now rather than never.
void luaFinalizersClosing(lua_State* L);

// Pushes the base library's own newproxy, whose finalizers run unprotected (test harnesses raise
// errors at a chosen collection step with it).
void luaPushUnprotectedNewproxy(lua_State* L);

} // namespace engine

#endif
