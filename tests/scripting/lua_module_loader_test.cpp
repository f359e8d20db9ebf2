/*
 * Tests how require finds and loads Lua modules stored in scrambled form: the dotted name becomes
 * a path, the file is looked up in the folder first and then in second, and its bytes are
 * descrambled and compiled. The plain tests call the descrambling and path functions directly,
 * while the fixture's tests go through package.loaders and require. Module files are written with
 * writeScrambled or the scramble tool; runScriptFile, in contrast, expects plain text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "CCLuaModuleLoader.h"
#include "support/lua_host_fixture.h"

using scripting_test::LuaHostTest;
namespace fs = std::filesystem;

namespace {

TEST(ScriptDescramble, KeySequenceAndEmptyInput) {
    // Junk values, so that the checks show the failing call resetting both outputs.
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    unsigned long len = 99;
    EXPECT_FALSE(decodeScriptBuffer(nullptr, 4, &out, &len));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(len, 0u);
    const unsigned char one[1] = {0x41};
    EXPECT_FALSE(decodeScriptBuffer(one, 0, &out, &len));

    // On success the caller owns the output and frees it with delete[].
    ASSERT_TRUE(decodeScriptBuffer(one, 1, &out, &len));
    ASSERT_EQ(len, 1u);
    EXPECT_EQ(out[0], 0x41 ^ engine::kScriptKeyStart);
    delete[] out;

    // Longer than the key's period: k(i) = start + i * step (mod 256).
    std::vector<unsigned char> zeros(600, 0);
    // XOR with zero gives the key itself, so the output can be compared with the formula directly;
    // 600 bytes go well past 256 positions.
    ASSERT_TRUE(decodeScriptBuffer(zeros.data(), zeros.size(), &out, &len));
    ASSERT_EQ(len, 600u);
    for (unsigned long i = 0; i < len; ++i) {
        ASSERT_EQ(out[i], static_cast<unsigned char>(engine::kScriptKeyStart + i * engine::kScriptKeyStep))
            << i;
    }
    delete[] out;
}

TEST(ScriptDescramble, ModulePathFromName) {
    // The last .lua and all that follows it are cut off, the remaining dots become slashes and
    // .lua is added: a.luax.b is cut to a and gives a.lua, while x.lua.y.lua is cut to x.lua.y and
    // gives x/lua/y.lua.
    struct Case {
        const char* name;
        const char* path;
    } cases[] = {
        {"ui.main", "ui/main.lua"},
        {"PlatformNet.lua", "PlatformNet.lua"},
        {"PlatformNet", "PlatformNet.lua"},
        {"a.luax.b", "a.lua"},
        {"x.lua.y.lua", "x/lua/y.lua"},
        {"", ".lua"},
        {"SaveData.UserInfo", "SaveData/UserInfo.lua"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(luaModulePathForName(c.name), c.path) << c.name;
}

// Names are pasted into a Lua string in single quotes, so they must not contain one.
class LuaModuleLoaderTest : public LuaHostTest {
protected:
    // Requires a module and returns "" and the module's result in the global "got", or the error.
    std::string require(const std::string& name) { return run("got = require('" + name + "')"); }
};

TEST_F(LuaModuleLoaderTest, LoaderSitsSecondAmongTheLoaders) {
    // Lua 5.1 brings four loaders; this one sits at position 2 and is asked before the path
    // searcher. If it finds nothing it returns a string, which require adds to its error text.
    EXPECT_EQ(run(R"(
        local l = package.loaders
        assert(#l == 5, #l)
        assert(type(l[1]('nothing.here')) == 'string')          -- the preload searcher
        assert(l[2]('nothing.here') == 'nothing.here')          -- this loader: the name back
        assert(l[3]('nothing.here'):find('no file', 1, true))   -- the path searcher
    )"),
              "");
    testing::internal::CaptureStdout();
    std::string err = run("package.loaders[2]({})");
    testing::internal::GetCapturedStdout();
    EXPECT_NE(err.find("bad argument #1"), std::string::npos) << err;
}

TEST_F(LuaModuleLoaderTest, ScrambledTreeFromTheToolLoadsThroughRequire) {
    writeFile("src/ui/main.lua", "return 'main from first'");
    writeFile("src/PlatformNet.lua", "calls = (calls or 0) + 1; return 'net'");
    writeFile("src/a.lua", "return 'a'");
    writeFile("src/padded.lua", std::string("return 'padded'") + std::string(7, '\0'));
    writeFile("src/allnul.lua", std::string(5, '\0'));
    writeFile("src/empty.lua", "");
    writeFile("src/SaveData/UserInfo.lua", "return 'user info'");
    writeFile("src/notes.txt", "not a script");
    // The tool scrambles the scripts of src into first and leaves out other files, here notes.txt.
    std::string cmd = std::string(WM_SCRAMBLE_TOOL) + " '" + root + "/src' '" + root + "/first' > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_FALSE(fs::exists(root + "/first/notes.txt"));
    // This path also exists in first, which is searched earlier and must win; only.second is found
    // in second alone.
    writeScrambled("second/ui/main.lua", "return 'main from second'");
    writeScrambled("second/only/second.lua", "return 'second only'");

    struct Case {
        const char* name;
        const char* result;
    } cases[] = {
        {"ui.main", "main from first"},
        {"only.second", "second only"},
        {"PlatformNet.lua", "net"},
        {"PlatformNet", "net"},
        {"a.luax.b", "a"},
        {"padded", "padded"},
        {"SaveData.UserInfo", "user info"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(require(c.name), "") << c.name;
        EXPECT_EQ(globalString("got"), c.result) << c.name;
    }
    // The results of require are cached by name and not by file, so PlatformNet.lua and
    // PlatformNet each run the same file once.
    EXPECT_EQ(globalNumber("calls"), 2); // two names, one file
    // Chunks that compile to nothing return nothing; require then gives true.
    for (const char* name : {"allnul", "empty"}) {
        ASSERT_EQ(require(name), "") << name;
        EXPECT_EQ(run("assert(got == true)"), "") << name;
    }
}

TEST_F(LuaModuleLoaderTest, MissingModuleIsLoggedAndReportedByRequire) {
    testing::internal::CaptureStdout();
    std::string err = require("no.such");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Engine: can not get file data of no/such.lua\n"), std::string::npos) << out;
    EXPECT_NE(err.find("module 'no.such' not found"), std::string::npos) << err;

    // A folder of the module's name is not a module file.
    fs::create_directories(root + "/first/dir.lua");
    testing::internal::CaptureStdout();
    err = require("dir");
    testing::internal::GetCapturedStdout();
    EXPECT_NE(err.find("module 'dir' not found"), std::string::npos) << err;
}

// Damaged, foreign and oversized module files: an error or a load, never a crash.
TEST_F(LuaModuleLoaderTest, MalformedModuleFiles) {
    std::string bytecode;
    {
        ASSERT_EQ(run("bc = string.dump(function() return 1 end)"), "");
        bytecode = globalString("bc");
    }
    std::string garbage;
    // 131 is odd, so the bytes pass through all 256 values before repeating: 7, 138, 13 and so on,
    // the same on each run.
    for (int i = 0; i < 4096; ++i)
        garbage.push_back(static_cast<char>((i * 131 + 7) & 0xff));
    std::string wrongKey = "return 'plain text, never scrambled'";
    // The module returns the length of a 2 MiB string literal, so a shortened load could not give
    // the right number.
    const std::string big = "return #[[" + std::string(2 * 1024 * 1024, 'x') + "]]";

    writeScrambled("first/truncated.lua", "local t = { a = 1, b = ");
    writeScrambled("first/garbage.lua", garbage);
    writeScrambled("first/bytecode.lua", bytecode);
    // Written without scrambling, so the loader's descrambling turns readable source into bytes
    // that do not compile.
    writeFile("first/wrongkey.lua", wrongKey);
    writeScrambled("first/big.lua", big);
    writeScrambled("first/raises.lua", "error('module body failed')");

    // The first four rows fail while loading, and the error must name module and file; raises
    // compiles and fails only when its body runs.
    struct Case {
        const char* name;
        const char* expect; // a piece of the error, or null for a successful load
    } cases[] = {
        {"truncated", "error loading module truncated from file truncated.lua :\n\t"},
        {"garbage", "error loading module garbage from file garbage.lua :\n\t"},
        {"bytecode", "error loading module bytecode from file bytecode.lua :\n\t"},
        {"wrongkey", "error loading module wrongkey from file wrongkey.lua :\n\t"},
        {"raises", "module body failed"},
        {"big", nullptr},
    };
    for (const Case& c : cases) {
        std::string err = require(c.name);
        if (c.expect) {
            EXPECT_NE(err.find(c.expect), std::string::npos) << c.name << ": " << err;
        } else {
            EXPECT_EQ(err, "") << c.name;
        }
    }
    // A failing require does not reach the assignment, so got holds 2097152 from big, the one row
    // that loads.
    EXPECT_EQ(globalNumber("got"), 2 * 1024 * 1024);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaModuleLoaderTest, ScriptFilesBypassTheDescrambler) {
    writeFile("first/plain.lua", "ranPlain = true");
    writeScrambled("first/scrambled.lua", "ranScrambled = true");
    // The file is run as plain text: 0 is success, and 1 covers both a scrambled and a missing
    // file.
    EXPECT_EQ(luaEngine->runScriptFile("plain.lua"), 0);
    EXPECT_EQ(luaEngine->runScriptFile("scrambled.lua"), 1);
    EXPECT_EQ(luaEngine->runScriptFile("missing.lua"), 1);
    EXPECT_EQ(run("assert(ranPlain == true and ranScrambled == nil)"), "");
}

} // namespace
