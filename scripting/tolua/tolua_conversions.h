#ifndef SCRIPTING_TOLUA_TOLUA_CONVERSIONS_H
#define SCRIPTING_TOLUA_TOLUA_CONVERSIONS_H

// What the generated engine bindings (and the hand-written ones) use beside the tolua++ runtime:
// number conversions with a defined result for every script number, the object and plain pushes,
// checked object fetches, the argument modifiers that the generator hooks understand, and what a
// collector or `delete` does to an engine object. Only binding code includes this header.

#include <lua.hpp>
#include <tolua++.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <type_traits>
#include <typeinfo>

#include "actions/CCAction.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCObject.h"
#include "shaders/ccGLStateCache.h"
#include "textures/CCFontDefinition.h"
#include "tolua/tolua_fix.h"
#include "tolua/tolua_type_answers.h"
#include "tolua/tolua_value_root.h"

// A script function argument; the binding passes its handler id.
typedef int LUA_FUNCTION;

// Argument modifiers read by the generator hooks; nothing in C++.
#define tolua_nonnil
#define tolua_intkey
#define tolua_index_below_count
#define tolua_index_up_to_count
#define tolua_text_bytes
#define tolua_kept
#define tolua_no_zero_byte

// The values an enumeration argument may take; numbers outside are clamped into the range, since an
// enumeration holding a value that none of its enumerators covers is undefined.
template <class E> struct toluafix_EnumRange {
    static constexpr int min = -2147483647 - 1;
    static constexpr int max = 2147483647;
};
template <> struct toluafix_EnumRange<engine::ccGLServerState> {
    static constexpr int min = engine::CC_GL_ALL;
    static constexpr int max = engine::CC_GL_ALL;
};
template <> struct toluafix_EnumRange<engine::CCTextAlignment> {
    static constexpr int min = engine::kCCTextAlignmentLeft;
    static constexpr int max = engine::kCCTextAlignmentRight;
};
template <> struct toluafix_EnumRange<engine::CCVerticalTextAlignment> {
    static constexpr int min = engine::kCCVerticalTextAlignmentTop;
    static constexpr int max = engine::kCCVerticalTextAlignmentBottom;
};

// A script number as T. Floats round to nearest (infinities beyond the range); integers truncate
// toward zero and saturate at the 32-bit limits (signed types at the int limits, unsigned types at 0
// and 4294967295, NaN gives 0); types narrower than 32 bits keep the low bits of the int value;
// enumerations go through int, clamped to their range.
template <class T> inline T toluafix_numberTo(lua_Number n) {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_enum_v<U>) {
        const int i = toluafix_numberTo<int>(n);
        const int lo = toluafix_EnumRange<U>::min;
        const int hi = toluafix_EnumRange<U>::max;
        return static_cast<U>(i < lo ? lo : (i > hi ? hi : i));
    } else if constexpr (std::is_same_v<U, bool>) {
        return n != 0;
    } else if constexpr (std::is_same_v<U, float>) {
        // Beyond the largest float, values up to halfway to the next power of two still round to it.
        constexpr lua_Number kMax = FLT_MAX;
        constexpr lua_Number kRoundsToMax = 3.4028235677973366e38;
        if (n > kMax)
            return n < kRoundsToMax ? FLT_MAX : std::numeric_limits<float>::infinity();
        if (n < -kMax)
            return n > -kRoundsToMax ? -FLT_MAX : -std::numeric_limits<float>::infinity();
        return static_cast<float>(n); // NaN stays NaN
    } else if constexpr (std::is_floating_point_v<U>) {
        return static_cast<U>(n);
    } else {
        static_assert(std::is_integral_v<U>, "a number argument of a type the bindings cannot convert");
        if (std::isnan(n))
            return 0;
        if constexpr (std::is_unsigned_v<U> && sizeof(U) >= 4) {
            if (n <= 0)
                return 0;
            if (n >= 4294967295.0)
                return static_cast<U>(4294967295u);
            return static_cast<U>(static_cast<std::uint32_t>(n));
        } else {
            std::int32_t i;
            if (n >= 2147483647.0)
                i = 2147483647;
            else if (n <= -2147483648.0)
                i = -2147483647 - 1;
            else
                i = static_cast<std::int32_t>(n);
            if constexpr (sizeof(U) >= 4)
                return static_cast<U>(i);
            else
                return static_cast<U>(static_cast<std::uint32_t>(i)); // the low bits
        }
    }
}

