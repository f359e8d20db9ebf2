/*
 * Checks how C++ objects and Lua functions are tied to script values through tables in the Lua
 * registry. Pushing an object records its id, pointer and type and keeps one value per address in
 * a root table; releasing it clears those records and leaves old script values inert. The tests
 * look at the registry directly as well as running Lua, so a record left behind shows up even when
 * scripts behave. Function references use a separate table with ids that only grow.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "tolua/tolua_conversions.h"
#include "tolua/tolua_fix.h"
#include "tolua/tolua_value_root.h"
#include "support/tolua_test_state.h"

using scripting_test::openTestTypes;
using scripting_test::runLua;
using scripting_test::TObject;

namespace {

// Each test gets a state of its own, so ids and records from one test cannot reach another.
class ToluaFixTest : public testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        luaL_openlibs(L);
        openTestTypes(L);
        // Creates the registry tables that the push, release and lookup helpers below index, so it
        // has to precede any of them.
        toluafix_createRefTables(L);
    }
    void TearDown() override { lua_close(L); }

    // registry[table][key] as a Lua type name.
    std::string lookup(const char* table, int key) {
        lua_getfield(L, LUA_REGISTRYINDEX, table);
        lua_rawgeti(L, -1, key);
        std::string t = luaL_typename(L, -1);
        // Removes both the table and the entry. The name was copied into a std::string first, as
        // the Lua string may not outlive the pop.
        lua_pop(L, 2);
        return t;
    }
    std::string recordedType(int id) {
        lua_getfield(L, LUA_REGISTRYINDEX, TOLUA_REFID_TYPE_MAPPING);
        lua_rawgeti(L, -1, id);
        std::string t = lua_isstring(L, -1) ? lua_tostring(L, -1) : "<none>";
        lua_pop(L, 2);
        return t;
    }
    // Pushes the object and stores its value in the global name.
    void pushAs(TObject* o, int id, int* scriptId, const char* type, const char* global) {
        // A successful push returns 0 with the value on top of the stack, and lua_setglobal then
        // takes it off.
        ASSERT_EQ(toluafix_pushCCObject(L, id, scriptId, o, type), 0);
        lua_setglobal(L, global);
    }
    // The root is keyed by address as light userdata. A root table that does not exist counts as
    // not holding the object.
    bool inRoot(void* p) {
        lua_getfield(L, LUA_REGISTRYINDEX, TOLUA_VALUE_ROOT);
        bool found = false;
        if (lua_istable(L, -1)) {
            lua_pushlightuserdata(L, p);
            lua_rawget(L, -2);
            found = !lua_isnil(L, -1);
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return found;
    }

    lua_State* L = nullptr;
};

TEST_F(ToluaFixTest, FirstPushRecordsIdAndTypeAndLaterPushesReuseTheValue) {
    TObject obj;
    obj.value = 7;
    int scriptId = 0;
    pushAs(&obj, 41, &scriptId, "TBase", "a");
    EXPECT_EQ(scriptId, 41);
    EXPECT_EQ(lookup(TOLUA_REFID_PTR_MAPPING, 41), "userdata");
    EXPECT_EQ(recordedType(41), "TBase");
    EXPECT_TRUE(inRoot(&obj));

    // The object already carries id 41, so the offered 99 is ignored, and the recorded type stays
    // the one from the first push.
    pushAs(&obj, 99, &scriptId, "TDerived", "b");
    EXPECT_EQ(scriptId, 41);
    EXPECT_EQ(recordedType(41), "TBase");
    EXPECT_EQ(lookup(TOLUA_REFID_PTR_MAPPING, 99), "nil");
    // The same userdata comes back under the derived class, so both globals are one value and
    // reach the same object.
    EXPECT_EQ(runLua(L, "assert(rawequal(a, b)); assert(b:get() == 7)"), "");
}

// A shared instance keeps the id an earlier script state gave it; a new state must still record it, or
// the object's end would leave that state's values pointing at it.
TEST_F(ToluaFixTest, AnIdGivenByAnEarlierStateIsRecordedAgain) {
    TObject obj;
    int scriptId = 41;
    pushAs(&obj, 41, &scriptId, "TBase", "a");
    EXPECT_EQ(scriptId, 41);
    EXPECT_EQ(lookup(TOLUA_REFID_PTR_MAPPING, 41), "userdata");
    EXPECT_EQ(recordedType(41), "TBase");
}

TEST_F(ToluaFixTest, RootKeepsTheValueAliveWhileScriptsDropIt) {
    TObject obj;
    int scriptId = 0;
    pushAs(&obj, 5, &scriptId, "TBase", "a");
    // The field lives with the Lua value, not the C++ object. Had the collector taken the value,
    // the next push would make a new one without the tag.
    ASSERT_EQ(runLua(L, "a.tag = 'kept'; a = nil; collectgarbage('collect'); collectgarbage('collect')"), "");
    pushAs(&obj, 5, &scriptId, "TBase", "a");
    EXPECT_EQ(runLua(L, "assert(a.tag == 'kept')"), "");
}

// Covers a null object, a null id pointer, an unregistered class and a null class name.
TEST_F(ToluaFixTest, InvalidPushesGiveNilAndMinusOne) {
    TObject obj;
    int scriptId = 0;
    struct Case {
        TObject* object;
        int* id;
        const char* type;
    } cases[] = {{nullptr, &scriptId, "TBase"},
                 {&obj, nullptr, "TBase"},
                 {&obj, &scriptId, "NoSuchType"},
                 {&obj, &scriptId, nullptr}};
    for (const Case& c : cases) {
        int top = lua_gettop(L);
        EXPECT_EQ(toluafix_pushCCObject(L, 3, c.id, c.object, c.type), -1);
        // A failed push still leaves one value, nil, so callers can pop one slot whatever the
        // outcome.
        ASSERT_EQ(lua_gettop(L), top + 1);
        EXPECT_TRUE(lua_isnil(L, -1));
        lua_pop(L, 1);
    }
    // No failure may assign the id or leave a record under it, or a later push would take the
    // object for one already registered.
    EXPECT_EQ(scriptId, 0);
    EXPECT_EQ(lookup(TOLUA_REFID_PTR_MAPPING, 3), "nil");
}

TEST_F(ToluaFixTest, ReleaseMakesTheValueInertAndClearsEveryRecord) {
    TObject obj;
    obj.value = 3;
    int scriptId = 0;
    pushAs(&obj, 12, &scriptId, "TBase", "a");
    // Stores a field on the script value, so the release can be seen to drop script-side data too.
    ASSERT_EQ(runLua(L, "a.extra = 5"), "");
    int top = lua_gettop(L);

    EXPECT_EQ(toluafix_releaseCCObject(L, scriptId, &obj), 0);
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(lookup(TOLUA_REFID_PTR_MAPPING, 12), "nil");
    EXPECT_EQ(lookup(TOLUA_REFID_TYPE_MAPPING, 12), "nil");
    EXPECT_FALSE(inRoot(&obj));
    // The script still holds the userdata, but its fields are gone.
    EXPECT_EQ(runLua(L, "assert(a.extra == nil)"), "");
    // Using the dead value raises a Lua error that names the method, instead of reaching the old
    // C++ object.
    std::string err = runLua(L, "a:get()");
    EXPECT_NE(err.find("invalid 'self' in function 'get'"), std::string::npos) << err;

    // Released twice: the id is gone.
    EXPECT_EQ(toluafix_releaseCCObject(L, scriptId, &obj), -2);
}

// A dead object's address is reused by a new object: it must get a fresh value, even when the old
// value was also seen under an unrelated type, and no stale collector entry may remain.
TEST_F(ToluaFixTest, NewObjectAtAReleasedAddressGetsAFreshValue) {
    TObject slot;
    int firstId = 0;
    pushAs(&slot, 20, &firstId, "TBase", "old");
    // TOther is unrelated to TBase, so this push adds a second value for the same address.
    pushAs(&slot, 20, &firstId, "TOther", "oldOther");
    lua_getglobal(L, "old");
    // Enters the address in tolua's collector table by hand, to check that the release removes it.
    tolua_register_gc(L, lua_gettop(L));
    lua_pop(L, 1);
    ASSERT_EQ(toluafix_releaseCCObject(L, firstId, &slot), 0);

    lua_getfield(L, LUA_REGISTRYINDEX, "tolua_gc");
    lua_pushlightuserdata(L, &slot);
    lua_rawget(L, -2);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 2);

    // The same C++ variable stands for a new object placed at the released address, with a new id
    // starting from 0.
    slot.value = 8;
    int secondId = 0;
    pushAs(&slot, 21, &secondId, "TBase", "fresh");
    pushAs(&slot, 21, &secondId, "TOther", "freshOther");
    EXPECT_EQ(
        runLua(L,
               "assert(not rawequal(old, fresh)); assert(fresh:get() == 8); assert(freshOther:get() == 8)"),
        "");
    // The old value stays dead even though its former address is in use again.
    EXPECT_NE(runLua(L, "old:get()").find("invalid 'self'"), std::string::npos);
}

// A push hands out the value made for the address only within the pushed class's family: as it is
// when its class passes for the pushed one, re-typed when the pushed class is more specialised. A value
// of another family, or one a script gave another family's class, is left alone for a new value.
TEST_F(ToluaFixTest, APushHandsOutOnlyAValueOfThePushedClassFamily) {
    // One row is a first push, an optional change of class, and a second push of the same address.
    // `same` says whether the second push returns the first value, and `firstStillOwn` whether the
    // first still counts as the object's own.
    struct Case {
        const char* first;
        const char* disguise; // the class a script gives the first value (debug.setmetatable), or null
        const char* second;
        bool same;
        const char* secondClass;
        bool firstStillOwn;
    } cases[] = {
        {"TBase", nullptr, "TDerived", true, "TDerived", true},
        {"TDerived", nullptr, "TBase", true, "TDerived", true},
        {"TBase", nullptr, "TOther", false, "TOther", true},
        {"TBase", "TOther", "TBase", false, "TBase", false},
        {"TDerived", "TOther", "TOther", false, "TOther", false},
    };
    // One object per row: values are found by address, so a shared object would let one row's
    // values answer for the next.
    TObject objects[std::size(cases)];
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        TObject* object = &objects[i];
        // Pushes without an id, so only the choice of value is tested and not the id and type
        // records.
        ASSERT_TRUE(toluafix_pushusertype(L, object, c.first));
        const int first = lua_gettop(L);
        if (c.disguise) {
            luaL_getmetatable(L, c.disguise);
            // Gives the first value another class behind the binding's back, leaving its pointer
            // as it was.
            lua_setmetatable(L, first);
        }
        ASSERT_TRUE(toluafix_pushusertype(L, object, c.second));
        EXPECT_EQ(lua_rawequal(L, first, -1) != 0, c.same) << i;
        ASSERT_TRUE(lua_getmetatable(L, -1));
        // The registry maps a metatable to its class name, so this swaps the metatable on the
        // stack for the name.
        lua_rawget(L, LUA_REGISTRYINDEX);
        EXPECT_STREQ(lua_tostring(L, -1), c.secondClass) << i;
        lua_pop(L, 1);
        EXPECT_TRUE(toluafix_isOwnValue(L, -1, object)) << i;
        EXPECT_EQ(toluafix_isOwnValue(L, first, object), c.firstStillOwn) << i;
        // Drops both values, so every row starts from the same stack height.
        lua_settop(L, first - 1);
    }
}

// -1 stands for an id of 0 or a missing type, -2 for an unknown id, and -3 for an object with
// records but no script value.
TEST_F(ToluaFixTest, ReleaseFailureCodes) {
    TObject obj;
    EXPECT_EQ(toluafix_releaseCCObject(L, 0, &obj), -1);
    EXPECT_EQ(toluafix_releaseCCObject(L, 777, &obj), -2);

    // An address recorded without a type.
    lua_getfield(L, LUA_REGISTRYINDEX, TOLUA_REFID_PTR_MAPPING);
    // Written straight into the registry, because a normal push would record the type as well.
    lua_pushlightuserdata(L, &obj);
    lua_rawseti(L, -2, 30);
    lua_pop(L, 1);
    // The missing type is reported on stdout, so the output is captured to check the message.
    testing::internal::CaptureStdout();
    EXPECT_EQ(toluafix_releaseCCObject(L, 30, &obj), -1);
    std::string out = testing::internal::GetCapturedStdout();
    // rfind with position 0 tests for a prefix, as the pointer text at the end differs from run to
    // run.
    EXPECT_EQ(out.rfind("[LUA ERROR] remove CCObject with NULL type, refid: 30, ptr: ", 0), 0u) << out;
    // The pointer record goes even though the call reports a failure.
    EXPECT_EQ(lookup(TOLUA_REFID_PTR_MAPPING, 30), "nil");

    // Recorded but never boxed: no script value.
    lua_getfield(L, LUA_REGISTRYINDEX, TOLUA_REFID_PTR_MAPPING);
    lua_pushlightuserdata(L, &obj);
    lua_rawseti(L, -2, 31);
    lua_pop(L, 1);
    lua_getfield(L, LUA_REGISTRYINDEX, TOLUA_REFID_TYPE_MAPPING);
    lua_pushstring(L, "TBase");
    lua_rawseti(L, -2, 31);
    lua_pop(L, 1);
    EXPECT_EQ(toluafix_releaseCCObject(L, 31, &obj), -3);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ToluaFixTest, FunctionReferences) {
    ASSERT_EQ(runLua(L, "f = function() return 1 end; t = {}"), "");
    lua_getglobal(L, "f");
    int a = toluafix_refFunction(L, -1, 0);
    // Index 1 and index -1 name the same function here. Each call still gets its own id, so
    // releasing one leaves the other usable.
    int b = toluafix_refFunction(L, 1, 0);
    EXPECT_GT(a, 0);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(lua_gettop(L), 1); // the function stays where it was
    lua_pop(L, 1);

    lua_getglobal(L, "t");
    // Anything but a function gives 0, which is never a valid id.
    EXPECT_EQ(toluafix_refFunction(L, -1, 0), 0);
    lua_pop(L, 1);
    EXPECT_EQ(lookup(TOLUA_REFID_FUNCTION_MAPPING, b + 1), "nil");

    toluafix_releaseFunctionRefid(L, a);
    // No id, a released id and one not yet given out all push nil, so the caller has one value to
    // pop in each case.
    for (int id : {0, a, b + 1}) {
        toluafix_pushFunctionByRefid(L, id);
        EXPECT_TRUE(lua_isnil(L, -1)) << id;
        lua_pop(L, 1);
    }
    toluafix_pushFunctionByRefid(L, b);
    EXPECT_TRUE(lua_isfunction(L, -1));
    lua_pop(L, 1);

    // Ids keep growing after a release.
    lua_getglobal(L, "f");
    // The released id is not handed out again, and the refused table used none up, so the next id
    // is exactly b + 1.
    EXPECT_EQ(toluafix_refFunction(L, -1, 0), b + 1);
    lua_pop(L, 1);
}

TEST_F(ToluaFixTest, CheckFunction) {
    lua_pushnumber(L, 1);
    ASSERT_EQ(runLua(L, "g = print"), "");
    lua_getglobal(L, "g");
    tolua_Error err{};
    // Index 1 holds the number and index 2 the function.
    EXPECT_TRUE(toluafix_checkFunction(L, 2, "LUA_FUNCTION", 0, &err));
    struct Case {
        int index;
    } bad[] = {{1}, {3}, {0}, {-1}};
    for (const Case& c : bad) {
        // Cleared each round, so the fields checked below come from this call.
        err = tolua_Error{};
        EXPECT_FALSE(toluafix_checkFunction(L, c.index, "LUA_FUNCTION", 0, &err)) << c.index;
        EXPECT_EQ(err.index, c.index);
        EXPECT_EQ(err.array, 0);
        EXPECT_STREQ(err.type, "[not function]");
    }
}

} // namespace
