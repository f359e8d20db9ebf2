#include "bindings/GameScriptModule.h"

#include "CCLuaStack.h"
#include "bindings/tolua_game.h"
#include "glue/AnalyticsScriptFunctions.h"

int openGameScriptModule(lua_State* L) {
    tolua_game_open(L);
    // Global functions that take texts, numbers or nil in any position and ignore extra arguments,
    // which generated checks would refuse; they stay hand-written.
    registerAnalyticsScriptFunctions(L);
    return 1;
}

void addGameScriptModule() {
    engine::CCLuaStack::addBindingModule(openGameScriptModule, tolua_game_type_checks_table());
}