// tolua_tonumber, converted as above.
template <class T> inline T toluafix_tonumber(lua_State* L, int narg, lua_Number def) {
    // Any number but 0 read directly is what the runtime's fetch gives; 0 may stand for an absent value.
    const lua_Number n = lua_tonumber(L, narg);
    return toluafix_numberTo<T>(n != 0 ? n : tolua_tonumber(L, narg, def));
}

// The check of a number argument that keeps the number read for the argument's fetch
// (toluafix_numberArg): the answer of tolua_isnumber, reading the stack once when it holds a number.
inline int toluafix_isnumberArg(lua_State* L, int narg, int def, tolua_Error* err, lua_Number* read) {
    *read = lua_tonumber(L, narg);
    return *read != 0 || tolua_isnumber(L, narg, def, err);
}
// toluafix_tonumber for an argument whose check kept what it read.
template <class T> inline T toluafix_numberArg(lua_Number read, lua_State* L, int narg, lua_Number def) {
    return read != 0 ? toluafix_numberTo<T>(read) : toluafix_tonumber<T>(L, narg, def);
}

// Pushes a result: an engine object through the object push (one script value per object, cleared
// when the engine destroys it), anything else plainly. nil for null. The pointee must be a complete
// type, so that an engine object is never mistaken for a plain value.
template <class T> inline void toluafix_push(lua_State* L, T* value, const char* type) {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_void_v<U>) {
        toluafix_pushusertype(L, const_cast<void*>(static_cast<const void*>(value)), type);
    } else {
        static_assert(sizeof(U) > 0, "the pushed type must be complete");
        if constexpr (std::is_base_of_v<engine::CCObject, U>) {
            toluafix_pushEngineObject(L, const_cast<U*>(value), type);
        } else {
            toluafix_pushusertype(L, const_cast<void*>(static_cast<const void*>(value)), type);
        }
    }
}

// Owns a value made for the script (a copy, a new object, an object a container gave up) until its push
// has handed it over: an error raised meanwhile (a finalizer run at an allocation) ends it instead of
// losing it. A plain value is deleted, and the value its push made (the slot above the stack's top at
// the start) stops holding the address; an engine object is autoreleased, since its end runs script
// code, which must not run while the error unwinds.
template <class T> class toluafix_MadeValue {
public:
    static_assert(!std::is_void_v<T>, "a made value has a type");
    toluafix_MadeValue(lua_State* L, T* value) : m_L(L), m_value(value), m_base(lua_gettop(L)) {}
    ~toluafix_MadeValue() {
        using U = std::remove_cv_t<T>;
        if (!m_value)
            return;
        if constexpr (std::is_base_of_v<engine::CCObject, U>) {
            const_cast<U*>(m_value)->autorelease();
        } else {
            // Reads and a store only: nothing may allocate while an error unwinds.
            if (lua_type(m_L, m_base + 1) == LUA_TUSERDATA) {
                void** block = static_cast<void**>(lua_touserdata(m_L, m_base + 1));
                if (*block == static_cast<const void*>(m_value))
                    *block = nullptr;
            }
            delete m_value;
        }
    }
    toluafix_MadeValue(const toluafix_MadeValue&) = delete;
    toluafix_MadeValue& operator=(const toluafix_MadeValue&) = delete;

    T* get() const { return m_value; }
    void handedOver() { m_value = nullptr; }

private:
    lua_State* m_L;
    T* m_value;
    int m_base;
};

