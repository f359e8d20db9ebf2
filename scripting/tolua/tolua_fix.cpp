#include "tolua/tolua_fix.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

#include "cocoa/CCObject.h"
#include "tolua/tolua_conversions.h"
#include "tolua/tolua_type_answers.h"
#include "tolua/tolua_value_root.h"

namespace {

int s_functionRefId = 0;

unsigned long s_memoryMoves = 0;

// Registry key of the table object id -> references the script holds.
char kScriptReferencesKey;

// Registry key of the runtime's collector table ("tolua_gc"), kept under an address so that a push
// hands a value over with neither a collector step nor a text key's lookup.
char kCollectorTableKey;

// Registry tables (weak keys all): plain owner value -> the record of its field values, field value ->
// the record it is in, plain value made for the script -> true. A record (weak keys) maps each field
// value, at any depth, to its copy function; it does not keep the owner alive.
const char* const kPlainFieldsKey = "toluafix_plain_fields";
const char* const kFieldRecordsKey = "toluafix_field_records";
const char* const kScriptMadeKey = "toluafix_script_made";

// Registry table owner script id -> the record of its field values.
const char* const kFieldValuesKey = "toluafix_field_values";
// Registry table field value -> the copy its field lives in once its owner went (weak keys).
const char* const kFieldCopiesKey = "toluafix_field_copies";

void pushScriptReferences(lua_State* L) {
    lua_pushlightuserdata(L, &kScriptReferencesKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushlightuserdata(L, &kScriptReferencesKey);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
}

// Pushes the reference table and returns how many references the script holds on the object.
lua_Number pushHeldReferences(lua_State* L, unsigned int objectId) {
    pushScriptReferences(L);
    lua_pushnumber(L, objectId);
    lua_rawget(L, -2);
    const lua_Number held = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return held;
}

// Stores the count on the table at the top and pops it.
void setHeldReferences(lua_State* L, unsigned int objectId, lua_Number held) {
    lua_pushnumber(L, objectId);
    if (held > 0)
        lua_pushnumber(L, held);
    else
        lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void createIfMissing(lua_State* L, const char* key) {
    toluafix_pushRegistryTable(L, key);
    lua_pop(L, 1);
}

// t[ptr] = nil for the table at index t, when it is a table.
void clearAddress(lua_State* L, int t, void* ptr) {
    t = toluafix_absIndex(L, t);
    if (!lua_istable(L, t))
        return;
    lua_pushlightuserdata(L, ptr);
    lua_pushnil(L);
    lua_rawset(L, t);
}

// Drops the stale entries for a dead object's address: the box of its recorded type's family, the
// box of the family of the value's current class (debug.setmetatable can give it another) and the
// runtime's collector table. Otherwise a new object born at the same address would be pushed
// as the dead value, or collected through the dead entry.
void clearRuntimeEntries(lua_State* L, int typeUbox, int ud, void* ptr) {
    int top = lua_gettop(L);
    clearAddress(L, typeUbox, ptr);
    if (ud != 0 && lua_getmetatable(L, ud)) {
        toluafix_pushClassBox(L, -1);
        clearAddress(L, -1, ptr);
    }
    lua_pushstring(L, "tolua_gc");
    lua_rawget(L, LUA_REGISTRYINDEX);
    clearAddress(L, -1, ptr);
    lua_settop(L, top);
}

// The pointer block of the user datum at index; null for any other value.
void** blockOf(lua_State* L, int index) {
    return lua_type(L, index) == LUA_TUSERDATA ? static_cast<void**>(lua_touserdata(L, index)) : nullptr;
}

// Lists the user datum at ud under `to` in the box table of its class (unless `to` is null), and no
// longer under `from`.
void moveBoxEntry(lua_State* L, int ud, void* from, void* to) {
    ud = toluafix_absIndex(L, ud);
    if (!lua_getmetatable(L, ud))
        return;
    toluafix_pushClassBox(L, -1);
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, from);
        lua_rawget(L, -2);
        const bool listed = lua_rawequal(L, -1, ud) != 0;
        lua_pop(L, 1);
        if (listed) {
            lua_pushlightuserdata(L, from);
            lua_pushnil(L);
            lua_rawset(L, -3);
        }
        if (to) {
            lua_pushlightuserdata(L, to);
            lua_pushvalue(L, ud);
            lua_rawset(L, -3);
        }
    }
    lua_pop(L, 2);
}

// record[field value at field] = copy, and the value's record is the one at index record.
void addToRecord(lua_State* L, int record, int field, toluafix_FieldCopy copy) {
    record = toluafix_absIndex(L, record);
    field = toluafix_absIndex(L, field);
    lua_pushvalue(L, field);
    lua_pushlightuserdata(L, reinterpret_cast<void*>(copy));
    lua_rawset(L, record);
    toluafix_pushWeakKeyRegistryTable(L, kFieldRecordsKey);
    lua_pushvalue(L, field);
    lua_pushvalue(L, record);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// Holds the collector still while a move is under way, when it runs: an allocation would otherwise run
// finalizers, script code that could read a value not moved yet or record a new one.
class CollectorPause {
public:
    explicit CollectorPause(lua_State* L) : L_(L), paused_(lua_gc(L, LUA_GCISRUNNING, 0) != 0) {
        if (paused_)
            lua_gc(L_, LUA_GCSTOP, 0);
    }
    ~CollectorPause() {
        if (paused_)
            lua_gc(L_, LUA_GCRESTART, 0);
    }
    CollectorPause(const CollectorPause&) = delete;
    CollectorPause& operator=(const CollectorPause&) = delete;

private:
    lua_State* L_;
    bool paused_;
};

// What a move does with the values of a record. Over every value (from null: an owner's end, or a plain
// owner the collector frees) each takes a copy of its field, and a view without a copy function is
// refused. Otherwise only the values whose field starts within [from, from + size) move: to the same
// offset in [to, to + toSize) when they fit there (refused when not), or into a copy when to is null.
struct Move {
    const char* from;
    std::size_t size;
    char* to;
    std::size_t toSize;

    bool everything() const { return from == nullptr; }
    bool takes(const char* field, toluafix_FieldCopy copy) const {
        return everything() || (copy && field >= from && field < from + size);
    }
};

struct MovingField {
    char* from;
    std::size_t size;
    toluafix_FieldCopy copy;
    int slot;
};

// Pushes, each on the stack, the live values of the record at (absolute) index record that the move
// takes, at most as many as the stack has room for, and lists them; values whose block is in done are
// left out. Nothing is allocated in script memory during the walk and no key is written.
void takeMoving(lua_State* L, int record, const Move& move, const std::vector<const void*>& done,
                std::vector<MovingField>& moving) {
    int entries = 0;
    lua_pushnil(L);
    while (lua_next(L, record)) {
        lua_pop(L, 1);
        ++entries;
    }
    // Room for the walk and the checks beside the values taken.
    int room = entries;
    while (room > 0 && !lua_checkstack(L, room + 8))
        room /= 2;
    lua_pushnil(L);
    while (room > 0 && lua_next(L, record)) {
        auto copy = reinterpret_cast<toluafix_FieldCopy>(lua_touserdata(L, -1));
        void** box = blockOf(L, -2);
        if (box && *box && std::find(done.begin(), done.end(), box) == done.end() &&
            move.takes(static_cast<char*>(*box), copy) && toluafix_isOwnValue(L, -2, *box)) {
            // Below the walk's key: key value -> ud key value.
            lua_pushvalue(L, -2);
            lua_insert(L, -3);
            const int slot = lua_gettop(L) - 2;
            moving.push_back({static_cast<char*>(*box), copy ? copy(nullptr, *box) : 0, copy, slot});
        }
        lua_pop(L, 1);
        if (static_cast<int>(moving.size()) == room) {
            lua_pop(L, 1);
            break;
        }
    }
}

// Makes the value at ud (absolute) invalid: its block is nulled and its family's box no longer lists
// it, so its methods and accessors raise the invalid-self error.
void refuse(lua_State* L, int ud, char* from) {
    *static_cast<void**>(lua_touserdata(L, ud)) = nullptr;
    moveBoxEntry(L, ud, from, nullptr);
}

// The value at ud (absolute) leaves the record at (absolute) index record, whose table of value ->
// record is at records.
void leaveRecord(lua_State* L, int record, int records, int ud) {
    lua_pushvalue(L, ud);
    lua_pushnil(L);
    lua_rawset(L, record);
    lua_pushvalue(L, ud);
    lua_pushnil(L);
    lua_rawset(L, records);
}

// Moves the values of the record at index out of the memory that goes or moves (see Move). Copies keep
// values that shared memory sharing it: a value whose field lies within no other moving value's field
// takes a copy, and the values within it follow into the copy at the same offset. A value that the
// runtime is collecting takes nothing. Repeats until the move takes nothing more; no script code runs
// meanwhile.
void moveFieldValues(lua_State* L, int record, const Move& move) {
    record = toluafix_absIndex(L, record);
    const int top = lua_gettop(L);
    // An empty record leaves the collector alone.
    lua_pushnil(L);
    if (!lua_next(L, record))
        return;
    lua_settop(L, top);
    CollectorPause pause(L);
    toluafix_pushWeakKeyRegistryTable(L, kFieldCopiesKey);  // top+1
    toluafix_pushWeakKeyRegistryTable(L, kFieldRecordsKey); // top+2
    const int copies = top + 1;
    const int records = top + 2;
    // Rebased values stay in the record; they are not taken again.
    std::vector<const void*> done;
    std::vector<MovingField> moving;
    for (;;) {
        moving.clear();
        takeMoving(L, record, move, done, moving);
        if (moving.empty())
            break;
        // Fields nest or lie apart: by address, the outer one first, each value lies within the last
        // value that took a copy or starts a new one.
        std::sort(moving.begin(), moving.end(), [](const MovingField& a, const MovingField& b) {
            return a.from != b.from ? a.from < b.from : a.size > b.size;
        });
        lua_pushnil(L); // the copy of the outer field
        const int outerCopyAt = lua_gettop(L);
        const MovingField* outer = nullptr;
        char* outerCopy = nullptr;
        for (const MovingField& field : moving) {
            const int ud = field.slot;
            if (!field.copy ||
                (!move.everything() && move.to &&
                 static_cast<std::size_t>(field.from - move.from) + field.size > move.toSize)) {
                refuse(L, ud, field.from);
                leaveRecord(L, record, records, ud);
                continue;
            }
            char* to = nullptr;
            if (move.to && !move.everything()) {
                // Still the owner's field, at its new place.
                to = move.to + (field.from - move.from);
                done.push_back(lua_touserdata(L, ud));
            } else {
                if (!outer || field.from < outer->from ||
                    field.from + field.size > outer->from + outer->size) {
                    // The copy lives in script memory that the values in it keep: it goes with the last
                    // of them, whether or not their collectors already ran.
                    outerCopy = static_cast<char*>(lua_newuserdata(L, field.size));
                    field.copy(outerCopy, field.from);
                    lua_replace(L, outerCopyAt);
                    outer = &field;
                }
                to = outerCopy + (field.from - outer->from);
                lua_pushvalue(L, ud);
                lua_pushvalue(L, outerCopyAt);
                lua_rawset(L, copies);
                leaveRecord(L, record, records, ud);
            }
            *static_cast<void**>(lua_touserdata(L, ud)) = to;
            // The runtime finds the value under its new address from now on.
            moveBoxEntry(L, ud, field.from, to);
        }
        lua_settop(L, records);
    }
    lua_settop(L, top);
}

// Pushes the table of plain owners' records and the record of the owner at (absolute) index, and
// returns true; pushes nothing when the owner has none.
bool pushPlainRecord(lua_State* L, int index) {
    lua_getfield(L, LUA_REGISTRYINDEX, kPlainFieldsKey);
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, index);
        lua_rawget(L, -2);
        if (lua_istable(L, -1))
            return true;
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return false;
}

// After pushPlainRecord: the owner at (absolute) index has no record any more; pops both tables.
void dropPlainRecord(lua_State* L, int index) {
    lua_pushvalue(L, index);
    lua_pushnil(L);
    lua_rawset(L, -4);
    lua_pop(L, 2);
}

// Gives every live field value of a dying engine object a copy of its field (values within a field
// follow it); the values stop pointing into the object.
void detachFieldValues(lua_State* L, int scriptId) {
    const int top = lua_gettop(L);
    lua_getfield(L, LUA_REGISTRYINDEX, kFieldValuesKey);
    if (!lua_istable(L, -1)) {
        lua_settop(L, top);
        return;
    }
    lua_rawgeti(L, -1, scriptId);
    if (lua_istable(L, -1))
        moveFieldValues(L, -1, Move{});
    lua_pushnil(L);
    lua_rawseti(L, top + 1, scriptId);
    lua_settop(L, top);
}

} // namespace

