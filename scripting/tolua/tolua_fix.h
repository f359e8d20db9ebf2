#ifndef SCRIPTING_TOLUA_TOLUA_FIX_H
#define SCRIPTING_TOLUA_TOLUA_FIX_H

// Script references: engine objects recorded under their object id so their script values can be
// made inert when the native object dies, and script functions kept under numeric handler ids.

#include <lua.hpp>
#include <tolua++.h>

#include <cstddef>

#define TOLUA_REFID_PTR_MAPPING "toluafix_refid_ptr_mapping"
#define TOLUA_REFID_TYPE_MAPPING "toluafix_refid_type_mapping"
#define TOLUA_REFID_FUNCTION_MAPPING "toluafix_refid_function_mapping"

// The absolute form of a stack index (the 5.1 API has no lua_absindex); pseudo-indices stay as they are.
int toluafix_absIndex(lua_State* L, int index);

// Pushes the registry table stored under key, creating it when there is none yet.
void toluafix_pushRegistryTable(lua_State* L, const char* key);

// Pushes a new table whose entries are weak as mode says ("k", "v", "kv").
void toluafix_newWeakTable(lua_State* L, const char* mode);
// Pushes a new table with weak keys.
void toluafix_newWeakKeyTable(lua_State* L);
// Pushes the registry table with weak keys stored under key, creating it when there is none yet.
void toluafix_pushWeakKeyRegistryTable(lua_State* L, const char* key);

// Creates the three registry tables (object id -> address, object id -> type name, handler id ->
// function) and the store of type-check answers (tolua_type_answers.h). What already exists is kept.
void toluafix_createRefTables(lua_State* L);

// Pushes an engine object. On its first push (*scriptId == 0) sets *scriptId = objectId and records
// the address and the type name; the type recorded is that of the first push. The value stays the
// same for every push while the object lives and is kept reachable until toluafix_releaseCCObject.
// Returns 0; -1 with nil pushed for a null object, a null scriptId or a type tolua++ does not know.
int toluafix_pushCCObject(lua_State* L, int objectId, int* scriptId, void* object, const char* typeName);

namespace engine {
class CCObject;
}
// Holds an engine object (when not null) for its own lifetime: the allocations of a push or a record
// may run a finalizer that releases the object's last other holder. An object in its destructor (no
// reference left) is not held, since its release would delete it again. Its release at the end may
// end the object; whatever was recorded with it then follows its end.
class toluafix_ObjectHold {
public:
    explicit toluafix_ObjectHold(engine::CCObject* object);
    ~toluafix_ObjectHold();
    toluafix_ObjectHold(const toluafix_ObjectHold&) = delete;
    toluafix_ObjectHold& operator=(const toluafix_ObjectHold&) = delete;

private:
    engine::CCObject* m_object;
};

// toluafix_pushCCObject for an engine object (nil for null or an object in its destructor), held
// while it is pushed.
void toluafix_pushEngineObject(lua_State* L, engine::CCObject* object, const char* type);

// Called when an object with a script id dies (object: its address): first, without a call that may
// allocate, its value (in the engine family's box) stops holding it, so that no finalizer an
// allocation runs can reach it; then, protected (an error a finalizer raises goes no further), its
// records, its root entry, its field values and the runtime's address and collector entries go.
// Later calls with the value fail with the bindings' invalid-self error. 0 on success; -1 (id 0, no
// type recorded, value already null, or an error), -2 (id unknown) or -3 (no script value) otherwise.
// The stack is left as found.
int toluafix_releaseCCObject(lua_State* L, int scriptId, void* object);
// The protected end of a release (arguments: the value already let go or nil, the id, the address).
int toluafix_finishRelease(lua_State* L);

// Structure values that refer to a field (const-reference results and field reads): copy(destination,
// field) copies the field into destination (when not null) and returns its size.
typedef std::size_t (*toluafix_FieldCopy)(void* destination, const void* field);