// The push of a result the script owns, under a toluafix_MadeValue: pushed as above, and an engine
// object's one reference is counted as the script's; any other value is one the script may take
// ownership of.
template <class T> inline void toluafix_pushMade(lua_State* L, T* value, const char* type) {
    toluafix_push(L, value, type);
    if constexpr (std::is_base_of_v<engine::CCObject, std::remove_cv_t<T>>) {
        if (value)
            toluafix_takeScriptReference(L, value->m_uID);
    } else {
        if (value)
            toluafix_markScriptMade(L, -1);
    }
}

// A result the script owns (a new object, a copy), pushed as toluafix_pushMade does; with collected, the
// runtime's collector ends it (`new_local`).
template <class T>
inline void toluafix_push_owned(lua_State* L, T* value, const char* type, bool collected = false) {
    toluafix_MadeValue<T> made(L, value);
    toluafix_pushMade(L, value, type);
    if (collected && value)
        toluafix_handToCollector(L);
    made.handedOver();
}

// `new` of the engine classes that push plainly: the value is recorded like an object push, so it is
// cleared when the engine destroys the object, but the script host does not keep it alive. Any
// other class is pushed plainly.
template <class T>
inline void toluafix_push_new_plain(lua_State* L, T* value, const char* type, bool collected = false) {
    toluafix_MadeValue<T> made(L, value);
    toluafix_pushMade(L, value, type);
    if constexpr (std::is_base_of_v<engine::CCObject, T>) {
        if (value)
            tolua_remove_value_from_root(L, static_cast<engine::CCObject*>(value));
    }
    if (collected && value)
        toluafix_handToCollector(L);
    made.handedOver();
}

// Raises the argument error of a `release` or `autorelease` of a reference the script does not hold
// (it would free an object that the engine still holds). Does not return.
void toluafix_referenceError(lua_State* L, const char* functionName);
// Gives back one of the script's references on self, or raises the error above.
inline void toluafix_giveBackOrRaise(lua_State* L, engine::CCObject* self, const char* functionName) {
    if (!toluafix_giveBackScriptReference(L, self->m_uID))
        toluafix_referenceError(L, functionName);
}

// Objects that native code lends to scripts as light user data for the length of one call (the
// reader of a receive event). A type that can be lent specialises this with the test that an address
// is on loan right now: the checked cast then types a light user datum only while it is on loan, and
// the value it made reads as null once the loan has ended. A type whose objects are handed over for
// good (kFreedByScript) is on loan until the script's `delete`, which ends the loan and frees it.
template <class T> struct toluafix_Lent {
    static constexpr bool kCanBeLent = false;
    static constexpr bool kFreedByScript = false;
    static bool isLent(const void*) { return false; }
    static void endLoan(const void*) {}
};

// Plain classes whose native side knows which objects are alive. A script value whose object native
// code destroyed fetches as null (its methods raise the invalid-self error) and is never destroyed
// again. A class specialises this with its test.
template <class T> struct toluafix_Tracked {
    static constexpr bool kTracked = false;
    static bool isLive(const void*) { return true; }
};

// True when the user datum at narg was made by the checked cast from a lent address.
bool toluafix_isLentValue(lua_State* L, int narg);
// Records the user datum at index as made from a lent address.
void toluafix_markLentValue(lua_State* L, int index);

// True when the user datum at narg (or the instance a script table made with tolua.inherit stands
// for) is the value the push made for the address it holds: the one the box of its class's family
// lists for that address. A value whose metatable a script replaced
// (debug.setmetatable) is not listed in the box of its new class family.
bool toluafix_isOwnValue(lua_State* L, int narg, const void* address);

