#include "tolua/tolua_type_answers.h"

#include <cstring>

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

// Key in the families table of the box shared by the root classes the runtime gave no box table of
// their own (types registered without a class: the runtime lists their values in one table).
char kUnclassedKey;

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

// Where the box of the family of the class table at mt (absolute) sits on the shelf, made with the
// family when the class's root has none yet; 0 when the shelf has no room.
int familyBoxOf(lua_State* L, int mt, Store* store) {
    const int top = lua_gettop(L);
    pushStoreTable(L, kFamilies);
    const int families = top + 1;
    lua_pushvalue(L, mt); // the level walked
    int box = 0;
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        lua_pushvalue(L, -1);
        lua_rawget(L, families);
        box = static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 1);
        if (box || !lua_getmetatable(L, -1))
            break;
        if (!isClassTable(L, lua_gettop(L))) {
            lua_pop(L, 1);
            break;
        }
        lua_replace(L, -2);
    }
    lua_State* shelf = store->shelf;
    if (!box) {
        // The root's family: its own, or the one shared by the roots without a box table.
        lua_pushliteral(L, "tolua_ubox");
        lua_rawget(L, -2);
        const bool ownBox = lua_istable(L, -1);
        lua_pop(L, 1);
        if (!ownBox) {
            lua_pushlightuserdata(L, &kUnclassedKey);
            lua_replace(L, -2);
            lua_pushvalue(L, -1);
            lua_rawget(L, families);
            box = static_cast<int>(lua_tointeger(L, -1));
            lua_pop(L, 1);
        }
    }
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

void toluafix_pushUnclassedBox(lua_State* L) {
    Store* store = storeOf(L);
    if (!store) {
        lua_pushnil(L);
        return;
    }
    pushStoreTable(L, kFamilies);
    lua_pushlightuserdata(L, &kUnclassedKey);
    lua_rawget(L, -2);
    const int box = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 2);
    if (box)
        lua_pushvalue(store->shelf, box);
    else
        lua_pushnil(store->shelf);
    lua_xmove(store->shelf, L, 1);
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
