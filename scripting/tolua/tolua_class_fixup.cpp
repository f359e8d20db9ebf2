#include "tolua/tolua_class_fixup.h"

#include <cstring>
#include <initializer_list>

#include "tolua/tolua_conversions.h"
#include "tolua/tolua_type_answers.h"

namespace {

const char* const kMethodCacheKey = "toluafix_method_cache";
const char* const kTypeChecksKey = "toluafix_type_checks";
// The maker of the script-side lookups (false once they are off) and, per class table, the native
// lookup behind its script-side one.
const char* const kScriptIndexKey = "toluafix_script_index";
const char* const kNativeIndexKey = "toluafix_native_index";

// The __index of a class table, run by the script engine itself (which compiles it into the caller,
// where a call into native code costs about as much as a bare call from a script): for a user datum
// of this very class and a name, the field of the value's peer (read as the runtime reads it, through
// the peer's own metatable), else the class's own member, else the member of the table the name was
// found in before; everything else goes to the native lookup (classIndex), which fills the cache and
// is told when the peer was read already (its metatable may count the reads). The base library
// functions are the ones there when the first fix-up ran.
const char kScriptIndexChunk[] =
    "local type, rawequal, rawget, getmetatable, peers = ...\n"
    "return function(cache, class, native)\n"
    "  return function(o, k)\n"
    "    local peerRead = false\n"
    "    if type(o) == 'userdata' and type(k) == 'string' and rawequal(getmetatable(o), class) then\n"
    "      local p = rawget(peers, o)\n"
    "      if p ~= nil then\n"
    "        local v = p[k]\n"
    "        if v ~= nil then return v end\n"
    "        peerRead = true\n"
    "      end\n"
    "      local v = rawget(class, k)\n"
    "      if v ~= nil then return v end\n"
    "      local t = cache[k]\n"
    "      if t ~= nil then\n"
    "        v = rawget(t, k)\n"
    "        if v ~= nil then return v end\n"
    "      end\n"
    "    end\n"
    "    return native(o, k, peerRead)\n"
    "  end\n"
    "end\n";

// Empties the table at the (absolute) index.
void clearTable(lua_State* L, int t) {
    lua_pushnil(L);
    while (lua_next(L, t) != 0) {
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_pushnil(L);
        lua_rawset(L, t); // clearing a field that exists is allowed during the walk
    }
}

// Empties every class's cache in the cache root at the (absolute) index; the tables themselves stay,
// since each is also held by its class's lookup.
void forgetCaches(lua_State* L, int root) {
    lua_pushnil(L);
    while (lua_next(L, root) != 0) {
        if (lua_istable(L, -1))
            clearTable(L, lua_gettop(L));
        lua_pop(L, 1);
    }
}

// The name of the runtime's getter table, kept as upvalue 3 of the lookups (interning it on every
// lookup would cost more than the lookup itself).
const int kGetName = lua_upvalueindex(3);

// True when the class table at index mt has a variable (getter) of the name at index key.
bool hasVariable(lua_State* L, int mt, int key) {
    lua_pushvalue(L, kGetName);
    lua_rawget(L, mt);
    bool found = false;
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, key);
        lua_rawget(L, -2);
        found = !lua_isnil(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return found;
}

// Hands the call to the runtime's own event function (upvalue 1) with the arguments at 1..n.
int delegate(lua_State* L, int nargs) {
    lua_settop(L, nargs);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, nargs, 1);
    return 1;
}

// delegate for a user datum (argument 1) and a name: the table the runtime makes for an array variable
// (and keeps in the value's peer) is recorded with the value it was made for.
int delegateVariable(lua_State* L) {
    lua_settop(L, 2);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_call(L, 2, 1); // 3
    if (lua_type(L, 3) == LUA_TTABLE)
        toluafix_recordArrayTable(L, 3, 1);
    return 1;
}

