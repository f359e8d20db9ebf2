#ifndef SCRIPTING_TOLUA_TOLUA_TYPE_ANSWERS_H
#define SCRIPTING_TOLUA_TOLUA_TYPE_ANSWERS_H

// What the type checks and the pushes rest on, kept where no script can write: per script state, per
// class table (by identity: the store holds each class table it knows, so its address names it while
// the state lives), the runtime's answer for every type name asked, and the box of the class's family
// (every engine class is of one family; any other class is of the family of the root of its
// registered bases, read from the registry, never from class tables): the map from native address
// to the value the project's push made for it (toluafix_pushusertype), weak in its values. Only that
// push writes a box; the runtime's own box tables ("tolua_ubox"), which scripts can reach, are read by
// nothing and taken out of the class tables. The store lives in the state's own memory; the boxes sit
// on the stack of a thread of its own (its shelf), where they are read without a lookup in the
// registry. A per-thread cache in front of the stores serves the usual check without a call into the
// runtime; closing a state (or forgetting its answers) makes every cached entry stale, so an address
// a later state gives a table of its own is never read as the old class.
//
// Type names are compared by address: they must live as long as the process (the generated code and
// the hand-written bindings pass literals).

#include <lua.hpp>
#include <tolua++.h>

#include <atomic>
#include <cstdint>

// Makes the state's store (kept until the state closes); idempotent. A state without one still gets
// every answer, computed on every check.
void toluafix_openTypeAnswers(lua_State* L);
// Forgets the state's answers (a module added classes); the boxes stay, with the family each class
// table was given.
void toluafix_forgetTypeAnswers(lua_State* L);

// One cached answer: for the class table at classTable and the type name (null: the entry only names
// the box), whether values of the class pass a check of the type, and where the box of the class's
// family sits on the state's shelf (0 when it has none).
struct toluafix_TypeAnswer {
    const void* classTable;
    const char* type;
    lua_State* shelf;
    std::uint32_t epoch;
    int answer;
    int box;
};

// Advanced whenever a state's answers go; entries of an older epoch are stale.
extern std::atomic<std::uint32_t> toluafix_typeAnswerEpoch;

// The two cache entries a pair may sit in (two, so that two pairs a call uses do not keep pushing
// each other out).
inline toluafix_TypeAnswer* toluafix_typeAnswerSet(const void* classTable, const char* type) {
    thread_local toluafix_TypeAnswer slots[256] = {};
    const std::uintptr_t key =
        reinterpret_cast<std::uintptr_t>(classTable) ^ (reinterpret_cast<std::uintptr_t>(type) << 5);
    return &slots[((key * 0x9E3779B97F4A7C15u) >> 56) & ~std::uintptr_t{1}];
}

// The cached entry for the pair, or null.
inline const toluafix_TypeAnswer* toluafix_knownTypeAnswer(const void* classTable, const char* type) {
    const toluafix_TypeAnswer* set = toluafix_typeAnswerSet(classTable, type);
    const std::uint32_t epoch = toluafix_typeAnswerEpoch.load(std::memory_order_acquire);
    for (int i = 0; i < 2; ++i) {
        if (set[i].classTable == classTable && set[i].type == type && set[i].epoch == epoch && classTable)
            return &set[i];
    }
    return nullptr;
}

// tolua_isusertype's answer (and error record) for the user datum at lo (absolute) whose metatable is
// on top of the stack, learnt into the state's store and the cache; the metatable is popped.
int toluafix_learnTypeAnswer(lua_State* L, int lo, const char* type, tolua_Error* err);

// What the box of a cached entry (which has one) holds for the address: the block of a user datum;
// null when there is none. Read on the shelf, where the box is.
inline void* toluafix_knownBoxValue(const toluafix_TypeAnswer& known, const void* address) {
    lua_State* shelf = known.shelf;
    lua_pushlightuserdata(shelf, const_cast<void*>(address));
    lua_rawget(shelf, known.box);
    void* value = lua_touserdata(shelf, -1);
    lua_settop(shelf, -2);
    return value;
}

// Where the box of the family of the class table at index mt sits: *shelf and *box set from the cache,
// or learnt into it (a class table seen for the first time joins the family of its registered root,
// made then if it is the first of its family). False when the state has no open store or mt is not one
// of the runtime's class tables.
bool toluafix_familyBox(lua_State* L, int mt, lua_State** shelf, int* box);

// Pushes the box of the family of the class table at index mt; nil when there is none.
void toluafix_pushClassBox(lua_State* L, int mt);

// The fixed places on every store's shelf: the box of the engine family (every class whose objects are
// engine objects), and the function that finishes an engine object's release (toluafix_finishRelease).
const int kToluafixEngineBox = 1;
const int kToluafixReleaseFunction = 2;

// The shelf of the state's open store, or null; reads the registry only, without allocating.
lua_State* toluafix_shelfOf(lua_State* L);

// Gives the class table at index mt its family, if it has none yet, and takes the runtime's box table
// out of it. Run on every class table once the modules that register classes are open.
void toluafix_takeClassBox(lua_State* L, int mt);

#endif