// For a plain (non-engine) object that a script just destroyed through the user datum at index: nulls
// the pointer inside it and drops the runtime's address and collector entries, so the value raises
// the invalid-self error and a new object born at the same address gets a value of its own. The
// values of its fields (toluafix_recordPlainField), at every depth, are made invalid with it.
void toluafix_forgetPlainValue(lua_State* L, int index);
// Records the user datum at fieldIndex as a value of a field of what the user datum at ownerIndex
// holds. The field's value does not keep the owner's alive: it is recorded with the value whose
// memory it points into (a plain value, an engine object, or the copy a field value took), so that
// it follows that memory when it moves (toluafix_collectingPlainValue, toluafix_releaseCCObject).
void toluafix_recordPlainField(lua_State* L, int fieldIndex, int ownerIndex, toluafix_FieldCopy copy);
// For the plain value at index that its collector is about to free: when the runtime collects it (its
// box table let it go already), the values of its fields still alive take a copy of their field's last
// contents, and values of fields within such a field follow it into the copy at the same offset. A
// script's own call of the collector on a value it still holds leaves them to toluafix_forgetPlainValue,
// as `delete` does.
void toluafix_collectingPlainValue(lua_State* L, int index);

// Marks of user data, kept in the registry table with weak keys stored under key: set for the user
// datum at index (other values are not marked), and whether the value at index has one.
void toluafix_markValue(lua_State* L, int index, const char* key);
bool toluafix_isMarkedValue(lua_State* L, int index, const char* key);

// Plain values made for the script (by `new`): the only ones besides the runtime's own copies that a
// collector may free, so the only ones tolua.takeownership hands over. Marks the user datum at index.
void toluafix_markScriptMade(lua_State* L, int index);
bool toluafix_isScriptMade(lua_State* L, int index);
// The user data that have fields of their own (a peer: an environment other than the registry), each
// with its peer, in a table of weak keys and values that the class-table lookups read instead of each
// value's environment. Whatever sets a user datum's environment records it here with
// toluafix_notePeer (index: the value); toluafix_pushPeers pushes the table.
#define TOLUA_PEERS_MAPPING "toluafix_peers"
void toluafix_notePeer(lua_State* L, int index);
void toluafix_pushPeers(lua_State* L);

// The references a script holds on engine objects, counted per object id: taken by `retain`, `new`
// and the results a script owns (copies, objects a container gave up without releasing), given back
// by `release`, `autorelease`, `delete` and collectors. Only main-thread script calls use them.
void toluafix_takeScriptReference(lua_State* L, unsigned int objectId);
// False (and nothing changes) when the script holds no reference on the object.
bool toluafix_giveBackScriptReference(lua_State* L, unsigned int objectId);

// Values that point into an engine object's memory (field values, and views without a copy function:
// its parts of other classes, casts of it to other types): the value at index is recorded with the
// owner's script id. When the owner dies (toluafix_releaseCCObject) each field value still alive takes
// a copy of the field's last contents, kept in script memory as long as the value (or a value of a
// field within it) lives, and values of fields within it follow it at the same offset; a view without
// a copy function (copy null) is made invalid, as toluafix_forgetPlainValue does.
void toluafix_recordFieldValue(lua_State* L, int index, int ownerScriptId, toluafix_FieldCopy copy);
// For an engine object that moves memory its field values may point into: the field values recorded
// with its script id whose field starts within [from, from + size) follow to the same offset in [to,
// to + toSize) when the field fits there, and are made invalid otherwise; with to null (the memory
// goes) they take copies, as at the owner's end. Called before the old memory is freed when to is
// null; with a destination it may come after (the old memory is not read). No script code runs during
// the move.
void toluafix_moveFieldMemory(lua_State* L, int ownerScriptId, const void* from, std::size_t size, void* to,
                              std::size_t toSize);

// How many times an engine object moved memory its field values may point into (toluafix_moveFieldMemory):
// a field value whose address was read before a move did not follow it.
unsigned long toluafix_memoryMoves();
// Makes the user datum at index invalid, as a move does with a field value that no longer fits: its
// block is nulled and its family's box no longer lists it.
void toluafix_refuseValue(lua_State* L, int index);

// Hands the value on top (a user datum the push just made for a copy or a new object) to the
// runtime's collector, as tolua_register_gc does, with no collector step: no finalizer runs between
// the push and the hand-over.
void toluafix_handToCollector(lua_State* L);

// A new handler id for the function at index (ids count from 1, process-wide, never reused), or 0
// when the value is not a function. The value stays on the stack. def is not used.
int toluafix_refFunction(lua_State* L, int index, int def);

// Pushes the function stored under the handler id, or nil.
void toluafix_pushFunctionByRefid(lua_State* L, int refid);

// Forgets the function stored under the handler id.
void toluafix_releaseFunctionRefid(lua_State* L, int refid);

// True when a value exists at the (absolute) index and is a function; otherwise fills err with the
// index and "[not function]". type and def are not used.
int toluafix_checkFunction(lua_State* L, int index, const char* type, int def, tolua_Error* err);

#endif