// dynamic_cast<Base*>(object) != nullptr, with the answer kept per dynamic type: the cast's result
// depends on nothing else, and a deep class walks a long way through its bases.
template <class Base> inline bool toluafix_isa(engine::CCObject* object) {
    struct Slot {
        const std::type_info* type;
        bool isa;
    };
    thread_local Slot slots[16] = {};
    const std::type_info* type = &typeid(*object);
    Slot& slot = slots[(reinterpret_cast<std::uintptr_t>(type) >> 4) & 15];
    if (slot.type != type)
        slot = {type, dynamic_cast<Base*>(object) != nullptr};
    return slot.isa;
}

// For a table made with tolua.inherit at narg: replaces it on the stack with its instance (its
// ".c_instance", read raw) and returns true, as the runtime's check does; false when it has none.
bool toluafix_takeInstance(lua_State* L, int narg);
// Pushes the ".c_instance" of the table at narg, read raw (nil when it has none).
void toluafix_pushInstance(lua_State* L, int narg);

// tolua_tousertype for a value checked under T; null unless the value really is a T, whatever its
// metatable says: the value must be the push's own for its address, and an engine class requires
// an object of that very class (the point list is registered under CCNode and passes node checks; a
// reversed speed action is pushed under CCActionInterval). A value made from a lent address whose
// loan has ended is null too.
template <class T> inline void* toluafix_tousertype(lua_State* L, int narg, void* def) {
    using U = std::remove_cv_t<T>;
    int kind = lua_type(L, narg);
    if (kind == LUA_TTABLE) {
        if (!toluafix_takeInstance(L, narg))
            return nullptr;
        kind = LUA_TUSERDATA;
    }
    if constexpr (std::is_class_v<U>) {
        // A light user datum holds no object, whatever metatable a script gave them all.
        if (kind == LUA_TLIGHTUSERDATA)
            return nullptr;
    }
    // A full user datum holds the address; the runtime's fetch handles everything else.
    void* p = kind == LUA_TUSERDATA ? *static_cast<void**>(lua_touserdata(L, narg))
                                    : tolua_tousertype(L, narg, def);
    if constexpr (std::is_class_v<U>) {
        static_assert(sizeof(U) > 0, "the fetched type must be complete");
        if (!p || p == def)
            return p;
        if (!toluafix_isOwnValue(L, narg, p))
            return nullptr;
        if constexpr (std::is_base_of_v<engine::CCObject, U>) {
            if (!toluafix_isa<U>(static_cast<engine::CCObject*>(p)))
                return nullptr;
        }
        if constexpr (toluafix_Lent<U>::kCanBeLent) {
            if (!toluafix_Lent<U>::isLent(p) && toluafix_isLentValue(L, narg))
                return nullptr;
        }
        if constexpr (toluafix_Tracked<U>::kTracked) {
            if (!toluafix_Tracked<U>::isLive(p))
                return nullptr;
        }
    }
    return p;
}

// The fetch of a structure argument passed by value or reference (and of a structure assigned to a
// field): its address, or the argument error (the assignment error when functionName is null) when
// the value only claims the type, since the native side would read through null.
void toluafix_valueError(lua_State* L, int narg, const char* type, const char* functionName);
template <class T>
inline void* toluafix_tovalue(lua_State* L, int narg, const char* functionName, const char* type, void* def) {
    void* p = toluafix_tousertype<T>(L, narg, def);
    if (!p)
        toluafix_valueError(L, narg, type, functionName);
    return p;
}

// A structure result that is a reference to a field of self (argument 1, an Owner), or a pointer into
// memory self owns: pushed plainly as the field's address, so it shows later changes of the field, and
// recorded with the memory it points into, so that it never reads freed memory: once an engine object
// is destroyed, or the runtime collects a plain owner, each field value still alive keeps a copy of its
// field's last contents (values of fields within it follow it into the copy); when an engine object
// moves the memory, its values follow (toluafix_moveFieldMemory); a field value lets its address go
// when a script frees the plain owner itself (`delete`, toluafix_forgetPlainValue). The owner is not
// kept alive.
template <class U> std::size_t toluafix_copyField(void* destination, const void* field) {
    static_assert(std::is_trivially_destructible_v<U>, "field copies are never destroyed, only freed");
    if (destination)
        new (destination) U(*static_cast<const U*>(field));
    return sizeof(U);
}

