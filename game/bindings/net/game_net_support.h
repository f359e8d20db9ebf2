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
    static constexpr bool kFreedByScript = false;
    static bool isLent(const void* address) { return CHandedPointers::Contains(address, "CLuaIBuff"); }
    static void endLoan(const void*) {}
};

// md5ex hands its new array over as light user data: typed by tolua.cast until the script deletes it.
template <> struct toluafix_Lent<CLuaBuffArray> {
    static constexpr bool kCanBeLent = true;
    static constexpr bool kFreedByScript = true;
    static bool isLent(const void* address) { return CHandedPointers::Contains(address, "CLuaBuffArray"); }
    static void endLoan(const void* address) { CHandedPointers::Remove(address); }
};

// The object an argument stands for: a value of the type, or a light user datum that native code
// lends as one right now; null for nil and for every other value.
// handedName is the type the address was handed out with, typeName the script type checked.
template <class T>
const T* toluafix_handedOf(lua_State* L, int narg, const char* handedName, const char* typeName) {
    if (lua_islightuserdata(L, narg)) {
        void* address = lua_touserdata(L, narg);
        return CHandedPointers::Contains(address, handedName) ? static_cast<const T*>(address) : nullptr;
    }
    tolua_Error err;
    if (lua_type(L, narg) != LUA_TUSERDATA || !toluafix_isusertype(L, narg, typeName, 0, &err))
        return nullptr;
    return static_cast<const T*>(toluafix_tousertype<T>(L, narg, nullptr));
}

// The writer a sendData argument stands for; a null writer sends nothing.
inline const CLuaOBuff* toluafix_writerOf(lua_State* L, int narg) {
    return toluafix_handedOf<CLuaOBuff>(L, narg, "CLuaOBuff", "const CLuaOBuff");
}

// GameNetClient sendData, hand-written (the generated one would send whatever a user datum points at).
#define TOLUA_DISABLE_tolua_game_GameNetClient_sendData00
int tolua_game_GameNetClient_sendData00(lua_State* tolua_S);

#endif
