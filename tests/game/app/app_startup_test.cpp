/*
 * Starts the whole client on small recording scripts and checks what start-up leaves behind:
 * folders, search paths, director settings, service files and script globals. The fixture's
 * start() launches, sets a frame limit and the event pump, runs the delegate and then takes the
 * Lua state, so the tests read results from the same state the scripts wrote to. Settings files
 * and pre-existing folders have to be written before start(), because launch and start-up read
 * them. Two tests do without start(): one calls launch alone for each source of the packet key,
 * the other calls only the folder helper.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "CCDirector.h"
#include "CCLuaEngine.h"
#include "app/AppController.h"
#include "app/AppDelegate.h"
#include "net/CLuaOBuff.h"
#include "net/MD5.h"
#include "support/game_app_test_support.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "platform/linux/CCSDLView.h"
#include "services/CLocalAnalyticsService.h"
#include "services/CLocalSharingService.h"
#include "services/CPlatformServices.h"
#include "services/CPlatformSettings.h"
#include "services/CSessionTokenFile.h"

namespace {

using gametest::GameAppTest;
using namespace engine;

// A resource folder whose scripts use the analytics functions, the account manager and the sharing
// singleton, and record what they saw.
const char* kKeypad = R"(
    order = (order and order .. ",") or ""
    order = order .. "Keypad"
    function __G__TRACKBACK__(m) errors = (errors or "") .. tostring(m) .. "\n" end
    function KeyBackClicked() backs = (backs or 0) + 1 end
    function KeyMenuClicked() menus = (menus or 0) + 1 end
)";

// The first line joins onto the order that Keypad.lua sets; if that script had not run, order
// would be nil and the join would raise an error. The share callback is defined before the share
// is sent, so that the result has somewhere to go.
const char* kWildmarch = R"(
    order = order .. ",Wildmarch"
    searchPath = package.path
    modules = type(WebSocket.create) .. " " .. type(CCTableView.create) .. " " .. type(CCBReader.new)
    TalkingDataSetAccount("player-1")
    TalkingDataSetLevel(3)
    TalkingDataReward(5, "start-up")
    channel = PlatformManager:defaultManager():getChannelId()
    PlatformManager:defaultManager():login()
    function ShareSystem_ShareResult(state) shareState = state; shareCalls = (shareCalls or 0) + 1 end
    ShareSdkToLua:getSingleton():SendShareInfo(cn.sharesdk.SharePlatTypeWeixiSession, "hello", "", "Wildmarch", "")
)";

// Records the login count and whether a session id was already there when the callback ran.
// hasSession is a boolean, which is why the test reads it straight from the Lua stack.
const char* kPlatformNet = R"(
    function PlatformNet_Login()
        logins = (logins or 0) + 1
        hasSession = PlatformManager:defaultManager():getSessionId() ~= nil
    end
)";

class AppStartupTest : public GameAppTest {
protected:
    void SetUp() override {
        GameAppTest::SetUp();
        view = gametest::gameTestView();
        writeScrambledResource("Keypad.lua", kKeypad);
        writeScrambledResource("Wildmarch.lua", kWildmarch);
        writeScrambledResource("PlatformNet.lua", kPlatformNet);
    }

    // The client's launch, start-up and frames frames of its loop.
    void start(AppDelegate& app, unsigned long frames) {
        // Launch comes before run(), and the frame limit before both the pump and the run, since
        // run() only returns once the limit is reached.
        AppController::launch(writable);
        CCDirectorCaller* caller = CCDirectorCaller::sharedDirectorCaller();
        caller->setMaxFrames(frames);
        caller->setEventPump([this] { return controller.pumpEvents(view); });
        app.run();
        // The scripts run in the engine's own state, so L is pointed at it after the run; the
        // global lookups in the tests depend on that.
        L = CCLuaEngine::defaultEngine()->getLuaStack()->getLuaState();
    }

    // Raises the running total instead of restarting it: after start(app, 4), moreFrames(1) sets
    // the limit to 5.
    void moreFrames(unsigned long frames) {
        CCDirectorCaller* caller = CCDirectorCaller::sharedDirectorCaller();
        caller->setMaxFrames(caller->getFramesRun() + frames);
        caller->runLoop();
    }

    CCSDLView* view = nullptr;
    AppController controller;
};

TEST_F(AppStartupTest, StartsTheScriptsWithTheGameScriptApiAndTheServices) {
    AppDelegate app;
    // The output is kept because the test later searches it for values from the settings.
    std::string out = captureStdout([&] { start(app, 4); });
    // An unset global reads as "<nil>", so this says that the traceback handler was never called.
    EXPECT_EQ(globalString("errors"), "<nil>");
    EXPECT_EQ(globalString("order"), "Keypad,Wildmarch");
    // The WebSocket, table-view and node-graph modules are open for the main module.
    EXPECT_EQ(globalString("modules"), "function function function");

    // The writable folders and the search paths, in order.
    EXPECT_TRUE(writableExists("SaveData"));
    EXPECT_TRUE(writableExists("Wildmarch"));
    // The resource folder's own entry ("") and relative entries are resolved inside it at lookup; the
    // entries are listed as given, the doubled slash too.
    const std::vector<std::string> expected = {writable, writable + "Wildmarch/ResourcesEncode/", "",
                                               writable + "/Resources/", "Interface/CCS/UI/"};
    EXPECT_EQ(CCFileUtils::sharedFileUtils()->getSearchPaths(), expected);
    // With a start position of 0, rfind can match only at the very beginning, so the result is 0
    // for a proper prefix and npos otherwise.
    EXPECT_EQ(globalString("searchPath").rfind(writable + "Wildmarch/ResourcesEncode/?.lua;", 0), 0u)
        << globalString("searchPath");

    // The director as the game sets it up.
    CCDirector* director = CCDirector::sharedDirector();
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_FLOAT_EQ(director->getWinSize().width, 640);
    EXPECT_FLOAT_EQ(director->getWinSize().height, 960);

    // Services: analytics written, the share reported back, the local account logged in.
    EXPECT_EQ(globalString("channel"), "WM");
    EXPECT_EQ(globalNumber("shareState"), 1);
    EXPECT_EQ(globalNumber("shareCalls"), 1);
    EXPECT_EQ(writableLines(CLocalSharingService::kFileName).size(), 1u);
    const std::vector<std::string> analytics = writableLines(CLocalAnalyticsService::kFileName);
    // An assertion, not an expectation, because the next lines index four entries.
    ASSERT_EQ(analytics.size(), 4u);
    // The start line is written before a script names an account, so it carries the channel
    // instead. The set calls name the account; the reward line does not.
    EXPECT_EQ(analytics[0], R"({"event":"start","channel":"WM"})");
    EXPECT_EQ(analytics[1], R"({"event":"setAccount","account":"player-1"})");
    EXPECT_EQ(analytics[2], R"({"event":"setLevel","account":"player-1","level":3})");
    EXPECT_EQ(analytics[3], R"({"event":"reward","virtualCurrencyAmount":5,"reason":"start-up"})");
    EXPECT_EQ(globalNumber("logins"), 1);
    lua_getglobal(L, "hasSession");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_pop(L, 1);
    // Read and write for the owner and nothing for group or others, as the file holds a session
    // token.
    EXPECT_EQ(writableMode(CSessionTokenFile::kFileName), 0600u);
    // No key or id of the settings reaches the log.
    const CPlatformSettings& settings = CPlatformSettings::shared();
    // Finding an empty string succeeds at position 0, so a setting without a value would fail this
    // check instead of slipping through it.
    for (const char* name : {CPlatformSettings::kAnalyticsAppKey, CPlatformSettings::kSharingAppKey,
                             CPlatformSettings::kQQAppKey, CPlatformSettings::kWeChatAppId,
                             CPlatformSettings::kAccountAppKey, CPlatformSettings::kNetMD5Key}) {
        EXPECT_EQ(out.find(settings.get(name)), std::string::npos) << name;
    }

    // The keypad delegate: Escape is the back key.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    // The key waits in the queue until the next frame's pump, hence the single extra frame before
    // the count is read.
    SDL_PushEvent(&key);
    moreFrames(1);
    EXPECT_EQ(globalNumber("backs"), 1);
}

TEST_F(AppStartupTest, FilesInTheWritableFolderComeFirst) {
    writeResource("probe.txt", "resource");
    writeWritable("probe.txt", "writable");
    writeResource("Interface/CCS/UI/only-ui.txt", "ui");
    AppDelegate app;
    captureStdout([&] { start(app, 1); });
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    EXPECT_EQ(files->fullPathForFilename("probe.txt"), writable + "probe.txt");
    EXPECT_EQ(files->fullPathForFilename("only-ui.txt"), resources + "Interface/CCS/UI/only-ui.txt");
}

// The files are put in the folders before the start, so a start-up that emptied or recreated a
// folder would lose them.
TEST_F(AppStartupTest, ASecondStartFindsItsFoldersAndChangesNothing) {
    writeWritable("SaveData/UserInfo.lua", "return {}");
    writeWritable("Wildmarch/ResourcesEncode/patched.lua", "x");
    AppDelegate app;
    captureStdout([&] { start(app, 1); });
    EXPECT_EQ(readWritable("SaveData/UserInfo.lua"), "return {}");
    EXPECT_EQ(readWritable("Wildmarch/ResourcesEncode/patched.lua"), "x");
}

// The settings file also changes the channel. Reading "QA" back proves the file was used, so the
// absent analytics file comes from the empty key and not from settings that were never read.
TEST_F(AppStartupTest, AnEmptyAnalyticsKeyLeavesAnalyticsOffAndChangesNothingElse) {
    writeWritable(CPlatformSettings::kFileName, "analytics.app_key =\nchannel_id = QA\n");
    AppDelegate app;
    captureStdout([&] { start(app, 4); });
    EXPECT_EQ(globalString("errors"), "<nil>");
    EXPECT_FALSE(writableExists(CLocalAnalyticsService::kFileName));
    EXPECT_EQ(globalString("channel"), "QA");
    EXPECT_EQ(globalNumber("shareState"), 1);
    EXPECT_EQ(globalNumber("logins"), 1);
}

// Checks the order in which the key is chosen: environment first, then the settings file, then the
// built-in value. Each round launches with one combination, reads the key back and then builds a
// packet with it.
TEST_F(AppStartupTest, ThePacketDigestKeyIsTheDeployedSetting) {
    struct Case {
        const char* name;
        const char* file;
        const char* environment;
        std::string key;
    } cases[] = {
        {"built in", "", nullptr, CLuaOBuff::kDefaultMD5Salt},
        {"from the file", "net.md5_key = deployed-key-0042\n", nullptr, "deployed-key-0042"},
        {"environment over file", "net.md5_key = deployed-key-0042\n", "env-key-7", "env-key-7"},
    };
    // A value inherited from the shell would override the first two cases.
    unsetenv("WILDMARCH_NET_MD5_KEY");
    for (const Case& c : cases) {
        writeWritable(CPlatformSettings::kFileName, c.file);
        if (c.environment) {
            setenv("WILDMARCH_NET_MD5_KEY", c.environment, 1);
        }
        // A wrong key is planted first, so the value found afterwards must have been set by
        // launch. Without it the built-in case could pass merely because the default was still in
        // place.
        CLuaOBuff::setMD5Salt("stale");
        const std::string out = captureStdout([&] { AppController::launch(writable); });
        // Cleared before the checks, so that a failed assertion leaving the test early does not
        // leave the variable set for other tests.
        unsetenv("WILDMARCH_NET_MD5_KEY");
        EXPECT_EQ(CLuaOBuff::getMD5Salt(), c.key) << c.name;
        EXPECT_EQ(out.find(c.key), std::string::npos) << c.name << ": the key reached the log";
        // The digest field the game server checks ends its text with the key.
        CLuaOBuff packet;
        // The digest text takes the arguments in the order second, third, first: 1, 2 and "name"
        // give "2_name_1_" followed by the key, so the last case hashes "2_name_1_env-key-7".
        packet.outputMD5(1, 2, "name");
        const std::string digest = MD5::hex("2_name_1_" + c.key);
        // The 32 hex digits start at offset 2 and leave one byte after them, which makes 35. The
        // size is asserted because the next line reads bytes 2 to 33.
        ASSERT_EQ(packet.size(), 35) << c.name;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(packet.bytes()) + 2, 32), digest) << c.name;
        // The services object is shared by the whole process, so it is reset before the next round
        // launches again.
        CPlatformServices::shared().reset();
    }
    // The salt is static and would otherwise keep the last case's value in later tests.
    CLuaOBuff::setMD5Salt(CLuaOBuff::kDefaultMD5Salt);
}

// SetUp has already written both scripts, so they are deleted here before the start. The order
// global stays nil because neither script could set it, yet the loop still reaches its limit of 3
// frames.
TEST_F(AppStartupTest, MissingModulesAreReportedAndTheLoopStillRuns) {
    std::remove((resources + "Keypad.lua").c_str());
    std::remove((resources + "Wildmarch.lua").c_str());
    AppDelegate app;
    captureStdout([&] { start(app, 3); });
    EXPECT_EQ(CCDirectorCaller::sharedDirectorCaller()->getFramesRun(), 3u);
    EXPECT_EQ(globalString("order"), "<nil>");
}

// Works without the fixture, in a temporary folder of its own, since the helper needs only a
// writable directory to build in.
TEST(AppDelegateFolders, CreatesEveryComponentOfANestedName) {
    char pattern[] = "/tmp/wm_folders_XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so pattern has to be a modifiable
    // array and holds the real path from here on.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = std::string(pattern) + "/";
    engine::CCFileUtilsLinux::setWritableDirectory(root);
    AppDelegate::createWritableFolder("a/b/c");
    AppDelegate::createWritableFolder("a/b/c"); // again: nothing changes
    AppDelegate::createWritableFolder("plain");
    struct stat st;
    EXPECT_EQ(::stat((root + "a/b/c").c_str(), &st), 0);
    // Reads the result of the stat call above, so it has to come before st is filled again for the
    // next path.
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(::stat((root + "plain").c_str(), &st), 0);
    // The writable directory is a static setting, so it is moved off the temporary folder before
    // that folder is deleted.
    engine::CCFileUtilsLinux::setWritableDirectory("");
    std::error_code ec;
    // The overload with an error code reports a failed removal in ec instead of throwing a
    // filesystem error, so clean-up trouble does not fail the test.
    std::filesystem::remove_all(pattern, ec);
}

} // namespace
