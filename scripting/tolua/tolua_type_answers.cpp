#include "tolua/tolua_type_answers.h"

#include <cstring>

#include "tolua/tolua_class_fixup.h"
#include "tolua/tolua_fix.h"

std::atomic<std::uint32_t> toluafix_typeAnswerEpoch{1};

namespace {

// Registry key of the state's store: a user datum holding its shelf (null once the state closed it),
// whose environment is {shelf, class table -> record, class table -> where its family's box sits on the
// shelf}. A record is {[1] = that place, [type name's address] = answer}. Everything lives in the
// state's own memory and goes with it, whether or not it is closed.
char kStoreKey;

// Places in the store's environment.
const int kShelf = 1;
const int kRecords = 2;
const int kFamilies = 3;

// Key in the families table of the engine family: every class whose objects are engine objects,
// whatever its registered bases say (a class registered without a class of its own, or below one).
char kEngineFamilyKey;

// Bases walked at most to find a class's family (a script can give class tables metatables in a
// cycle).
const int kMaxDepth = 64;

struct Store {
    lua_State* shelf;
};

void makeEveryEntryStale() {
    toluafix_typeAnswerEpoch.fetch_add(1, std::memory_order_release);
}

// Pushes the store's user datum (nil when there is none).
void pushStore(lua_State* L) {
    lua_pushlightuserdata(L, &kStoreKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

// The state's store while it is open, else null.
Store* storeOf(lua_State* L) {
    pushStore(L);
    auto* store = lua_type(L, -1) == LUA_TUSERDATA ? static_cast<Store*>(lua_touserdata(L, -1)) : nullptr;
    lua_pop(L, 1);
    return store && store->shelf ? store : nullptr;
}

// __gc of the store: runs when the state closes. Finalizers that run after it get their answers
// computed each time.
int closeStore(lua_State* L) {
    auto* store = static_cast<Store*>(lua_touserdata(L, 1));
    if (store && store->shelf) {
        store->shelf = nullptr;
        makeEveryEntryStale();
    }
    return 0;
}

// Pushes the table at place in the store's environment.
void pushStoreTable(lua_State* L, int place) {
    pushStore(L);
    lua_getfenv(L, -1);
    lua_rawgeti(L, -1, place);
    lua_replace(L, -3);
    lua_pop(L, 1);
}

// True for one of the runtime's class tables (registry[class table] is the class name) other than
// the common class every root class has as its metatable.
bool isClassTable(lua_State* L, int t) {
    lua_pushvalue(L, t);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool isClass =
        lua_type(L, -1) == LUA_TSTRING && std::strcmp(lua_tostring(L, -1), "tolua_commonclass") != 0;
    lua_pop(L, 1);
    return isClass;
}

// True when the class table at t (absolute) has no registered base.
bool hasNoBases(lua_State* L, int supers, int t) {
    lua_pushvalue(L, t);
    lua_rawget(L, supers);
    bool none = true;
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        if (lua_next(L, -2)) {
            lua_pop(L, 2);
            none = false;
        }
    }
    lua_pop(L, 1);
    return none;
}

// Pushes the key of the family of the class table at mt (absolute), read only from what the
// registry holds (class names, registered bases, type checks), which no script can write: the engine
// family's key for a class of engine objects, else the class table of the root of its registered
// bases (a class without bases is its own root).
void pushFamilyKey(lua_State* L, int mt) {
    const int top = lua_gettop(L);
    lua_pushvalue(L, mt);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const char* name = lua_tostring(L, -1); // kept on the stack while used
    lua_pushliteral(L, "tolua_super");
    lua_rawget(L, LUA_REGISTRYINDEX);
    const int supers = top + 2;
    bool engine = name && toluafix_isEngineTypeName(L, name);
    if (!engine && lua_istable(L, supers)) {
        lua_pushvalue(L, mt);
        lua_rawget(L, supers);
        if (lua_istable(L, -1)) {
            lua_pushliteral(L, "CCObject");
            lua_rawget(L, -2);
            engine = lua_toboolean(L, -1) != 0;
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    if (engine) {
        lua_settop(L, top);
        lua_pushlightuserdata(L, &kEngineFamilyKey);
        return;
    }
    lua_pushvalue(L, mt); // top+3: the class walked
    const int level = top + 3;
    for (int depth = 0; depth < kMaxDepth && lua_istable(L, supers); ++depth) {
        if (hasNoBases(L, supers, level))
            break;
        // A base without bases of its own is the root; else the walk goes on from any base (the
        // runtime copies a base's bases when the class registers, but a base may register later).
        lua_pushvalue(L, level);
        lua_rawget(L, supers);
        const int bases = lua_gettop(L);
        bool moved = false;
        lua_pushnil(L);
        while (lua_next(L, bases)) {
            lua_pop(L, 1);
            lua_pushvalue(L, -1);
            lua_rawget(L, LUA_REGISTRYINDEX);
            if (lua_istable(L, -1) && !lua_rawequal(L, -1, level)) {
                const bool root = hasNoBases(L, supers, lua_gettop(L));
                lua_replace(L, level);
                moved = true;
                if (root) {
                    lua_pop(L, 1); // the key
                    break;
                }
            } else {
                lua_pop(L, 1);
            }
        }
        lua_settop(L, bases - 1);
        if (!moved)
            break;
    }
    lua_replace(L, top + 1);
    lua_settop(L, top + 1);
}

// Where the box of the family of the class table at mt (absolute) sits on the shelf, made with the
// family when it has none yet; 0 when the shelf has no room.
int familyBoxOf(lua_State* L, int mt, Store* store) {
    const int top = lua_gettop(L);
    pushStoreTable(L, kFamilies);
    const int families = top + 1;
    pushFamilyKey(L, mt);
    lua_pushvalue(L, -1);
    lua_rawget(L, families);
    int box = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    lua_State* shelf = store->shelf;
    // Room for the new box and a key and a value read next to it.
    if (!box && lua_checkstack(shelf, 3)) {
        toluafix_newWeakTable(L, "v");
        lua_xmove(L, shelf, 1);
        box = lua_gettop(shelf);
        lua_pushvalue(L, -1);
        lua_pushinteger(L, box);
        lua_rawset(L, families);
    }
    if (box) {
        lua_pushvalue(L, mt);
        lua_pushinteger(L, box);
        lua_rawset(L, families);
    }
    lua_settop(L, top);
    return box;
}

void remember(const void* classTable, const char* type, lua_State* shelf, int answer, int box) {
    // The pair goes first in its set; the entry that was first moves second.
    toluafix_TypeAnswer* set = toluafix_typeAnswerSet(classTable, type);
    set[1] = set[0];
    set[0] = {classTable, type, shelf, toluafix_typeAnswerEpoch.load(std::memory_order_acquire), answer, box};
}

// Pushes the record of the class table at mt (absolute), made on first use, and sets *store to the
// state's store. False, with nothing pushed, when the state has no open store or mt is not one of the
// runtime's class tables (registry[class table] is the class name).
bool pushRecord(lua_State* L, int mt, Store** store) {
    *store = storeOf(L);
    if (!*store)
        return false;
    pushStoreTable(L, kRecords);
    const int records = lua_gettop(L);
    lua_pushvalue(L, mt);
    lua_rawget(L, records);
    if (lua_istable(L, -1)) {
        lua_replace(L, records);
        return true;
    }
    lua_pop(L, 1);
    if (!isClassTable(L, mt)) {
        lua_pop(L, 1);
        return false;
    }
    const int box = familyBoxOf(L, mt, *store);
    // Keyed by the class table itself, which the store so keeps at its address.
    lua_createtable(L, 1, 2);
    lua_pushinteger(L, box);
    lua_rawseti(L, -2, 1);
    lua_pushvalue(L, mt);
    lua_pushvalue(L, -2);
    lua_rawset(L, records);
    lua_replace(L, records);
    // Finalizers may have run meanwhile, and closed the store.
    *store = storeOf(L);
    if (!*store) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

// The shelf place of the box in the record on top of the stack, which is popped.
int popRecordBox(lua_State* L) {
    lua_rawgeti(L, -1, 1);
    const int box = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 2);
    return box;
}

} // namespace

void toluafix_openTypeAnswers(lua_State* L) {
    pushStore(L);
    const bool made = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (made)
        return;
    lua_pushlightuserdata(L, &kStoreKey);
    auto* store = static_cast<Store*>(lua_newuserdata(L, sizeof(Store)));
    store->shelf = nullptr;
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, closeStore);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_createtable(L, 3, 0);
    lua_State* shelf = lua_newthread(L);
    lua_rawseti(L, -2, kShelf);
    lua_newtable(L);
    lua_rawseti(L, -2, kRecords);
    lua_newtable(L);
    // The engine family's box and the end of a release sit at fixed places, so that an object's end
    // finds its value without a call that may allocate.
    toluafix_newWeakTable(L, "v");
    lua_xmove(L, shelf, 1);
    lua_pushcfunction(L, toluafix_finishRelease);
    lua_xmove(L, shelf, 1);
    lua_pushlightuserdata(L, &kEngineFamilyKey);
    lua_pushinteger(L, kToluafixEngineBox);
    lua_rawset(L, -3);
    lua_rawseti(L, -2, kFamilies);
    lua_setfenv(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    store->shelf = shelf;
}

void toluafix_forgetTypeAnswers(lua_State* L) {
    Store* store = storeOf(L);
    if (!store)
        return;
    pushStore(L);
    lua_getfenv(L, -1);
    lua_newtable(L);
    lua_rawseti(L, -2, kRecords);
    lua_pop(L, 2);
    makeEveryEntryStale();
}

int toluafix_learnTypeAnswer(lua_State* L, int lo, const char* type, tolua_Error* err) {
    const int mt = lua_gettop(L);
    const void* id = lua_topointer(L, mt);
    Store* store = nullptr;
    int answer = -1;
    if (pushRecord(L, mt, &store)) {
        lua_pushlightuserdata(L, const_cast<char*>(type));
        lua_rawget(L, -2);
        if (lua_isboolean(L, -1))
            answer = lua_toboolean(L, -1);
        lua_pop(L, 2);
    }
    if (answer < 0) {
        answer = tolua_isusertype(L, lo, type, 0, err);
    } else if (!answer) {
        err->index = lo;
        err->array = 0;
        err->type = type;
    }
    // Looked up again: the runtime's check may run finalizers.
    if (pushRecord(L, mt, &store)) {
        lua_pushlightuserdata(L, const_cast<char*>(type));
        lua_pushboolean(L, answer);
        lua_rawset(L, -3);
        remember(id, type, store->shelf, answer, popRecordBox(L));
    }
    lua_settop(L, mt - 1);
    return answer;
}

bool toluafix_familyBox(lua_State* L, int mt, lua_State** shelf, int* box) {
    mt = toluafix_absIndex(L, mt);
    const void* id = lua_topointer(L, mt);
    const toluafix_TypeAnswer* known = toluafix_knownTypeAnswer(id, nullptr);
    if (!known) {
        Store* store = nullptr;
        if (!pushRecord(L, mt, &store))
            return false;
        remember(id, nullptr, store->shelf, 1, popRecordBox(L));
        known = toluafix_knownTypeAnswer(id, nullptr);
    }
    if (!known || !known->box)
        return false;
    *shelf = known->shelf;
    *box = known->box;
    return true;
}

void toluafix_pushClassBox(lua_State* L, int mt) {
    lua_State* shelf = nullptr;
    int box = 0;
    if (!lua_istable(L, mt) || !toluafix_familyBox(L, mt, &shelf, &box)) {
        lua_pushnil(L);
        return;
    }
    lua_pushvalue(shelf, box);
    lua_xmove(shelf, L, 1);
}

lua_State* toluafix_shelfOf(lua_State* L) {
    Store* store = storeOf(L);
    return store ? store->shelf : nullptr;
}

void toluafix_takeClassBox(lua_State* L, int mt) {
    mt = toluafix_absIndex(L, mt);
    lua_State* shelf = nullptr;
    int box = 0;
    toluafix_familyBox(L, mt, &shelf, &box);
    lua_pushliteral(L, "tolua_ubox");
    lua_pushnil(L);
    lua_rawset(L, mt);
}
