/*
 * Checks a script's sendData call, resolves the second argument to a packet writer and returns the
 * client's result as a boolean. A user datum that is no writer reaches the client as null.
 */
#include "bindings/net/game_net_support.h"

int tolua_game_GameNetClient_sendData00(lua_State* tolua_S) {
    tolua_Error err;
    if (!toluafix_isusertype(tolua_S, 1, "GameNetClient", 0, &err) ||
        !tolua_isuserdata(tolua_S, 2, 0, &err) || !tolua_isnoobj(tolua_S, 3, &err)) {
        toluafix_functionError(tolua_S, "sendData", &err);
    }
    auto* self = static_cast<GameNetClient*>(toluafix_tousertype<GameNetClient>(tolua_S, 1, nullptr));
    const CLuaOBuff* buffer = toluafix_writerOf(tolua_S, 2);
    if (!self)
        toluafix_selfError(tolua_S, "sendData");
    tolua_pushboolean(tolua_S, self->sendData(buffer));
    return 1;
}