// Lookup in a class table that its own fields did not answer: its variables, then the fields of its
// registered bases (their variables are instance variables and are not consulted).
int classTableIndex(lua_State* L) {
    lua_pushvalue(L, kGetName);
    lua_rawget(L, 1);
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, 2);
        lua_rawget(L, -2);
        if (lua_iscfunction(L, -1)) {
            lua_call(L, 0, 1);
            return 1;
        }
        if (lua_istable(L, -1))
            return 1;
        lua_pop(L, 1);
    }
    lua_settop(L, 2);
    lua_pushvalue(L, 1); // 3: the level walked
    while (lua_getmetatable(L, 3)) {
        lua_replace(L, 3);
        lua_pushvalue(L, 2);
        lua_rawget(L, 3);
        if (!lua_isnil(L, -1))
            return 1;
        lua_pop(L, 1);
    }
    lua_pushnil(L);
    return 1;
}

// __index of every class table. Upvalues: the runtime's class_index_event, the cache root (class
// table -> its cache), the string ".get", the class's own cache: {name -> the base table it was
// found in}, and the class table. The value is read from that table on every use, so a member a script
// replaces there is seen at once; a name new to a class table forgets every cache (classNewIndex).
int classIndex(lua_State* L) {
    // A third argument: the script-side lookup read the value's peer already.
    const bool peerRead = lua_toboolean(L, 3) != 0;
    lua_settop(L, 2);
    // The common case first, in as few steps as it takes: a value without fields of its own, and a
    // member of its class or of the base it was found in before.
    if (lua_type(L, 1) == LUA_TUSERDATA && lua_type(L, 2) == LUA_TSTRING) {
        lua_getfenv(L, 1);
        if (lua_rawequal(L, -1, LUA_REGISTRYINDEX) && lua_getmetatable(L, 1)) {
            lua_pushvalue(L, 2);
            lua_rawget(L, -2);
            if (!lua_isnil(L, -1))
                return 1;
            lua_pushvalue(L, 2);
            lua_rawget(L, lua_upvalueindex(4));
            if (lua_istable(L, -1) && lua_rawequal(L, -3, lua_upvalueindex(5))) {
                lua_pushvalue(L, 2);
                lua_rawget(L, -2);
                if (!lua_isnil(L, -1))
                    return 1;
            }
        }
    }
    const int t = lua_type(L, 1);
    if (t == LUA_TTABLE)
        return classTableIndex(L);
    if (t != LUA_TUSERDATA || lua_type(L, 2) != LUA_TSTRING)
        return delegate(L, 2);
    lua_settop(L, 2);

    // Fields that scripts stored on the object come first.
    if (!peerRead) {
        lua_getfenv(L, 1);
        if (lua_istable(L, -1) && !lua_rawequal(L, -1, LUA_REGISTRYINDEX)) {
            lua_pushvalue(L, 2);
            lua_gettable(L, -2);
            if (!lua_isnil(L, -1))
                return 1;
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }

    if (!lua_getmetatable(L, 1)) // 3
        return delegateVariable(L);
    lua_pushvalue(L, 2);
    lua_rawget(L, 3); // 4
    if (!lua_isnil(L, -1))
        return 1; // the class's own member
    lua_pop(L, 1);

    // A cached member was found past every variable of its name (variables are only registered by
    // modules, before the fix-up), so a hit needs only what its table holds now. The class's cache is
    // upvalue 4 when the value's class table is the one whose __index this is.
    lua_pushvalue(L, 3);
    lua_rawget(L, lua_upvalueindex(2)); // 4: the class's cache
    if (!lua_istable(L, 4))
        return delegateVariable(L); // a class table the fix-up has not seen
    lua_pushvalue(L, 2);
    lua_rawget(L, 4); // 5: the table it was found in
    if (lua_istable(L, 5)) {
        lua_pushvalue(L, 2);
        lua_rawget(L, 5);
        if (!lua_isnil(L, -1))
            return 1;
    }
    lua_settop(L, 4);
    if (hasVariable(L, 3, 2))
        return delegateVariable(L);

    // Walk the registered bases: the first one that has the name as a member answers, unless one
    // before it has a variable of that name (variables are read through the runtime).
    lua_pushvalue(L, 3); // 5: the level walked
    while (lua_getmetatable(L, 5)) {
        lua_replace(L, 5);
        lua_pushvalue(L, 2);
        lua_rawget(L, 5); // 6
        if (!lua_isnil(L, -1)) {
            lua_pushvalue(L, 2);
            lua_pushvalue(L, 5);
            lua_rawset(L, 4);
            return 1;
        }
        lua_pop(L, 1);
        if (hasVariable(L, 5, 2))
            break;
    }
    return delegateVariable(L);
}

// __newindex of every class table. Upvalues: the runtime's class_newindex_event and the cache root.
// Stores into a class table are done here: the runtime's version recurses without end for a class
// with a registered base. A new name may hide a cached base member, so every cache is forgotten.
int classNewIndex(lua_State* L) {
    lua_settop(L, 3);
    if (lua_type(L, 1) != LUA_TTABLE) {
        // The runtime gives a user datum a peer for the first field stored on it.
        lua_pushvalue(L, lua_upvalueindex(1));
        lua_pushvalue(L, 1);
        lua_pushvalue(L, 2);
        lua_pushvalue(L, 3);
        lua_call(L, 3, 0);
        toluafix_notePeer(L, 1);
        return 0;
    }
    forgetCaches(L, lua_upvalueindex(2));
    lua_pushstring(L, ".set");
    lua_rawget(L, 1);
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, 2);
        lua_rawget(L, -2);
        if (lua_iscfunction(L, -1)) {
            lua_pushvalue(L, 1);
            lua_pushvalue(L, 3);
            lua_call(L, 2, 0);
            return 0;
        }
    }
    lua_settop(L, 3);
    lua_rawset(L, 1);
    return 0;
}

