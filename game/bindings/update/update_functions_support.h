#ifndef SCRIPTING_BINDINGS_GAME_UPDATE_UPDATE_FUNCTIONS_SUPPORT_H
#define SCRIPTING_BINDINGS_GAME_UPDATE_UPDATE_FUNCTIONS_SUPPORT_H

// The update and patch utilities as the generated bindings call them, and the hand-written bindings
// that need the script string's real length or take any user datum. Only binding code includes this.

#include "tolua/tolua_conversions.h"

bool regularCheck(const char* pattern, const char* text, int flags);
bool unPatchFile(const char* package, const char* targetDir, const char* sha256);
bool httpDownloadPatchfile(const char* host, const char* path, const char* localFile, const char* sha256);
int update_open(const char* path, const char* mode);
int update_close(int file);
int createLuaThread(const char* name);
// The digest of length bytes of text (all of it up to its terminator for a length of 0 or less); nil
// for a null or empty text. The length never reaches past the text.
const char* md5(const char* text, int length);

#define TOLUA_DISABLE_tolua_game_update_write00
int tolua_game_update_write00(lua_State* tolua_S);
#define TOLUA_DISABLE_tolua_game_update_writeforluaIbuf00
int tolua_game_update_writeforluaIbuf00(lua_State* tolua_S);
#define TOLUA_DISABLE_tolua_game_md5ex00
int tolua_game_md5ex00(lua_State* tolua_S);

#endif
