/*
 * Builds a game environment for one test and takes it down again. SetUp makes a new root folder,
 * points the file utilities at its two subfolders and clears settings and queued events. A script
 * test then calls installScriptHost, which fills L; run, globalString and globalNumber use L
 * unchecked, so they must come after it. TearDown shuts down the director first, then the services
 * and script engine, and deletes the folder last. The SDL view lies outside this cycle:
 * gameTestView opens it once and later tests reuse it.
 */
#include "support/game_app_test_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "CCDirector.h"
#include "CCLuaEngine.h"
#include "CCScriptScramble.h"
#include "audio/SimpleAudioEngine.h"
#include "bindings/GameScriptModule.h"
#include "cocoa/CCAutoreleasePool.h"
#include "glue/AnalyticsScriptFunctions.h"
#include "glue/PlatformManager.h"
#include "glue/ShareSdkToLua.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "platform/linux/CCSDLView.h"
#include "services/CPlatformServices.h"
#include "services/CPlatformSettings.h"
#include "services/CServiceEventQueue.h"
#include "support/user_default/CCUserDefault.h"

namespace gametest {

namespace fs = std::filesystem;
using namespace engine;

namespace {

CCSDLView* s_view = nullptr;

void writeFileAt(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

CCSDLView* gameTestView() {
    if (!s_view) {
        // Set before the view is created, because SDL picks its video driver when video starts.
        // The 1 overrides a value from the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        CCSDLViewConfig config;
        config.width = 320;
        config.height = 480;
        config.headless = true;
        config.title = "game tests";
        std::string error;
        s_view = CCSDLView::create(config, &error);
        if (!s_view) {
            std::fprintf(stderr, "cannot open the headless GL view: %s\n", error.c_str());
            // Ends the whole program, so callers never have to check for a null view.
            std::abort();
        }
    }
    // Repeated on each call, not just the first, because an earlier test may have hidden the
    // window or changed the frame size.
    s_view->makeCurrent();
    s_view->setVisible(true);
    CCEGLView::sharedOpenGLView()->updateFrameSizeFromView();
    // Window events of earlier tests (a hide at the director's end) are not this test's.
    SDL_PumpEvents();
    // Works together with the pump before it: events still waiting in the system are first moved
    // into SDL's queue, so the flush discards them too.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    return s_view;
}

void GameAppTest::SetUp() {
    CCPoolManager::purgePoolManager();
    char pattern[] = "/tmp/wm_app_XXXXXX";
    // A failed ASSERT leaves SetUp at once; GoogleTest then skips the test body but still runs
    // TearDown.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    resources = root + "/resources/";
    writable = root + "/writable/";
    fs::create_directories(resources);
    fs::create_directories(writable);
    CCFileUtilsLinux::setResourceDirectory(resources);
    CCFileUtilsLinux::setWritableDirectory(writable);
    // A fresh file utility: search paths of earlier tests are not this test's.
    CCFileUtils::purgeFileUtils();
    for (const char* name :
         {CPlatformSettings::kAnalyticsAppKey, CPlatformSettings::kSharingAppKey, CPlatformSettings::kQQAppId,
          CPlatformSettings::kQQAppKey, CPlatformSettings::kWeChatAppId, CPlatformSettings::kChannelId,
          CPlatformSettings::kAccountAppId, CPlatformSettings::kAccountAppKey,
          CPlatformSettings::kAccountLoginView, CPlatformSettings::kSharingResult}) {
        // Keeps values exported in the calling shell out of the tests. They stay unset for the
        // rest of the process.
        unsetenv(CPlatformSettings::environmentName(name).c_str());
    }
    CPlatformSettings::shared().resetToDefaults();
    CServiceEventQueue::shared().clear();
}

void GameAppTest::TearDown() {
    if (CCDirector::hasSharedDirector()) {
        CCDirector* director = CCDirector::sharedDirector();
        // Taken out before the last mainLoop below, so that this final frame does not run the
        // event queue.
        director->removeLogicLoop(&CServiceEventQueue::shared());
        director->end();
        director->mainLoop();
    }
    CCDirectorCaller::destroy();
    SimpleAudioEngine::end();
    ShareSdkToLua::destroy();
    PlatformManager::destroy();
    analyticsAccountHolder().account.reset();
    CServiceEventQueue::shared().clear();
    CPlatformServices::shared().reset();
    CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(nullptr);
    // L is borrowed from the engine's stack, so it is cleared along with the engine and not closed
    // here.
    L = nullptr;
    CCUserDefault::purgeSharedUserDefault();
    // Comes after the singletons are gone, so that objects they autoreleased on the way out are
    // released as well.
    CCPoolManager::purgePoolManager();
    CCFileUtilsLinux::setResourceDirectory("");
    CCFileUtilsLinux::setWritableDirectory("");
    CCFileUtils::purgeFileUtils();
    CPlatformSettings::shared().resetToDefaults();
    std::error_code ec;
    // The error_code form does not throw, so a failed clean-up does not fail the test.
    fs::remove_all(root, ec);
}

void GameAppTest::writeResource(const std::string& rel, const std::string& bytes) {
    writeFileAt(fs::path(resources) / rel, bytes);
}

void GameAppTest::writeScrambledResource(const std::string& rel, std::string text) {
    // Scrambles in place, with the same buffer as source and target. The text was taken by value,
    // so the caller's string is unchanged.
    ccScrambleScriptBytes(reinterpret_cast<const unsigned char*>(text.data()),
                          reinterpret_cast<unsigned char*>(&text[0]), text.size());
    writeResource(rel, text);
}

void GameAppTest::writeWritable(const std::string& rel, const std::string& bytes) {
    // rel must be relative: joining an absolute path with "/" would replace the folder.
    writeFileAt(fs::path(writable) / rel, bytes);
}

std::string GameAppTest::readWritable(const std::string& rel) const {
    std::ifstream in(fs::path(writable) / rel, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> GameAppTest::writableLines(const std::string& rel) const {
    std::vector<std::string> lines;
    std::istringstream in(readWritable(rel));
    // A final newline adds no empty line: "a\n\nb\n" gives "a", "" and "b".
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool GameAppTest::writableExists(const std::string& rel) const {
    std::error_code ec;
    return fs::exists(fs::path(writable) / rel, ec);
}

mode_t GameAppTest::writableMode(const std::string& rel) const {
    struct stat st;
    if (::stat((writable + rel).c_str(), &st) != 0)
        return 0;
    // Drops the file type bits, so a regular file's 0100600 becomes 0600. The 0 returned above for
    // a failed stat looks the same as a file without permissions.
    return st.st_mode & 07777;
}

lua_State* GameAppTest::installScriptHost() {
    addGameScriptModule();
    CCLuaEngine* luaEngine = CCLuaEngine::defaultEngine();
    // EXPECT, because ASSERT cannot be used in a function that returns a value; hence the separate
    // null check.
    EXPECT_NE(luaEngine, nullptr);
    if (!luaEngine)
        return nullptr;
    CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(luaEngine);
    L = luaEngine->getLuaStack()->getLuaState();
    return L;
}

std::string GameAppTest::run(const std::string& code) {
    const int top = lua_gettop(L);
    std::string err;
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        // Null when the script raised something other than a string or number, such as a table.
        const char* msg = lua_tostring(L, -1);
        err = msg ? msg : "(non-string error)";
        // The position of the calling chunk ("[string \"...\"]:1: ") is not part of the message.
        if (err.rfind("[string \"", 0) == 0) {
            const size_t end = err.find("\"]:");
            // end + 3 skips the marker's own colon. For [string "f()"]:1: boom, end is 12, the
            // search starts at 15 and finds the colon at 16, and the text from 18 on is "boom".
            const size_t colon = end == std::string::npos ? end : err.find(": ", end + 3);
            if (colon != std::string::npos)
                err = err.substr(colon + 2);
        }
    }
    // Drops the error value, so repeated calls do not grow the Lua stack.
    lua_settop(L, top);
    return err;
}

std::string GameAppTest::globalString(const char* name) {
    lua_getglobal(L, name);
    size_t len = 0;
    // A number is converted to text on the stack copy, leaving the global as it is. Booleans and
    // tables read as "<nil>" too; the length keeps embedded zero bytes.
    const char* s = lua_tolstring(L, -1, &len);
    std::string v = s ? std::string(s, len) : "<nil>";
    lua_pop(L, 1);
    return v;
}

double GameAppTest::globalNumber(const char* name) {
    lua_getglobal(L, name);
    // Gives 0 for a missing or non-numeric global, and 12 for the string "12".
    const double v = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return v;
}

void GameAppTest::deliverServiceEvents() {
    // Events may queue more events (a log-off brings the log-in view back).
    for (int i = 0; i < 8 && !CServiceEventQueue::shared().empty(); ++i)
        CServiceEventQueue::shared().drain();
}

} // namespace gametest