void toluafix_recordFieldValue(lua_State* L, int index, int ownerScriptId, toluafix_FieldCopy copy) {
    index = toluafix_absIndex(L, index);
    if (ownerScriptId == 0 || lua_type(L, index) != LUA_TUSERDATA)
        return;
    toluafix_pushRegistryTable(L, kFieldValuesKey);
    lua_rawgeti(L, -1, ownerScriptId);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        toluafix_newWeakKeyTable(L);
        lua_pushvalue(L, -1);
        lua_rawseti(L, -3, ownerScriptId);
    }
    addToRecord(L, -1, index, copy);
    lua_pop(L, 2);
}

namespace {

struct MemoryMove {
    int ownerScriptId;
    Move move;
};

int moveFieldMemory(lua_State* L) {
    const auto* moving = static_cast<const MemoryMove*>(lua_touserdata(L, 1));
    lua_getfield(L, LUA_REGISTRYINDEX, kFieldValuesKey);
    if (lua_istable(L, -1)) {
        lua_rawgeti(L, -1, moving->ownerScriptId);
        if (lua_istable(L, -1))
            moveFieldValues(L, -1, moving->move);
    }
    return 0;
}

} // namespace

void toluafix_moveFieldMemory(lua_State* L, int ownerScriptId, const void* from, std::size_t size, void* to,
                              std::size_t toSize) {
    if (ownerScriptId == 0 || !from || size == 0)
        return;
    ++s_memoryMoves;
    MemoryMove moving{ownerScriptId,
                      Move{static_cast<const char*>(from), size, static_cast<char*>(to), to ? toSize : 0}};
    // The memory may be gone already (a realloc): no finalizer may run before the values follow it. And
    // owners move or free their memory in destructors too: an error goes no further.
    CollectorPause pause(L);
    if (lua_cpcall(L, moveFieldMemory, &moving) != 0)
        lua_pop(L, 1);
}