// Refuses the value on top (toluafix_refuseValue) when moved is set and it still holds the address
// read before the move.
inline void toluafix_refuseIfMoved(lua_State* L, const void* field, bool moved) {
    if (moved && lua_type(L, -1) == LUA_TUSERDATA &&
        *static_cast<void* const*>(lua_touserdata(L, -1)) == field)
        toluafix_refuseValue(L, -1);
}

// The mark of an owner's memory (self, argument 1, is the owner) that a field value's address was read
// against: a plain owner's is the address its value holds (a delete nulls it, a move of memory it lies in
// changes it); an engine owner's, the count of moves of engine objects' memory.
template <class Owner> inline std::uintptr_t toluafix_ownerMemoryMark(lua_State* L) {
    if constexpr (std::is_base_of_v<engine::CCObject, Owner>) {
        return toluafix_memoryMoves();
    } else {
        return lua_type(L, 1) == LUA_TUSERDATA
                   ? reinterpret_cast<std::uintptr_t>(*static_cast<void* const*>(lua_touserdata(L, 1)))
                   : 0;
    }
}

template <class Owner, class T> inline void toluafix_push_field(lua_State* L, T* field, const char* type) {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_base_of_v<engine::CCObject, U>) {
        toluafix_push(L, field, type);
    } else {
        // The address was read before the push, whose allocations may run a finalizer that moves or frees
        // the owner's memory before the value is recorded: a new value made meanwhile is refused. (A value
        // the push found was recorded already, and followed.)
        const std::uintptr_t mark = toluafix_ownerMemoryMark<Owner>(L);
        if constexpr (std::is_base_of_v<engine::CCObject, Owner>) {
            // The owner is held while its field's value is made and recorded: the allocations may run a
            // finalizer that releases it. Its release here may end it; the field's value takes a copy then.
            auto* owner = static_cast<Owner*>(toluafix_tousertype<Owner>(L, 1, nullptr));
            toluafix_ObjectHold hold(owner);
            toluafix_push(L, field, type);
            if (owner && field) {
                toluafix_recordFieldValue(L, -1, owner->m_nLuaID, &toluafix_copyField<U>);
                toluafix_refuseIfMoved(L, field, toluafix_ownerMemoryMark<Owner>(L) != mark);
            }
        } else {
            toluafix_push(L, field, type);
            if (field) {
                toluafix_recordPlainField(L, -1, 1, &toluafix_copyField<U>);
                toluafix_refuseIfMoved(L, field, toluafix_ownerMemoryMark<Owner>(L) != mark);
            }
        }
    }
}

// A structure result that is a const reference (into self, another object or an argument, whatever
// their lifetimes): pushed as a copy the script owns, as a result by value is, under the type it is
// declared as (a constant form stays one). The copy is the runtime collector's once pushed, and
// deleted if the push raises.
template <class T> inline void toluafix_push_copy(lua_State* L, const T* value, const char* type) {
    using U = std::remove_cv_t<T>;
    static_assert(!std::is_base_of_v<engine::CCObject, U>, "engine objects are not copied");
    if (!value) {
        lua_pushnil(L);
        return;
    }
    toluafix_MadeValue<U> copy(L, new U(*value));
    if (toluafix_pushusertype(L, copy.get(), type)) {
        toluafix_handToCollector(L);
        copy.handedOver();
    }
}

