#ifndef SCRIPTING_CC_LUA_MODULE_LOADER_H
#define SCRIPTING_CC_LUA_MODULE_LOADER_H

// The module loader that `require` calls: finds "<name with dots as folders>.lua" through the file
// search paths, descrambles it and compiles it.

#include <lua.hpp>

#include <string>

// Descrambles inLength bytes into a new buffer of the same length (delete[] by the caller).
// False, with *out null and *outLength 0, for a null input or a length of 0.
bool decodeScriptBuffer(const unsigned char* in, unsigned long inLength, unsigned char** out,
                        unsigned long* outLength);

// The file that a module name names: cut at the last ".lua", every "." becomes "/", ".lua" appended.
std::string luaModulePathForName(const char* name);

// The loader (installed second in package.loaders). Returns the compiled chunk, or the module name
// when no file was found (require adds it to its "not found" message); a compile error raises
// "error loading module %s from file %s :\n\t%s".
int lua_module_loader(lua_State* L);

#endif
