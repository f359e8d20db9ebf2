#include "tolua/tolua_type_answers.h"

std::atomic<std::uint32_t> toluafix_typeAnswerEpoch{1};

namespace {

// Registry key of the state's store: a user datum holding its shelf (null once the state closed it),
// whose environment is {shelf, class table -> record}. A record is {[1] = where the class's box table
// sits on the shelf (0: none), [type name's address] = answer}. Everything lives in the state's own
// memory and goes with it, whether or not it is closed.
char kStoreKey;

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

// The class table's own box table, else the registry's; nil when there is none.
void pushBoxOf(lua_State* L, int mt) {
    lua_pushliteral(L, "tolua_ubox");
    lua_rawget(L, mt);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    lua_pushliteral(L, "tolua_ubox");
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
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
    pushStore(L);
    lua_getfenv(L, -1);
    lua_rawgeti(L, -1, 2);
    lua_replace(L, -3);
    lua_pop(L, 1);
    const int classes = lua_gettop(L);
    lua_pushvalue(L, mt);
    lua_rawget(L, classes);
    if (lua_istable(L, -1)) {
        lua_replace(L, classes);
        return true;
    }
    lua_pop(L, 1);
    lua_pushvalue(L, mt);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool isClass = lua_type(L, -1) == LUA_TSTRING;
    lua_pop(L, 1);
    // Room for the box table and a key and a value read next to it.
    lua_State* shelf = (*store)->shelf;
    if (!isClass || !lua_checkstack(shelf, 3)) {
        lua_pop(L, 1);
        return false;
    }
    int box = 0;
    pushBoxOf(L, mt);
    if (lua_istable(L, -1)) {
        lua_xmove(L, shelf, 1);
        box = lua_gettop(shelf);
    } else {
        lua_pop(L, 1);
    }
    // Keyed by the class table itself, which the store so keeps at its address.
    lua_createtable(L, 1, 2);
    lua_pushinteger(L, box);
    lua_rawseti(L, -2, 1);
    lua_pushvalue(L, mt);
    lua_pushvalue(L, -2);
    lua_rawset(L, classes);
    lua_replace(L, classes);
    // Finalizers may have run meanwhile, and closed the store.
    *store = storeOf(L);
    if (!*store) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

// The shelf place of the box table in the record on top of the stack, which is popped.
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
    lua_createtable(L, 2, 0);
    lua_State* shelf = lua_newthread(L);
    lua_rawseti(L, -2, 1);
    lua_newtable(L);
    lua_rawseti(L, -2, 2);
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
    lua_rawseti(L, -2, 2);
    lua_pop(L, 2);
    lua_settop(store->shelf, 0);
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

void toluafix_pushClassBox(lua_State* L, int mt) {
    mt = mt < 0 && mt > LUA_REGISTRYINDEX ? lua_gettop(L) + mt + 1 : mt;
    const void* id = lua_topointer(L, mt);
    const toluafix_TypeAnswer* known = toluafix_knownTypeAnswer(id, nullptr);
    if (!known) {
        Store* store = nullptr;
        if (!pushRecord(L, mt, &store)) {
            pushBoxOf(L, mt);
            return;
        }
        remember(id, nullptr, store->shelf, 1, popRecordBox(L));
        known = toluafix_knownTypeAnswer(id, nullptr);
    }
    if (known && known->box) {
        lua_pushvalue(known->shelf, known->box);
        lua_xmove(known->shelf, L, 1);
    } else {
        lua_pushnil(L);
    }
}
