// Runs every tests/lua/*.lua script (files starting with "_" are support files) through the script
// host's stack, with the Lua engine installed and a headless director, as one test each.
//
// Scripts get the support file _support.lua (case, check, check_eq, check_error, argerr ...) and a
// table `test` of native helpers:
//   test.tick(dt)            one scheduler tick of dt seconds
//   test.frame(dt)           one main-loop pass with the clock moved by dt seconds (scene switches,
//                            scheduler, autorelease pool drain)
//   test.runningScene()      a scene made running (as a CCNode value)
//   test.newScene()          a new autoreleased scene, not running (as a CCScene value)
//   test.drainPool()         releases what the current autorelease pool holds
//   test.collect()           a full garbage collection
//   test.retype(value, type) the same object pushed plainly under another type name (a mislabelled
//                            value, as a registered base that the object does not really have makes)
//   test.constPoint(x, y), test.constSize(w, h)
//                            records under "const CCPoint" / "const CCSize" (as engine results that
//                            are references push them), alive until the script ends
// A failed check or an uncaught error fails the test with the script's message. Each script gets a
// writable folder of its own, removed afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "CCDirector.h"
#include "CCLuaEngine.h"
#include "CCScheduler.h"
#include "bindings/tolua_conversions.h"
#include "cocoa/CCAutoreleasePool.h"
#include "layers_scenes/CCScene.h"
#include "platform/CCClock.h"
#include "platform/linux/CCFileUtilsLinux.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

std::vector<std::string> scriptNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(WM_LUA_TEST_DIR)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && entry.path().extension() == ".lua" && name[0] != '_')
            names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

cc_timeval s_now{1000, 0};

// Records handed out as const references; they outlive the script state of a test.
std::deque<CCPoint> s_constPoints;
std::deque<CCSize> s_constSizes;

int helperTick(lua_State* L) {
    const float dt = static_cast<float>(luaL_checknumber(L, 1));
    CCDirector::sharedDirector()->getScheduler()->update(dt);
    return 0;
}

int helperFrame(lua_State* L) {
    const double dt = luaL_optnumber(L, 1, 1.0 / 60);
    const long usec = static_cast<long>(dt * 1000000.0 + 0.5);
    s_now.tv_sec += (s_now.tv_usec + usec) / 1000000;
    s_now.tv_usec = (s_now.tv_usec + usec) % 1000000;
    CCDirector::sharedDirector()->mainLoop();
    return 0;
}

int helperRunningScene(lua_State* L) {
    CCDirector* director = CCDirector::sharedDirector();
    CCScene* scene = CCScene::create();
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    director->mainLoop(); // the switch happens in the next drawn frame
    toluafix_push(L, static_cast<CCNode*>(scene), "CCNode");
    return 1;
}

int helperNewScene(lua_State* L) {
    toluafix_push(L, CCScene::create(), "CCScene");
    return 1;
}

int helperDrainPool(lua_State*) {
    CCPoolManager::sharedPoolManager()->pop();
    return 0;
}

int helperRetype(lua_State* L) {
    void* object = tolua_tousertype(L, 1, nullptr);
    const char* type = luaL_checkstring(L, 2);
    if (!object || !tolua_hastype(L, type))
        return luaL_error(L, "retype needs an object and a registered type");
    tolua_pushusertype(L, object, type);
    return 1;
}

int helperConstPoint(lua_State* L) {
    s_constPoints.emplace_back(static_cast<float>(luaL_checknumber(L, 1)),
                               static_cast<float>(luaL_checknumber(L, 2)));
    tolua_pushusertype(L, &s_constPoints.back(), "const CCPoint");
    return 1;
}

int helperConstSize(lua_State* L) {
    s_constSizes.emplace_back(static_cast<float>(luaL_checknumber(L, 1)),
                              static_cast<float>(luaL_checknumber(L, 2)));
    tolua_pushusertype(L, &s_constSizes.back(), "const CCSize");
    return 1;
}

int helperCollect(lua_State* L) {
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}

class LuaScript : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/wm_lua_writable_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        writable = pattern;
        CCFileUtilsLinux::setWritableDirectory(writable);
        s_now = cc_timeval{1000, 0};
        CCClock::setTimeSource([] { return s_now; });
        CCPoolManager::purgePoolManager();
        // Nodes take the script type of the engine installed when they are made.
        CCLuaEngine* luaEngine = CCLuaEngine::defaultEngine();
        ASSERT_NE(luaEngine, nullptr);
        CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(luaEngine);
        L = luaEngine->getLuaStack()->getLuaState();
        CCDirector::sharedDirector();

        static const luaL_Reg helpers[] = {
            {"tick", helperTick},
            {"frame", helperFrame},
            {"runningScene", helperRunningScene},
            {"newScene", helperNewScene},
            {"drainPool", helperDrainPool},
            {"collect", helperCollect},
            {"retype", helperRetype},
            {"constPoint", helperConstPoint},
            {"constSize", helperConstSize},
            {nullptr, nullptr},
        };
        lua_newtable(L);
        luaL_register(L, nullptr, helpers);
        lua_setglobal(L, "test");
    }

    void TearDown() override {
        if (CCDirector::hasSharedDirector()) {
            CCDirector* director = CCDirector::sharedDirector();
            director->endToLua();
            director->mainLoop();
        }
        CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(nullptr);
        CCPoolManager::purgePoolManager();
        CCClock::setTimeSource(nullptr);
        s_constPoints.clear();
        s_constSizes.clear();
        std::error_code ec;
        fs::remove_all(writable, ec);
        CCFileUtilsLinux::setWritableDirectory("");
    }

    // Runs a file in protected mode with a traceback; "" or the error.
    std::string runFile(const std::string& path) {
        lua_getglobal(L, "debug");
        lua_getfield(L, -1, "traceback");
        lua_remove(L, -2);
        const int handler = lua_gettop(L);
        std::string error;
        if (luaL_loadfile(L, path.c_str()) != 0 || lua_pcall(L, 0, 0, handler) != 0) {
            const char* message = lua_tostring(L, -1);
            error = message ? message : "(error without a message)";
        }
        lua_settop(L, 0);
        return error;
    }

    // The failures the checks recorded, one per line.
    std::string recordedFailures() {
        std::string text;
        lua_getglobal(L, "__test_failures");
        if (lua_istable(L, -1)) {
            const int n = static_cast<int>(lua_objlen(L, -1));
            for (int i = 1; i <= n; ++i) {
                lua_rawgeti(L, -1, i);
                if (const char* s = lua_tostring(L, -1)) {
                    text += s;
                    text += '\n';
                }
                lua_pop(L, 1);
            }
        }
        lua_settop(L, 0);
        return text;
    }

    lua_State* L = nullptr;
    std::string writable;
};

TEST_P(LuaScript, Runs) {
    const std::string dir = WM_LUA_TEST_DIR;
    const std::string support = runFile(dir + "/_support.lua");
    ASSERT_EQ(support, "");
    const std::string error = runFile(dir + "/" + GetParam() + ".lua");
    EXPECT_EQ(error, "") << "uncaught error in " << GetParam() << ".lua";
    const std::string failures = recordedFailures();
    EXPECT_EQ(failures, "") << "failed checks in " << GetParam() << ".lua";
}

INSTANTIATE_TEST_SUITE_P(Scripts, LuaScript, testing::ValuesIn(scriptNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