// The entry registered for a type name ("const " ignored); null when there is none.
const toluafix_TypeCheck* findTypeEntry(lua_State* L, const char* name) {
    if (!name)
        return nullptr;
    if (std::strncmp(name, "const ", 6) == 0)
        name += 6;
    toluafix_pushRegistryTable(L, kTypeChecksKey);
    lua_getfield(L, -1, name);
    const auto* check = static_cast<const toluafix_TypeCheck*>(lua_touserdata(L, -1));
    lua_pop(L, 2);
    return check;
}

// The type check registered for a type name; null when there is none or the type is not an engine
// class.
const toluafix_TypeCheck* findTypeCheck(lua_State* L, const char* name) {
    const toluafix_TypeCheck* check = findTypeEntry(L, name);
    return check && check->isa ? check : nullptr;
}

// The engine object a full user datum of an engine class holds, or null.
engine::CCObject* engineObjectOf(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index))
        return nullptr;
    lua_rawget(L, LUA_REGISTRYINDEX);
    const char* typeName = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr;
    const bool engineType = findTypeCheck(L, typeName) != nullptr;
    lua_pop(L, 1);
    if (!engineType)
        return nullptr;
    void* address = *static_cast<void**>(lua_touserdata(L, index));
    return address && toluafix_isOwnValue(L, index, address) ? static_cast<engine::CCObject*>(address)
                                                             : nullptr;
}

// True when the type name has a class table of its own (functions registered for it), rather than
// only a name that checks and pushes use.
bool isClassType(lua_State* L, const char* name) {
    luaL_getmetatable(L, name);
    const bool isClass = lua_istable(L, -1) && lua_getmetatable(L, -1);
    lua_settop(L, lua_gettop(L) - (isClass ? 2 : 1));
    return isClass;
}