// An engine object's part of another class (`object.__Base__`, the base its class table does not
// list): pushed plainly and recorded with the object, which refuses it once the object dies (a part
// is no record that a copy could stand for). nil for an object no script value was recorded for.
template <class Owner, class T>
inline void toluafix_push_part(lua_State* L, Owner* owner, T* part, const char* type) {
    static_assert(std::is_base_of_v<engine::CCObject, Owner>, "parts are recorded with engine objects");
    if (!owner || owner->m_nLuaID == 0) {
        lua_pushnil(L);
        return;
    }
    toluafix_ObjectHold hold(owner);
    toluafix_push(L, part, type);
    toluafix_recordFieldValue(L, -1, owner->m_nLuaID, nullptr);
}

// A text argument that carries bytes, with the count the script gave for it (argument narg holds the
// text): the count cut to the text's real length, so that nothing reads past its end. Counts of 0
// or less, and absent texts, pass unchanged.
int toluafix_textLength(lua_State* L, int narg, const char* bytes, int count);

// Keeps the value at valueIndex alive as long as the user datum at objectIndex (a reader borrowing
// a script string's bytes); a later call for the same user datum replaces the value.
void toluafix_keepWith(lua_State* L, int objectIndex, int valueIndex);

// What collectors and `delete` do: an engine object gives up one reference (it is destroyed only
// when nothing else holds it); an object on loan from native code stays as it is (its owner frees
// it) unless it was handed over for good; any other value is deleted.
template <class T> inline void toluafix_deleteValue(lua_State* L, T* value) {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_base_of_v<engine::CCObject, U>) {
        if (value) {
            toluafix_giveBackScriptReference(L, value->m_uID);
            const_cast<U*>(value)->release();
        }
    } else if constexpr (toluafix_Tracked<U>::kTracked) {
        if (toluafix_Tracked<U>::isLive(value))
            delete value;
    } else if constexpr (toluafix_Lent<U>::kCanBeLent) {
        if (!toluafix_Lent<U>::isLent(value)) {
            delete value;
        } else if constexpr (toluafix_Lent<U>::kFreedByScript) {
            toluafix_Lent<U>::endLoan(value);
            delete value;
        }
    } else {
        delete value;
    }
}
#undef Mtolua_delete
#define Mtolua_delete(EXP) toluafix_deleteValue(tolua_S, EXP)

// toluafix_deleteValue for a plain value that self (argument 1) holds; self then lets the address go
// (toluafix_forgetPlainValue), unless native code lends the object and keeps it.
template <class T> inline void toluafix_deletePlain(lua_State* L, T* value) {
    using U = std::remove_cv_t<T>;
    bool kept = false;
    if constexpr (toluafix_Lent<U>::kCanBeLent && !toluafix_Lent<U>::kFreedByScript)
        kept = toluafix_Lent<U>::isLent(value);
    toluafix_deleteValue(L, value);
    if (!kept)
        toluafix_forgetPlainValue(L, 1);
}

// `delete` (self is argument 1) that gives back only the script's own reference: an engine object the
// script holds no reference on raises the reference error (releasing it would free it under its other
// holders); any other value is deleted as above, and self no longer holds it.
template <class T> inline void toluafix_deleteHeld(lua_State* L, T* value) {
    if constexpr (std::is_base_of_v<engine::CCObject, std::remove_cv_t<T>>) {
        if (value && !toluafix_giveBackScriptReference(L, value->m_uID))
            toluafix_referenceError(L, "delete");
        if (value)
            const_cast<std::remove_cv_t<T>*>(value)->release();
    } else {
        toluafix_deletePlain(L, value);
    }
}

// What a collector does: as `delete`, except that an engine object is released only for a reference
// the script still holds (a script that released it already has nothing left to give up).
template <class T> inline void toluafix_collectValue(lua_State* L, T* value) {
    if constexpr (std::is_base_of_v<engine::CCObject, std::remove_cv_t<T>>) {
        if (value && toluafix_giveBackScriptReference(L, value->m_uID))
            const_cast<std::remove_cv_t<T>*>(value)->release();
    } else {
        toluafix_deleteValue(L, value);
    }
}