unsigned long toluafix_memoryMoves() {
    return s_memoryMoves;
}

void toluafix_refuseValue(lua_State* L, int index) {
    void** block = blockOf(L, index);
    if (block && *block)
        refuse(L, toluafix_absIndex(L, index), static_cast<char*>(*block));
}

void toluafix_handToCollector(lua_State* L) {
    // Full user data only: the pushes make nothing else.
    void** block = static_cast<void**>(lua_touserdata(L, -1));
    if (!block || !*block)
        return;
    lua_pushlightuserdata(L, &kCollectorTableKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        // lua_getfield takes no collector step (lua_pushstring does).
        lua_getfield(L, LUA_REGISTRYINDEX, "tolua_gc");
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            return;
        }
        lua_pushlightuserdata(L, &kCollectorTableKey);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_pushlightuserdata(L, *block);
    if (lua_getmetatable(L, -3))
        lua_rawset(L, -3);
    else
        lua_pop(L, 1);
    lua_pop(L, 1);
}

int toluafix_absIndex(lua_State* L, int index) {
    return (index > 0 || index <= LUA_REGISTRYINDEX) ? index : lua_gettop(L) + index + 1;
}

void toluafix_pushRegistryTable(lua_State* L, const char* key) {
    lua_pushstring(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushstring(L, key);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
}

void toluafix_pushPeers(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, TOLUA_PEERS_MAPPING);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    // Weak values too: a peer that holds its own value would otherwise keep both alive for good. A
    // live value marks its environment, so the entry lasts as long as the value does.
    toluafix_newWeakTable(L, "kv");
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, TOLUA_PEERS_MAPPING);
}