// The cast to a type that is neither an engine class nor lent right now. Only a value that already
// is of the type is kept (a light user datum: the value the runtime holds for that address); an
// engine object may also take a type name without a class table, which the bindings taking it look
// up among the live objects. Everything else would make native code read one type as another: nil.
int castToOtherType(lua_State* L, const char* target) {
    tolua_Error err;
    if (lua_islightuserdata(L, 1)) {
        void* address = lua_touserdata(L, 1);
        luaL_getmetatable(L, target);
        toluafix_pushClassBox(L, -1);
        if (!lua_istable(L, -1)) {
            lua_pushnil(L);
            return 1;
        }
        lua_pushlightuserdata(L, address);
        lua_rawget(L, -2);
        // A value made from a loan is typed only while the loan lasts (the branch above).
        if (lua_type(L, -1) == LUA_TUSERDATA && toluafix_isOwnValue(L, -1, address) &&
            !toluafix_isLentValue(L, -1) && tolua_isusertype(L, lua_gettop(L), target, 0, &err))
            return 1;
        lua_pushnil(L);
        return 1;
    }
    // The instance a script table made with tolua.inherit stands for, as the runtime's cast finds it.
    int value = 1;
    if (lua_istable(L, 1)) {
        toluafix_pushInstance(L, 1);
        value = lua_gettop(L);
    }
    void* address =
        lua_type(L, value) == LUA_TUSERDATA ? *static_cast<void**>(lua_touserdata(L, value)) : nullptr;
    if (!address || !toluafix_isOwnValue(L, value, address)) {
        lua_pushnil(L);
        return 1;
    }
    engine::CCObject* object = engineObjectOf(L, value);
    if (!tolua_isusertype(L, value, target, 0, &err) && !(object && !isClassType(L, target))) {
        lua_pushnil(L);
        return 1;
    }
    toluafix_ObjectHold hold(object);
    toluafix_pushusertype(L, address, target);
    // A value of the object under another type is a view of it, refused once the object dies.
    if (object && !lua_rawequal(L, -1, value)) {
        if (object->m_nLuaID == 0) {
            lua_pop(L, 1);
            lua_pushnil(L);
        } else {
            toluafix_recordFieldValue(L, -1, object->m_nLuaID, nullptr);
        }
    }
    return 1;
}

// tolua.cast(value, typeName). Upvalue: the runtime's own cast, no longer called (its push reads the
// runtime's box tables). A type name the runtime does not know (or no name) gives nil: the runtime's cast
// would look up a metatable that is not there.
int checkedCast(lua_State* L) {
    if (lua_type(L, 2) != LUA_TSTRING || !tolua_hastype(L, lua_tostring(L, 2))) {
        lua_pushnil(L);
        return 1;
    }
    const char* target = lua_tostring(L, 2);
    const toluafix_TypeCheck* entry = findTypeEntry(L, target);
    if (entry && entry->isa) {
        engine::CCObject* object = engineObjectOf(L, 1);
        if (!object || !entry->isa(object)) {
            lua_pushnil(L);
            return 1;
        }
        toluafix_pushEngineObject(L, object, target);
        return 1;
    }
    // A light user datum is typed only while it is on loan; a user datum only when it already is of
    // the type.
    if (entry && entry->isLent && lua_islightuserdata(L, 1) && entry->isLent(lua_touserdata(L, 1))) {
        toluafix_pushusertype(L, lua_touserdata(L, 1), target);
        toluafix_markLentValue(L, -1);
        return 1;
    }
    return castToOtherType(L, target);
}

// tolua.takeownership(value). Upvalue: the runtime's own. A value whose class has no collector would
// be freed with free() when collected, which is never right for a C++ object: refused. A plain value
// that `new` did not make for the script (a field of another, a record native code keeps) is not the
// collector's to free: false, as the runtime answers for a value it does not take.
int checkedTakeOwnership(lua_State* L) {
    bool hasCollector = false;
    if (lua_type(L, 1) == LUA_TUSERDATA && lua_getmetatable(L, 1)) {
        lua_pushliteral(L, ".collector");
        lua_rawget(L, -2);
        hasCollector = lua_isfunction(L, -1);
        lua_pop(L, 2);
    }
    if (!hasCollector)
        return luaL_error(L, "tolua.takeownership: a value of this type cannot be owned by the script");
    if (!engineObjectOf(L, 1) && !toluafix_isScriptMade(L, 1)) {
        lua_pushboolean(L, 0);
        return 1;
    }
    return delegate(L, lua_gettop(L));
}