// tolua_isusertype with the same answers and error record. The answer for a value's class and a type
// name is kept in the state's store (tolua_type_answers.h), out of the scripts' reach, since the
// runtime interns two strings for every check of a value of a derived class.
int toluafix_isusertype(lua_State* L, int lo, const char* type, int def, tolua_Error* err);

// For self (the user datum at 1, whose block is self) and its class table on top of the stack, when
// the class's answer for type is known to pass: 1 when the value is the push's own for the address
// it holds (or that address is null), else 0; the class table is popped. -1 when the answer is not
// known yet or does not pass, or the class has no box, with the stack left as it was.
inline int toluafix_selfOwn(lua_State* L, const char* type, void* const* self) {
    const toluafix_TypeAnswer* known = toluafix_knownTypeAnswer(lua_topointer(L, -1), type);
    if (!known || !known->answer || !known->box)
        return -1;
    if (!*self) {
        lua_pop(L, 1);
        return 1;
    }
    // The same block is the same user datum (a light user datum holds a native address).
    const int own = toluafix_knownBoxValue(*known, *self) == self;
    lua_pop(L, 1);
    return own;
}

// The check of self (argument 1) and its fetch in one step, for methods: the answer of
// toluafix_isusertype(L, 1, type, 0, err), and when it passes, *self set to what
// toluafix_tousertype<T>(L, 1, 0) gives. Both look at the value's class table; the usual case (a
// value of a class whose answer and box are known) reads it once.
template <class T> inline int toluafix_isself(lua_State* L, const char* type, tolua_Error* err, T** self) {
    static_assert(std::is_class_v<T>, "self is an object");
    *self = nullptr;
    if constexpr (!toluafix_Lent<T>::kCanBeLent) {
        if (lua_type(L, 1) == LUA_TUSERDATA && lua_getmetatable(L, 1)) {
            void* const* block = static_cast<void* const*>(lua_touserdata(L, 1));
            void* p = *block;
            const int own = toluafix_selfOwn(L, type, block);
            if (own >= 0) {
                if (p && own) {
                    if constexpr (std::is_base_of_v<engine::CCObject, T>) {
                        if (toluafix_isa<T>(static_cast<engine::CCObject*>(p)))
                            *self = static_cast<T*>(p);
                    } else if (toluafix_Tracked<T>::isLive(p)) {
                        *self = static_cast<T*>(p);
                    }
                }
                return 1;
            }
            lua_pop(L, 1);
        }
    }
    const int answer = toluafix_isusertype(L, 1, type, 0, err);
    if (answer)
        *self = static_cast<T*>(toluafix_tousertype<T>(L, 1, nullptr));
    return answer;
}

// The self of a generated getter or setter, checked as a value of type (the constant form of the
// class, which its values pass too) and fetched as a method's self: null unless the value really is
// one, so that a variable is read or written only in a value that has it.
template <class T> inline T* toluafix_accessorSelf(lua_State* L, const char* type) {
    tolua_Error err;
    T* self = nullptr;
    return toluafix_isself<T>(L, type, &err, &self) ? self : nullptr;
}

// Records the table at tableIndex, when it is an array variable's table that the runtime made for the
// user datum at ownerIndex (its ".self" is the value's address), as that value's (weakly: neither keeps
// the other). The class lookups call this with what the runtime's lookup gave.
void toluafix_recordArrayTable(lua_State* L, int tableIndex, int ownerIndex);
// Pushes the value an array variable's table (argument 1) stands for: the value it was made for, while
// that value still holds the address the table names (".self", which a script can change). False, with
// nothing pushed, when there is none (the value went, or let its record go).
bool toluafix_pushArrayOwner(lua_State* L);
// The self of a generated array getter or setter: that value's object, checked as a value of
// checkedType and fetched as a method's self; null when there is none.
template <class T> inline T* toluafix_arraySelf(lua_State* L, const char* checkedType) {
    if (!toluafix_pushArrayOwner(L))
        return nullptr;
    const int owner = lua_gettop(L);
    tolua_Error err;
    T* self = toluafix_isusertype(L, owner, checkedType, 0, &err)
                  ? static_cast<T*>(toluafix_tousertype<T>(L, owner, nullptr))
                  : nullptr;
    lua_pop(L, 1);
    return self;
}