void toluafix_notePeer(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA)
        return;
    index = toluafix_absIndex(L, index);
    toluafix_pushPeers(L);
    lua_pushvalue(L, index);
    lua_getfenv(L, index);
    if (!lua_istable(L, -1) || lua_rawequal(L, -1, LUA_REGISTRYINDEX)) {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void toluafix_newWeakTable(lua_State* L, const char* mode) {
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushstring(L, mode);
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
}

void toluafix_newWeakKeyTable(lua_State* L) {
    toluafix_newWeakTable(L, "k");
}

void toluafix_pushWeakKeyRegistryTable(lua_State* L, const char* key) {
    lua_getfield(L, LUA_REGISTRYINDEX, key);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    toluafix_newWeakKeyTable(L);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, key);
}

void toluafix_createRefTables(lua_State* L) {
    createIfMissing(L, TOLUA_REFID_PTR_MAPPING);
    createIfMissing(L, TOLUA_REFID_TYPE_MAPPING);
    createIfMissing(L, TOLUA_REFID_FUNCTION_MAPPING);
    toluafix_openTypeAnswers(L);
}

int toluafix_pushCCObject(lua_State* L, int objectId, int* scriptId, void* object, const char* typeName) {
    if (!scriptId) {
        lua_pushnil(L);
        return -1;
    }
    bool found = false;
    if (!toluafix_pushusertypeFound(L, object, typeName, &found))
        return -1;
    // An object that outlived an earlier script state (a shared instance) carries that state's id; this
    // state must still learn it, or the object's end would not reach the values it pushes here. A value
    // found in the box was pushed here before, so its object is known.
    bool known = found && *scriptId != 0;
    if (!known && *scriptId != 0) {
        toluafix_pushRegistryTable(L, TOLUA_REFID_PTR_MAPPING);
        lua_pushinteger(L, *scriptId);
        lua_rawget(L, -2);
        known = !lua_isnil(L, -1);
        lua_pop(L, 2);
    }
    if (!known) {
        if (*scriptId == 0)
            *scriptId = objectId;
        toluafix_pushRegistryTable(L, TOLUA_REFID_PTR_MAPPING);
        lua_pushinteger(L, *scriptId);
        lua_pushlightuserdata(L, object);
        lua_rawset(L, -3);
        lua_pop(L, 1);

        toluafix_pushRegistryTable(L, TOLUA_REFID_TYPE_MAPPING);
        lua_pushinteger(L, *scriptId);
        lua_pushstring(L, typeName);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    tolua_add_value_to_root(L, object);
    return 0;
}

toluafix_ObjectHold::toluafix_ObjectHold(engine::CCObject* object)
    : m_object(object && object->retainCount() > 0 ? object : nullptr) {
    if (m_object)
        m_object->retain();
}

toluafix_ObjectHold::~toluafix_ObjectHold() {
    if (m_object)
        m_object->release();
}

void toluafix_pushEngineObject(lua_State* L, engine::CCObject* object, const char* type) {
    // An object with no reference left is in its destructor: a pointer to it that a getter still
    // finds gives the script nothing to reach it by.
    if (!object || object->retainCount() == 0) {
        lua_pushnil(L);
        return;
    }
    toluafix_ObjectHold hold(object);
    toluafix_pushCCObject(L, static_cast<int>(object->m_uID), &object->m_nLuaID, object, type);
}

namespace {

// The end of an engine object's release: everything but what toluafix_releaseCCObject did before any
// allocation. The value it took from its box (or nil) is at value; the code is returned.
int finishRelease(lua_State* L, int value, int scriptId, void* ptr) {
    const int top = lua_gettop(L);

    detachFieldValues(L, scriptId);

    // References the script still counts on a dying object (the engine released them) go with it.
    pushScriptReferences(L);
    setHeldReferences(L, static_cast<unsigned int>(scriptId), 0);

    toluafix_pushRegistryTable(L, TOLUA_REFID_PTR_MAPPING); // top+1
    lua_pushinteger(L, scriptId);
    lua_rawget(L, -2);
    if (!lua_islightuserdata(L, -1)) {
        lua_settop(L, top);
        return -2;
    }
    ptr = lua_touserdata(L, -1);
    lua_pop(L, 1);
    lua_pushinteger(L, scriptId);
    lua_pushnil(L);
    lua_rawset(L, -3);

    toluafix_pushRegistryTable(L, TOLUA_REFID_TYPE_MAPPING); // top+2
    lua_pushinteger(L, scriptId);
    lua_rawget(L, -2);
    if (!lua_isstring(L, -1)) {
        std::printf("[LUA ERROR] remove CCObject with NULL type, refid: %d, ptr: %p\n", scriptId, ptr);
        tolua_remove_value_from_root(L, ptr);
        clearRuntimeEntries(L, 0, lua_type(L, value) == LUA_TUSERDATA ? value : 0, ptr);
        lua_settop(L, top);
        return -1;
    }
    const char* typeName = lua_tostring(L, -1); // top+3, kept on the stack while used
    lua_pushinteger(L, scriptId);
    lua_pushnil(L);
    lua_rawset(L, top + 2);

    luaL_getmetatable(L, typeName); // top+4
    toluafix_pushClassBox(L, -1);   // top+5
    const int ubox = top + 5;

    tolua_remove_value_from_root(L, ptr);

    int ud = lua_type(L, value) == LUA_TUSERDATA ? value : 0;
    if (!ud) {
        // Not in the engine family's box: a value of the recorded type's family, if any.
        if (!lua_istable(L, ubox)) {
            clearRuntimeEntries(L, 0, 0, ptr);
            lua_settop(L, top);
            return -3;
        }
        lua_pushlightuserdata(L, ptr);
        lua_rawget(L, ubox); // top+6
        if (lua_type(L, -1) != LUA_TUSERDATA) {
            clearRuntimeEntries(L, ubox, 0, ptr);
            lua_settop(L, top);
            return -3;
        }
        ud = top + 6;
        void** box = static_cast<void**>(lua_touserdata(L, ud));
        if (!*box) {
            std::printf("[LUA ERROR] remove CCObject with NULL userdata, refid: %d, ptr: %p, type: %s\n",
                        scriptId, ptr, typeName);
            clearRuntimeEntries(L, ubox, ud, ptr);
            lua_settop(L, top);
            return -1;
        }
        *box = nullptr;
    }

    // Fields that scripts attached to the object go with it.
    lua_pushvalue(L, LUA_REGISTRYINDEX);
    lua_setfenv(L, ud);
    toluafix_notePeer(L, ud);
    clearRuntimeEntries(L, ubox, ud, ptr);
    lua_settop(L, top);
    return 0;
}

} // namespace

int toluafix_finishRelease(lua_State* L) {
    const int scriptId = static_cast<int>(lua_tointeger(L, 2));
    lua_pushinteger(L, finishRelease(L, 1, scriptId, lua_touserdata(L, 3)));
    return 1;
}

int toluafix_releaseCCObject(lua_State* L, int scriptId, void* object) {
    if (scriptId == 0)
        return -1;
    const int top = lua_gettop(L);
    if (!lua_checkstack(L, 4))
        return -1;
    // First, with calls that cannot allocate (an allocation may run a finalizer, whose script could
    // still reach the dying object through its value): the value stops holding the object and leaves
    // the engine family's box.
    lua_State* shelf = toluafix_shelfOf(L);
    if (shelf && lua_checkstack(shelf, 3)) {
        lua_pushvalue(shelf, kToluafixReleaseFunction);
        lua_pushlightuserdata(shelf, object);
        lua_rawget(shelf, kToluafixEngineBox);
        void** block =
            lua_type(shelf, -1) == LUA_TUSERDATA ? static_cast<void**>(lua_touserdata(shelf, -1)) : nullptr;
        if (object && block && *block == object) {
            *block = nullptr;
            lua_pushlightuserdata(shelf, object);
            lua_pushnil(shelf);
            lua_rawset(shelf, kToluafixEngineBox);
        } else {
            lua_settop(shelf, -2);
            lua_pushnil(shelf);
        }
        lua_xmove(shelf, L, 2);
    } else {
        lua_pushcfunction(L, toluafix_finishRelease);
        lua_pushnil(L);
    }
    // The rest runs protected: an error raised by a finalizer must not leave the object's destructor.
    lua_pushinteger(L, scriptId);
    lua_pushlightuserdata(L, object);
    int code = -1;
    if (lua_pcall(L, 3, 1, 0) == 0) {
        code = static_cast<int>(lua_tointeger(L, -1));
    } else {
        const char* message = lua_tostring(L, -1);
        std::printf("[LUA ERROR] while an object was released: %s\n", message ? message : "(not a text)");
    }
    lua_settop(L, top);
    return code;
}

void toluafix_forgetPlainValue(lua_State* L, int index) {
    index = toluafix_absIndex(L, index);
    void** box = blockOf(L, index);
    if (!box || !*box)
        return;
    void* ptr = *box;
    *box = nullptr;
    clearRuntimeEntries(L, 0, index, ptr);
    // Its fields' values pointed into what it held.
    if (pushPlainRecord(L, index)) {
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            lua_pop(L, 1);
            toluafix_forgetPlainValue(L, -1);
        }
        dropPlainRecord(L, index);
    }
}

