#include "bindings/net/game_net_support.h"

const CLuaOBuff* toluafix_writerOf(lua_State* L, int narg) {
    if (lua_islightuserdata(L, narg)) {
        void* address = lua_touserdata(L, narg);
        return CHandedPointers::Contains(address, "CLuaOBuff") ? static_cast<const CLuaOBuff*>(address)
                                                               : nullptr;
    }
    tolua_Error err;
    if (lua_type(L, narg) != LUA_TUSERDATA || !toluafix_isusertype(L, narg, "const CLuaOBuff", 0, &err))
        return nullptr;
    return static_cast<const CLuaOBuff*>(tolua_tousertype(L, narg, nullptr));
}

int tolua_game_GameNetClient_sendData00(lua_State* tolua_S) {
    tolua_Error err;
    if (!toluafix_isusertype(tolua_S, 1, "GameNetClient", 0, &err) ||
        !tolua_isuserdata(tolua_S, 2, 0, &err) || !tolua_isnoobj(tolua_S, 3, &err)) {
        toluafix_functionError(tolua_S, "sendData", &err);
    }
    auto* self = static_cast<GameNetClient*>(tolua_tousertype(tolua_S, 1, nullptr));
    const CLuaOBuff* buffer = toluafix_writerOf(tolua_S, 2);
    if (!self)
        toluafix_selfError(tolua_S, "sendData");
    tolua_pushboolean(tolua_S, self->sendData(buffer));
    return 1;
}
