/*
 * Builds a Lua state for each test over a fresh temporary folder, then puts the search paths back
 * and deletes the folder. SetUp fills the shared members from the folder up to the raw state, and
 * the helpers work on that state, so they are usable only after it has run. A typical test writes
 * scripts to disk, runs code, then reads globals back to check the result.
 */
#ifndef TESTS_SUPPORT_LUA_HOST_FIXTURE_H
#define TESTS_SUPPORT_LUA_HOST_FIXTURE_H

// A test host: the Lua engine installed in the registry over temporary search paths, with the
// engine classes CCObject, CCNode and CCMenuItem registered the way the bindings register them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CCLuaEngine.h"
#include "CCScriptScramble.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCAutoreleasePool.h"
#include "platform/CCFileUtils.h"
#include "tolua/tolua_fix.h"

namespace scripting_test {

namespace fs = std::filesystem;

inline int ccobject_getObjectId(lua_State* L) {
    // The null default makes a missing argument come back as null, which the check below turns
    // into a Lua error.
    auto* self = static_cast<engine::CCObject*>(tolua_tousertype(L, 1, nullptr));
    if (!self)
        return luaL_error(L, "invalid 'self' in function 'getObjectId'");
    lua_pushinteger(L, static_cast<lua_Integer>(self->m_uID));
    return 1;
}

inline void registerEngineTypes(lua_State* L) {
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    // The type names are registered before the classes that refer to them.
    tolua_usertype(L, "CCObject");
    tolua_usertype(L, "CCNode");
    tolua_usertype(L, "CCMenuItem");
    tolua_cclass(L, "CCObject", "CCObject", "", nullptr);
    tolua_beginmodule(L, "CCObject");
    tolua_function(L, "getObjectId", ccobject_getObjectId);
    tolua_endmodule(L);
    // Naming CCObject as the base lets scripts call getObjectId on a CCNode, and through it on a
    // CCMenuItem.
    tolua_cclass(L, "CCNode", "CCNode", "CCObject", nullptr);
    tolua_cclass(L, "CCMenuItem", "CCMenuItem", "CCNode", nullptr);
    tolua_endmodule(L);
}

class LuaHostTest : public testing::Test {
protected:
    void SetUp() override {
        engine::CCPoolManager::purgePoolManager();
        // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
        // literal.
        char pattern[] = "/tmp/wm_lua_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        savedSearchPaths = engine::CCFileUtils::sharedFileUtils()->getSearchPaths();
        // The root itself is not on the list: "first/a.lua" can be found as "a.lua", but a file
        // written directly under the root cannot.
        engine::CCFileUtils::sharedFileUtils()->setSearchPaths({root + "/first/", root + "/second/"});

        luaEngine = engine::CCLuaEngine::defaultEngine();
        ASSERT_NE(luaEngine, nullptr);
        engine::CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(luaEngine);
        stack = luaEngine->getLuaStack();
        L = stack->getLuaState();
        registerEngineTypes(L);
    }

    void TearDown() override {
        // The engine leaves the registry before the pool is purged, so objects released by the
        // purge find no script engine there.
        engine::CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(nullptr);
        engine::CCPoolManager::purgePoolManager();
        engine::CCFileUtils::sharedFileUtils()->setSearchPaths(savedSearchPaths);
        engine::CCFileUtils::sharedFileUtils()->purgeCachedEntries();
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Writes a file under the temporary root (folders created).
    void writeFile(const std::string& rel, const std::string& bytes) {
        fs::path p = fs::path(root) / rel;
        fs::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // Writes a script scrambled with the project's key.
    void writeScrambled(const std::string& rel, std::string text) {
        // Source and destination are the same buffer; text is a by-value copy, so the caller's
        // string stays unchanged.
        engine::ccScrambleScriptBytes(reinterpret_cast<const unsigned char*>(text.data()),
                                      reinterpret_cast<unsigned char*>(&text[0]), text.size());
        writeFile(rel, text);
    }

    // Runs script text on the state; "" or the error message.
    std::string run(const std::string& code) {
        int top = lua_gettop(L);
        std::string err;
        // A load failure skips the call; either failure leaves its error value on top of the
        // stack.
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            const char* msg = lua_tostring(L, -1);
            err = msg ? msg : "(non-string error)";
        }
        // Restores the height from before the load, dropping any error value.
        lua_settop(L, top);
        return err;
    }

    // A handler id for the function that the expression gives.
    int ref(const std::string& expr) {
        std::string code = "return " + expr;
        EXPECT_EQ(luaL_loadstring(L, code.c_str()), 0);
        EXPECT_EQ(lua_pcall(L, 0, 1, 0), 0);
        int id = toluafix_refFunction(L, -1, 0);
        lua_pop(L, 1);
        return id;
    }

    double globalNumber(const char* name) {
        lua_getglobal(L, name);
        // A missing or non-numeric global reads as 0, the same as a real zero.
        double v = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return v;
    }

    std::string globalString(const char* name) {
        lua_getglobal(L, name);
        size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        // Copied before the pop, while the stack still holds the value; the explicit length keeps
        // embedded zero bytes. Numbers convert to text, but tables and booleans also give "<nil>".
        std::string v = s ? std::string(s, len) : "<nil>";
        lua_pop(L, 1);
        return v;
    }

    std::string root;
    std::vector<std::string> savedSearchPaths;
    engine::CCLuaEngine* luaEngine = nullptr;
    engine::CCLuaStack* stack = nullptr;
    lua_State* L = nullptr;
};

} // namespace scripting_test

#endif