void toluafix_collectingPlainValue(lua_State* L, int index) {
    index = toluafix_absIndex(L, index);
    void** box = blockOf(L, index);
    // Still listed: a script called the collector on a value it holds.
    if (!box || !*box || toluafix_isOwnValue(L, index, *box))
        return;
    if (pushPlainRecord(L, index)) {
        moveFieldValues(L, -1, Move{});
        dropPlainRecord(L, index);
    }
}

void toluafix_recordPlainField(lua_State* L, int fieldIndex, int ownerIndex, toluafix_FieldCopy copy) {
    fieldIndex = toluafix_absIndex(L, fieldIndex);
    ownerIndex = toluafix_absIndex(L, ownerIndex);
    if (!copy || lua_type(L, fieldIndex) != LUA_TUSERDATA || lua_type(L, ownerIndex) != LUA_TUSERDATA)
        return;
    // An owner that took a copy already: the field lies in that copy, which it keeps.
    toluafix_pushWeakKeyRegistryTable(L, kFieldCopiesKey);
    lua_pushvalue(L, ownerIndex);
    lua_rawget(L, -2);
    if (lua_type(L, -1) == LUA_TUSERDATA) {
        lua_pushvalue(L, fieldIndex);
        lua_insert(L, -2);
        lua_rawset(L, -3);
        lua_pop(L, 1);
        return;
    }
    lua_pop(L, 2);
    // An owner that is itself a field value: the field lies in the same memory, recorded with it.
    toluafix_pushWeakKeyRegistryTable(L, kFieldRecordsKey);
    lua_pushvalue(L, ownerIndex);
    lua_rawget(L, -2);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        toluafix_pushWeakKeyRegistryTable(L, kPlainFieldsKey);
        lua_pushvalue(L, ownerIndex);
        lua_rawget(L, -2);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            toluafix_newWeakKeyTable(L);
            lua_pushvalue(L, ownerIndex);
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        }
        lua_remove(L, -2);
    }
    addToRecord(L, -1, fieldIndex, copy);
    lua_pop(L, 2);
}