// The address a collector may free: self (argument 1) is a value of the type (the constant form of
// the collector's class, which its values pass too) that the script owns (the runtime's collector table lists
// the address under a class self is of), the push's own for the address or one its box let go
// already (as it does before the runtime collects it). Null otherwise, and for a value collected before.
void* toluafix_collectable(lua_State* L, const char* type);
// Drops the runtime's collector entry for the address: a later collection of its value does nothing.
void toluafix_dropCollection(lua_State* L, const void* address);

// A generated collector (the runtime's, or a script calling it): frees self as toluafix_collectValue
// does when toluafix_collectable allows it, and does nothing otherwise (an error would surface
// wherever the collection ran). A plain value then lets its address go (toluafix_deletePlain), so
// that a second collection finds nothing to free.
template <class T> inline void toluafix_collect(lua_State* L, const char* type) {
    using U = std::remove_cv_t<T>;
    auto* self = static_cast<U*>(toluafix_collectable(L, type));
    if (!self)
        return;
    if constexpr (std::is_base_of_v<engine::CCObject, U>) {
        if (!toluafix_isa<U>(self))
            return;
        // The value stays the object's while something else holds it.
        toluafix_dropCollection(L, self);
        toluafix_collectValue(L, self);
    } else {
        // Before the memory goes: the values of its fields that outlive it take copies.
        toluafix_collectingPlainValue(L, 1);
        toluafix_deletePlain(L, self);
    }
}

// The check of an integer-key dictionary form: a number, or a text that reads as one unless the
// dictionary (self, argument 1) holds text keys, so that such a text reaches the text-key form.
int toluafix_isintkey(lua_State* L, int narg, tolua_Error* err);

// Raises "#ferror in function '<name>'." for an index argument out of range (does not return).
void toluafix_indexError(lua_State* L, int narg, const char* functionName);
// The same for an argument that is not really of the type it claims (does not return).
void toluafix_notOfTypeError(lua_State* L, int narg, const char* type, const char* functionName);
// Raises the same error for a text argument holding a zero byte, which its C string would cut
// short; returns otherwise.
void toluafix_checkNoZeroByte(lua_State* L, int narg, const char* functionName);

// The errors of hand-written bindings (neither returns): "#ferror in function '<name>'." with the
// record, and "invalid 'self' in function '<name>'".
void toluafix_functionError(lua_State* L, const char* functionName, tolua_Error* err);
void toluafix_selfError(lua_State* L, const char* functionName);

namespace engine {
class CCString;
}
// CCString::createWithData with the length cut to the text the script passed.
engine::CCString* toluafix_CCString_createWithData(const unsigned char* data, unsigned long length);

// One registered type and, for engine classes, the run-time test that a checked cast makes; for types
// that native code lends, the test that an address is on loan.
struct toluafix_TypeCheck {
    const char* name;
    bool (*isa)(engine::CCObject* object);
    bool (*isLent)(const void* address);
};

template <class T> constexpr bool (*toluafix_lentCheckFor())(const void*) {
    if constexpr (std::is_class_v<T>) {
        if constexpr (toluafix_Lent<T>::kCanBeLent)
            return &toluafix_Lent<T>::isLent;
    }
    return nullptr;
}

template <class T> constexpr bool (*toluafix_typeCheckFor())(engine::CCObject*) {
    if constexpr (std::is_class_v<T>) {
        static_assert(sizeof(T) > 0, "registered types must be complete");
        if constexpr (std::is_base_of_v<engine::CCObject, T>) {
            return [](engine::CCObject* object) { return dynamic_cast<T*>(object) != nullptr; };
        }
    }
    return nullptr;
}

#endif
