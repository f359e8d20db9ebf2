#ifndef SCRIPTING_BINDINGS_EXTENSIONS_NETWORK_TOLUA_WEBSOCKET_H
#define SCRIPTING_BINDINGS_EXTENSIONS_NETWORK_TOLUA_WEBSOCKET_H

// The WebSocket module, written by hand: the class WebSocket (sockets that scripts hold and the
// collector closes) and the state and handler-type constants, in the global table.

#include <lua.hpp>

// Opens the module into a state whose engine module is open; returns 1.
int tolua_websocket_open(lua_State* L);

#endif