void toluafix_markValue(lua_State* L, int index, const char* key) {
    index = toluafix_absIndex(L, index);
    if (lua_type(L, index) != LUA_TUSERDATA)
        return;
    toluafix_pushWeakKeyRegistryTable(L, key);
    lua_pushvalue(L, index);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

bool toluafix_isMarkedValue(lua_State* L, int index, const char* key) {
    if (lua_type(L, index) != LUA_TUSERDATA)
        return false;
    index = toluafix_absIndex(L, index);
    lua_getfield(L, LUA_REGISTRYINDEX, key);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_pushvalue(L, index);
    lua_rawget(L, -2);
    const bool marked = lua_toboolean(L, -1) != 0;
    lua_pop(L, 2);
    return marked;
}

void toluafix_markScriptMade(lua_State* L, int index) {
    toluafix_markValue(L, index, kScriptMadeKey);
}

bool toluafix_isScriptMade(lua_State* L, int index) {
    return toluafix_isMarkedValue(L, index, kScriptMadeKey);
}

void toluafix_takeScriptReference(lua_State* L, unsigned int objectId) {
    setHeldReferences(L, objectId, pushHeldReferences(L, objectId) + 1);
}

bool toluafix_giveBackScriptReference(lua_State* L, unsigned int objectId) {
    const lua_Number held = pushHeldReferences(L, objectId);
    if (held < 1) {
        lua_pop(L, 1);
        return false;
    }
    setHeldReferences(L, objectId, held - 1);
    return true;
}

int toluafix_refFunction(lua_State* L, int index, int def) {
    (void)def;
    if (!lua_isfunction(L, index))
        return 0;
    if (s_functionRefId == INT_MAX)
        return 0; // ids are never reused, so the space can run out
    index = toluafix_absIndex(L, index);
    ++s_functionRefId;
    toluafix_pushRegistryTable(L, TOLUA_REFID_FUNCTION_MAPPING);
    lua_pushinteger(L, s_functionRefId);
    lua_pushvalue(L, index);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return s_functionRefId;
}

void toluafix_pushFunctionByRefid(lua_State* L, int refid) {
    toluafix_pushRegistryTable(L, TOLUA_REFID_FUNCTION_MAPPING);
    lua_pushinteger(L, refid);
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

namespace {

int releaseFunction(lua_State* L) {
    const int refid = *static_cast<const int*>(lua_touserdata(L, 1));
    toluafix_pushRegistryTable(L, TOLUA_REFID_FUNCTION_MAPPING);
    lua_pushinteger(L, refid);
    lua_pushnil(L);
    lua_rawset(L, -3);
    return 0;
}

} // namespace

void toluafix_releaseFunctionRefid(lua_State* L, int refid) {
    // Destructors release their handlers: an error a finalizer raises meanwhile must go no further.
    if (lua_cpcall(L, releaseFunction, &refid) != 0)
        lua_pop(L, 1);
}

int toluafix_checkFunction(lua_State* L, int index, const char* type, int def, tolua_Error* err) {
    (void)type;
    (void)def;
    if (index > 0 && lua_gettop(L) >= index && lua_isfunction(L, index))
        return 1;
    if (err) {
        err->index = index;
        err->array = 0;
        err->type = "[not function]";
    }
    return 0;
}