// Calls the original (upvalue 1) with the arguments, which stay at 1..n; returns the count of its
// results, pushed above them.
int callOriginal(lua_State* L) {
    const int n = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    for (int i = 1; i <= n; ++i)
        lua_pushvalue(L, i);
    lua_call(L, n, LUA_MULTRET);
    return lua_gettop(L) - n;
}

// tolua.setpeer and debug.setfenv: the peer marks follow the value's new environment.
int notingPeer(lua_State* L) {
    const int results = callOriginal(L);
    toluafix_notePeer(L, 1);
    return results;
}

// Puts the native lookups back in place of the script-side ones for good.
void useNativeLookups(lua_State* L) {
    lua_pushboolean(L, 0);
    lua_setfield(L, LUA_REGISTRYINDEX, kScriptIndexKey);
    toluafix_pushRegistryTable(L, kNativeIndexKey);
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        lua_pushliteral(L, "__index");
        lua_insert(L, -2);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

// debug.setmetatable: a user datum's environment is its peer from then on, as for the native lookup.
// A metatable for light user data would make every one of them look like a value of a class to the
// script-side lookup (it cannot tell them from full user data): the native lookups take over.
int notingMetatable(lua_State* L) {
    const int results = callOriginal(L);
    if (lua_type(L, 1) == LUA_TLIGHTUSERDATA && !lua_isnil(L, 2))
        useNativeLookups(L);
    else
        toluafix_notePeer(L, 1);
    return results;
}

// Replaces field name of the table at index t with a closure of fn over the original C function.
void wrapFunction(lua_State* L, int t, const char* name, lua_CFunction fn) {
    lua_getfield(L, t, name);
    if (lua_iscfunction(L, -1) && lua_tocfunction(L, -1) != fn) {
        lua_pushcclosure(L, fn, 1);
        lua_setfield(L, t, name);
    } else {
        lua_pop(L, 1);
    }
}

// Pushes the maker of script-side lookups, or nil when they are off.
void pushScriptIndexMaker(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, kScriptIndexKey);
    if (!lua_isnil(L, -1)) {
        if (!lua_isfunction(L, -1)) {
            lua_pop(L, 1);
            lua_pushnil(L);
        }
        return;
    }
    lua_pop(L, 1);
    if (luaL_loadbuffer(L, kScriptIndexChunk, sizeof kScriptIndexChunk - 1, "=class lookup") != 0) {
        lua_pop(L, 1);
        lua_pushnil(L);
        return;
    }
    const int chunk = lua_gettop(L);
    for (const char* name : {"type", "rawequal", "rawget", "getmetatable"}) {
        lua_getglobal(L, name);
        if (!lua_isfunction(L, -1)) { // a state without the base library: native lookups only
            lua_settop(L, chunk - 1);
            lua_pushnil(L);
            return;
        }
    }
    // The value's own metatable, as the native lookup reads it (not what a __metatable field says),
    // and without looking for that field on every call.
    lua_getglobal(L, "debug");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "getmetatable");
        if (lua_isfunction(L, -1))
            lua_replace(L, -3);
        else
            lua_pop(L, 1);
    }
    lua_pop(L, 1);
    toluafix_pushPeers(L);
    lua_call(L, 5, 1);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, kScriptIndexKey);
}

