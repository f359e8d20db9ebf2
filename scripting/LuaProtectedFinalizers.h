#ifndef SCRIPTING_LUAPROTECTEDFINALIZERS_H
#define SCRIPTING_LUAPROTECTEDFINALIZERS_H

extern "C" {
#include <lua.h>
}

namespace engine {

// Scripts install finalizers only through the metatables of newproxy's values. This replaces the
// global newproxy with one whose values run their __gc (however a script sets it, on the table that
// getmetatable gives, raw or not, and for proxies made from proxies) inside a protected call:
//   - an error the finalizer raises goes to the reporter (a message handler; the value at
//     reporterIndex) and no further. Thrown on out of a collection step, LuaJIT's unwinder can crash
//     when the step was taken at a trace exit;
//   - while an engine object is being destroyed the finalizer is held back, so no script code reaches
//     the half-destroyed object, and runs at a later collection step.
// Call once, after the base library is open. False when it could not be installed.
bool luaProtectFinalizers(lua_State* L, int reporterIndex);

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
