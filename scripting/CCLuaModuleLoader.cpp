#include "CCLuaModuleLoader.h"

#include <cstring>
#include <new>

#include "CCScriptScramble.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"

using engine::CCFileUtils;

bool decodeScriptBuffer(const unsigned char* in, unsigned long inLength, unsigned char** out,
                        unsigned long* outLength) {
    if (out)
        *out = nullptr;
    if (outLength)
        *outLength = 0;
    if (!in || inLength == 0 || !out || !outLength)
        return false;
    unsigned char* buffer = new (std::nothrow) unsigned char[inLength];
    if (!buffer)
        return false;
    engine::ccScrambleScriptBytes(in, buffer, inLength);
    *out = buffer;
    *outLength = inLength;
    return true;
}

std::string luaModulePathForName(const char* name) {
    std::string path = name ? name : "";
    const std::string::size_type cut = path.rfind(".lua");
    if (cut != std::string::npos)
        path.erase(cut);
    for (char& c : path) {
        if (c == '.')
            c = '/';
    }
    path += ".lua";
    return path;
}

namespace {

// Loads the module's bytes as a chunk onto the stack (or its error message). Returns the load status,
// or -1 when the file could not be read. Every native buffer is freed before returning, so the
// caller may raise a script error right after.
int loadModuleChunk(lua_State* L, const std::string& path) {
    unsigned long size = 0;
    unsigned char* data = CCFileUtils::sharedFileUtils()->getFileData(path.c_str(), "rb", &size);
    if (!data)
        return -1;

    const unsigned char* text = data;
    unsigned long length = size;
    unsigned char* decoded = nullptr;
    if (!engine::ccIsPlainScriptPath(path.c_str())) {
        unsigned long decodedLength = 0;
        if (decodeScriptBuffer(data, size, &decoded, &decodedLength)) {
            length = decodedLength;
            while (length > 0 && decoded[length - 1] == 0)
                --length;
        } else {
            length = 0;
        }
        text = decoded;
    }
    // Text only: LuaJIT does not verify bytecode, and a malformed bytecode file can crash the VM.
    const int status =
        luaL_loadbufferx(L, length ? reinterpret_cast<const char*>(text) : "", length, path.c_str(), "t");
    delete[] decoded;
    delete[] data;
    return status;
}

} // namespace

int lua_module_loader(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    int status;
    {
        const std::string path = luaModulePathForName(name);
        status = loadModuleChunk(L, path);
        if (status == -1) {
            engine::CCLog("can not get file data of %s", path.c_str());
            lua_pushvalue(L, 1);
            return 1;
        }
        if (status != 0) {
            const char* message = lua_tostring(L, -1);
            lua_pushfstring(L, "error loading module %s from file %s :\n\t%s", lua_tostring(L, 1),
                            path.c_str(), message ? message : "(no message)");
        }
    }
    // Raised outside the block so no native object is alive when the error unwinds.
    if (status != 0)
        return lua_error(L);
    return 1;
}