// Replaces the event field of a class table with a closure of fn over the original, the cache root
// and the string ".get" (and, for __index, the class's cache and the class table).
void wrapEvent(lua_State* L, int mt, const char* event, lua_CFunction fn, int cacheRoot) {
    lua_pushstring(L, event);
    lua_rawget(L, mt);
    if (!lua_iscfunction(L, -1) || lua_tocfunction(L, -1) == fn) {
        lua_pop(L, 1);
        return;
    }
    lua_pushvalue(L, cacheRoot);
    lua_pushstring(L, ".get");
    if (fn == classIndex) {
        // The class's cache, also kept in the root so that a new name can empty it.
        lua_newtable(L);
        lua_pushvalue(L, mt);
        lua_pushvalue(L, -2);
        lua_rawset(L, cacheRoot);
        lua_pushvalue(L, mt);
        lua_pushcclosure(L, fn, 5);
        toluafix_pushRegistryTable(L, kNativeIndexKey);
        lua_pushvalue(L, mt);
        lua_pushvalue(L, -3);
        lua_rawset(L, -3);
        lua_pop(L, 1);
        pushScriptIndexMaker(L);
        if (lua_isfunction(L, -1)) {
            lua_pushvalue(L, cacheRoot);
            lua_pushvalue(L, mt);
            lua_rawget(L, -2);
            lua_replace(L, -2); // the class's cache
            lua_pushvalue(L, mt);
            lua_pushvalue(L, -4); // the native lookup
            lua_call(L, 3, 1);
            lua_replace(L, -2);
        } else {
            lua_pop(L, 1);
        }
    } else {
        lua_pushcclosure(L, fn, 3);
    }
    lua_pushstring(L, event);
    lua_insert(L, -2);
    lua_rawset(L, mt);
}

} // namespace

void toluafix_fixupClassTables(lua_State* L) {
    const int top = lua_gettop(L);
    // Modules opened since may have given classes new bases.
    toluafix_forgetTypeAnswers(L);
    toluafix_pushRegistryTable(L, kMethodCacheKey);
    const int cacheRoot = lua_gettop(L);
    forgetCaches(L, cacheRoot);

    // Class tables are the registry's named metatables: registry[name] = mt and registry[mt] = name.
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX) != 0) {
        const int value = lua_gettop(L);
        if (lua_type(L, value - 1) == LUA_TSTRING && lua_istable(L, value)) {
            lua_pushvalue(L, value);
            lua_rawget(L, LUA_REGISTRYINDEX);
            const bool isClass = lua_rawequal(L, -1, value - 1) != 0;
            lua_pop(L, 1);
            if (isClass) {
                toluafix_takeClassBox(L, value);
                wrapEvent(L, value, "__index", classIndex, cacheRoot);
                wrapEvent(L, value, "__newindex", classNewIndex, cacheRoot);
            }
        }
        lua_settop(L, value - 1);
    }

    // The checked cast, and the functions that change a value's peer or metatable.
    lua_getglobal(L, "tolua");
    if (lua_istable(L, -1)) {
        const int tolua = lua_gettop(L);
        wrapFunction(L, tolua, "cast", checkedCast);
        wrapFunction(L, tolua, "takeownership", checkedTakeOwnership);
        wrapFunction(L, tolua, "setpeer", notingPeer);
    }
    lua_getglobal(L, "debug");
    if (lua_istable(L, -1)) {
        const int debug = lua_gettop(L);
        wrapFunction(L, debug, "setfenv", notingPeer);
        wrapFunction(L, debug, "setmetatable", notingMetatable);
    }
    lua_settop(L, top);
}

bool toluafix_isEngineTypeName(lua_State* L, const char* name) {
    return findTypeCheck(L, name) != nullptr;
}

void toluafix_addTypeChecks(lua_State* L, const toluafix_TypeCheck* checks) {
    if (!checks)
        return;
    toluafix_pushRegistryTable(L, kTypeChecksKey);
    for (const toluafix_TypeCheck* entry = checks; entry->name; ++entry) {
        lua_pushlightuserdata(L, const_cast<toluafix_TypeCheck*>(entry));
        lua_setfield(L, -2, entry->name);
    }
    lua_pop(L, 1);
}

void toluafix_addFunctions(lua_State* L, const toluafix_AddedFunction* functions, int count) {
    for (int i = 0; i < count; ++i) {
        luaL_getmetatable(L, functions[i].className);
        if (lua_istable(L, -1))
            tolua_function(L, functions[i].name, functions[i].function);
        lua_pop(L, 1);
    }
}
