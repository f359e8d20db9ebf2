/*
 * Backs the scripts' update functions: pattern checks, package unpacking, downloads, file access,
 * script threads and MD5 digests. Plain functions forward to the classes that do the work, while
 * the three bindings at the end read the Lua stack themselves. Files are int handles looked up in
 * the one shared CUpdateFiles, so the write bindings and update_close take the handle that
 * update_open returned.
 */
#include "bindings/update/update_functions_support.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "bindings/net/game_net_support.h"
#include "net/CLuaBuffArray.h"
#include "net/CLuaIBuff.h"
#include "net/MD5.h"
#include "update/CLuaThread.h"
#include "update/CPatchDownload.h"
#include "update/CPatchPackage.h"
#include "update/CRegularCheck.h"
#include "update/CUpdateFiles.h"

namespace {

// The digest of a script text: length bytes, cut to the text's real length; up to the first zero
// byte for a length of 0 or less.
std::string digestOf(const char* text, size_t textLength, int length) {
    // For "abcdef", length 4 digests "abcd" and length 10 all six bytes. Length 0 stops at the
    // first zero byte, even if the Lua string goes on after it.
    size_t n = length > 0 ? std::min(size_t(length), textLength) : std::strlen(text);
    return MD5::hex(text, n);
}

} // namespace

bool regularCheck(const char* pattern, const char* text, int flags) {
    return RegularCheck(pattern, text, flags);
}

bool unPatchFile(const char* package, const char* targetDir, const char* sha256) {
    return CPatchPackage::Unpack(package, targetDir, sha256);
}

bool httpDownloadPatchfile(const char* host, const char* path, const char* localFile, const char* sha256) {
    return CPatchDownload::Download(host, path, localFile, sha256);
}

int update_open(const char* path, const char* mode) {
    return CUpdateFiles::shared().open(path, mode);
}

int update_close(int file) {
    return CUpdateFiles::shared().close(file);
}

int createLuaThread(const char* name) {
    return RunLuaThread(name);
}

// The result points into one static string that the next call overwrites, so a caller must copy it
// before calling md5 again.
const char* md5(const char* text, int length) {
    // Copied by the script host at once.
    static std::string s_digest;
    if (!text || !*text)
        return nullptr;
    // The binding has already cut a positive length to the script string's real length.
    s_digest = length > 0 ? MD5::hex(text, size_t(length)) : MD5::hex(text, std::strlen(text));
    return s_digest.c_str();
}

int tolua_game_update_write00(lua_State* tolua_S) {
    tolua_Error err;
    if (!tolua_isstring(tolua_S, 1, 0, &err) || !tolua_isnumber(tolua_S, 2, 0, &err) ||
        !tolua_isnumber(tolua_S, 3, 0, &err) || !tolua_isnumber(tolua_S, 4, 0, &err) ||
        !tolua_isnoobj(tolua_S, 5, &err)) {
        toluafix_functionError(tolua_S, "update_write", &err);
    }
    size_t available = 0;
    // A nil gives null here and ends as 0 written. A number is turned into its text, so 12
    // supplies the two bytes "12".
    const char* data = lua_tolstring(tolua_S, 1, &available);
    const int size = toluafix_tonumber<int>(tolua_S, 2, 0);
    const int count = toluafix_tonumber<int>(tolua_S, 3, 0);
    const int file = toluafix_tonumber<int>(tolua_S, 4, 0);
    // The real length goes along because size and count come from the script and need not match
    // the string.
    const size_t written = data ? CUpdateFiles::shared().write(data, available, size, count, file) : 0;
    tolua_pushnumber(tolua_S, lua_Number(written));
    return 1;
}

int tolua_game_update_writeforluaIbuf00(lua_State* tolua_S) {
    tolua_Error err;
    if (!tolua_isuserdata(tolua_S, 1, 0, &err) || !tolua_isnumber(tolua_S, 2, 0, &err) ||
        !tolua_isnumber(tolua_S, 3, 0, &err) || !tolua_isnumber(tolua_S, 4, 0, &err) ||
        !tolua_isnoobj(tolua_S, 5, &err)) {
        toluafix_functionError(tolua_S, "update_writeforluaIbuf", &err);
    }
    // Null unless the value is a typed CLuaIBuff or an address handed out as one right now. A
    // wrong user datum is therefore no script error: the call returns 0.
    const CLuaIBuff* reader = toluafix_handedOf<CLuaIBuff>(tolua_S, 1, "CLuaIBuff", "CLuaIBuff");
    const int size = toluafix_tonumber<int>(tolua_S, 2, 0);
    const int count = toluafix_tonumber<int>(tolua_S, 3, 0);
    const int file = toluafix_tonumber<int>(tolua_S, 4, 0);
    size_t written = 0;
    // allLength is tested before the cast because a negative length would turn into a huge size_t.
    if (reader && reader->allBytes() && reader->allLength() > 0)
        written =
            CUpdateFiles::shared().write(reader->allBytes(), size_t(reader->allLength()), size, count, file);
    tolua_pushnumber(tolua_S, lua_Number(written));
    return 1;
}

int tolua_game_md5ex00(lua_State* tolua_S) {
    tolua_Error err;
    if (!tolua_isstring(tolua_S, 1, 0, &err) || !tolua_isnumber(tolua_S, 2, 0, &err) ||
        !tolua_isnoobj(tolua_S, 3, &err)) {
        toluafix_functionError(tolua_S, "md5ex", &err);
    }
    size_t textLength = 0;
    const char* text = lua_tolstring(tolua_S, 1, &textLength);
    // A text that starts with a zero byte counts as empty, as in md5, whatever its Lua length is.
    if (!text || textLength == 0 || !*text) {
        lua_pushnil(tolua_S);
        return 1;
    }
    const std::string digest = digestOf(text, textLength, toluafix_tonumber<int>(tolua_S, 2, 0));
    auto* array = new CLuaBuffArray();
    array->init(digest.c_str(), int(digest.size() + 1)); // the 32 characters and a zero byte
    CHandedPointers::Add(array, "CLuaBuffArray");        // until the script's delete
    // Light user data has no finalizer, so the collector never frees the array: it belongs to the
    // script from here on. Its type is known only through the CHandedPointers entry made above.
    lua_pushlightuserdata(tolua_S, array);
    return 1;
}
