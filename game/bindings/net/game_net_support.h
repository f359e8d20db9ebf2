#ifndef GAME_BINDINGS_NET_GAME_NET_SUPPORT_H
#define GAME_BINDINGS_NET_GAME_NET_SUPPORT_H

// What the game module's bindings of the network classes use beside the generated code: the
// loan of a receive event's reader (typed by tolua.cast only during its call), and sendData, whose
// buffer is any user datum but which sends only a packet writer. Only binding code includes this.

#include "tolua/tolua_conversions.h"
#include "net/CHandedPointers.h"
#include "net/CLuaBitSet.h"
#include "net/CLuaBuffArray.h"
#include "net/CLuaIBuff.h"
#include "net/CLuaOBuff.h"
#include "net/GameNetClient.h"
#include "net/TeamInfo.h"

template <> struct toluafix_Lent<CLuaIBuff> {
    static constexpr bool kCanBeLent = true;
    static bool isLent(const void* address) { return CHandedPointers::Contains(address, "CLuaIBuff"); }
};

// The writer a sendData argument stands for: a writer value, or a light user datum that native code
// lends as a writer; null for nil and for every other value, which then sends nothing.
const CLuaOBuff* toluafix_writerOf(lua_State* L, int narg);

// GameNetClient sendData, hand-written (the generated one would send whatever a user datum points at).
#define TOLUA_DISABLE_tolua_game_GameNetClient_sendData00
int tolua_game_GameNetClient_sendData00(lua_State* tolua_S);

#endif
