#ifndef SCRIPTING_LUAPROTECTEDFINALIZERS_H
#define SCRIPTING_LUAPROTECTEDFINALIZERS_H

extern "C" {
#include <lua.h>
}

namespace engine {

// Replaces the global newproxy with one whose values run their __gc (however a script sets it, on the
// table that getmetatable gives, raw or not, and for proxies made from proxies) in one protected call
// with the reporter (the value at reporterIndex) as message handler. The finalizer waits on a carrier,
// an unreachable value that a later collection step finalizes:
//   - while an engine object is being destroyed, so no script code reaches the half-destroyed object;
//   - when the stack has no room left to run it.
// Also attaches the reporter to the collector's "errfin" event, which every finalizer's error reaches
// (a class table's own __gc included); "[LUA ERROR] in a finalizer: ..." is printed when even the
// reporter fails. Call once, after the base library is open. False when it could not be installed.
bool luaProtectFinalizers(lua_State* L, int reporterIndex);

// The reporter calls luaNoteReport before it reports an error. A finalizer's error then reaches the
// collector's handler as one the reporter has had (it was the message handler in force when the
// finalizer raised), and is not reported twice. Whoever made a protected call with the reporter as
// message handler calls luaReportDone once the call has failed.
int luaNoteReport(lua_State* L);
void luaReportDone(lua_State* L);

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
