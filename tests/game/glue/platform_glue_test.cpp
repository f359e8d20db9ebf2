/*
 * Runs Lua snippets against the PlatformManager and ShareSdkToLua bindings and reads the outcome
 * back from Lua globals, captured log text and files in the writable directory. Each fixture puts
 * a local service into CPlatformServices before it installs the script host. A test then calls
 * through a binding, makes the service finish its part, and calls deliverServiceEvents, which is
 * when service results reach the glue and the script functions. Checks on those results therefore
 * have to come after the delivery.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "support/game_app_test_support.h"
#include "glue/PlatformAdaptor.h"
#include "glue/PlatformManager.h"
#include "glue/ShareSdkToLua.h"
#include "services/CLocalAccountService.h"
#include "services/CLocalSharingService.h"
#include "services/CPlatformServices.h"
#include "services/CPlatformSettings.h"
#include "services/CSessionTokenFile.h"
#include "support/user_default/CCUserDefault.h"

namespace {

using gametest::GameAppTest;

// Builds the exact text a binding raises for a wrong argument. The index counts the object before
// the colon as argument 1, so `manager:login(1)` is reported as argument 2. "[no object]" appears
// as found when an argument is missing, and as expected when there is one too many.
std::string argerr(const char* fname, int index, const char* found, const char* expected) {
    return std::string("error in function '") + fname + "'.\n     argument #" + std::to_string(index) +
           " is '" + found + "'; '" + expected + "' expected.\n";
}

// A script module "PlatformNet.lua" that counts the account events.
const char* kPlatformNet = R"(
    loads = (loads or 0) + 1
    function PlatformNet_Login(...)
        logins = (logins or 0) + 1
        loginArgs = select('#', ...)
        local m = PlatformManager:defaultManager()
        sessionAtLogin = m:getSessionId()
    end
    function PlatformNet_Logout() logouts = (logouts or 0) + 1 end
)";

// Fixture with the test in the user's role: scripts ask for a log-in, and the test completes it,
// closes a page or logs off through `account`.
class AccountGlueTest : public GameAppTest {
protected:
    void SetUp() override {
        GameAppTest::SetUp();
        // In this mode a requested log-in stays pending with its view shown until the test calls
        // completeLogin or closePage.
        account = CLocalAccountService::create(CLocalAccountService::kManual);
        CPlatformServices::shared().setAccount(account);
        installScriptHost();
        writeScrambledResource("PlatformNet.lua", kPlatformNet);
        PlatformManager::defaultManager()->init();
    }

    // Shares ownership of the object given to CPlatformServices, so a test steers the very service
    // that the glue calls.
    std::shared_ptr<CLocalAccountService> account;
};

TEST_F(AccountGlueTest, ScriptsSeeOneManagerWithTheChannelAndNoSessionAtFirst) {
    CPlatformSettings::shared().set(CPlatformSettings::kChannelId, "QA");
    // tostring turns a missing session or uin into the text "nil", which globalString can tell
    // from an empty string.
    ASSERT_EQ(run(R"(
        local a = PlatformManager:defaultManager()
        local b = PlatformManager:defaultManager()
        same = rawequal(a, b) or a == b
        channel = a:getChannelId()
        session = tostring(a:getSessionId())
        uin = tostring(a:getUin())
    )"),
              "");
    lua_getglobal(L, "same");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_pop(L, 1);
    EXPECT_EQ(globalString("channel"), "QA");
    EXPECT_EQ(globalString("session"), "nil");
    EXPECT_EQ(globalString("uin"), "nil");

    // The uin is looked up in the user defaults at call time: a value stored after init shows up
    // in the next getUin without another init.
    engine::CCUserDefault::sharedUserDefault()->setStringForKey("UserUin", "10086");
    ASSERT_EQ(run("uin = PlatformManager:defaultManager():getUin()"), "");
    EXPECT_EQ(globalString("uin"), "10086");
}

TEST_F(AccountGlueTest, LoginStoresTheTokenAndRaisesTheScriptEventOncePerLogin) {
    ASSERT_EQ(run("PlatformManager:defaultManager():login()"), "");
    EXPECT_TRUE(account->isLoginViewShown());
    ASSERT_TRUE(account->completeLogin());
    // The log-in output is captured so that it can be searched for the token further down.
    const std::string out = captureStdout([&] { deliverServiceEvents(); });
    EXPECT_EQ(globalNumber("logins"), 1);
    // The script counts with select('#', ...), which includes trailing nils, so 0 means that
    // really nothing was passed.
    EXPECT_EQ(globalNumber("loginArgs"), 0);
    const std::string token = CSessionTokenFile(writable + CSessionTokenFile::kFileName).read();
    ASSERT_EQ(token.size(), 32u);
    // The script read the session inside its log-in function, so equality proves that the token
    // was stored before the event was raised.
    EXPECT_EQ(globalString("sessionAtLogin"), token);
    EXPECT_EQ(writableMode(CSessionTokenFile::kFileName), 0600u);
    EXPECT_EQ(out.find(token), std::string::npos) << "the token reached the log";
    EXPECT_TRUE(PlatformManager::adaptor()->isLogin());
    // Not in the user defaults either.
    engine::CCUserDefault::sharedUserDefault()->setStringForKey("probe", "1");
    // Writes the defaults out with at least the probe key in them, so the file searched below
    // exists and has content.
    engine::CCUserDefault::sharedUserDefault()->flush();
    const std::string store = engine::CCUserDefault::getStoreFilePath();
    // rfind with position 0 matches only at the very start, so this is a prefix test. The substr
    // below needs it to cut off the right part.
    ASSERT_EQ(store.rfind(writable, 0), 0u);
    const std::string defaults = readWritable(store.substr(writable.size()));
    // Guards the next check: a search in an empty string would find no token and pass without
    // proving anything.
    EXPECT_FALSE(defaults.empty());
    EXPECT_EQ(defaults.find(token), std::string::npos);

    // Logged in: login does nothing.
    ASSERT_EQ(run("PlatformManager:defaultManager():login()"), "");
    // Shows two things: completeLogin took the view down, and the second login() did not bring it
    // back.
    EXPECT_FALSE(account->isLoginViewShown());

    // Log off from the account centre, then a second log-in overwrites the token.
    ASSERT_EQ(run("PlatformManager:defaultManager():logout()"), "");
    ASSERT_TRUE(account->logOff());
    // Delivered before the next login(), because login() does nothing while the adaptor still
    // counts as logged in.
    captureStdout([&] { deliverServiceEvents(); });
    EXPECT_EQ(globalNumber("logouts"), 1);
    EXPECT_FALSE(PlatformManager::adaptor()->isLogin());
    ASSERT_EQ(run("PlatformManager:defaultManager():login()"), "");
    ASSERT_TRUE(account->completeLogin());
    captureStdout([&] { deliverServiceEvents(); });
    EXPECT_EQ(globalNumber("logins"), 2);
    EXPECT_EQ(globalNumber("loads"), 1); // the module is loaded once
    const std::string second = CSessionTokenFile(writable + CSessionTokenFile::kFileName).read();
    EXPECT_NE(second, token);
    EXPECT_EQ(globalString("sessionAtLogin"), second);
}

// A library's exit() while the account glue is up (no PlatformManager::destroy): the exit handlers end
// the adaptor, which unregisters from the account service, before the services.
TEST_F(AccountGlueTest, AnExitWithTheGlueUpEndsTheAdaptorBeforeTheServices) {
    // The statement runs in a child process, so neither the reset nor the exit touches this one.
    // std::exit runs the exit handlers but does not destroy the fixture, whose `account` would
    // otherwise keep the service alive past them. The empty pattern accepts any error output.
    EXPECT_EXIT(
        {
#if defined(__SANITIZE_ADDRESS__)
            __lsan_disable(); // what the fixture would end is not a leak of the exit
#endif
            account.reset(); // the services hold the account service's last reference
            std::exit(3);
        },
        testing::ExitedWithCode(3), "");
}

TEST_F(AccountGlueTest, AClosedPageBringsTheLoginViewBack) {
    struct Case {
        int kind;
        const char* log;
    } cases[] = {{1, "关闭接口为登录页面"}, {2, "关闭接口为注册页面"}};
    for (const Case& c : cases) {
        // In the second round the view is still up from the first. The count is therefore read
        // after this call, so that the expected +1 covers only the reopening caused by the closed
        // page.
        PlatformManager::defaultManager()->login();
        const int shown = account->loginViewShownCount();
        ASSERT_TRUE(account->closePage(c.kind));
        const std::string out = captureStdout([&] { deliverServiceEvents(); });
        EXPECT_NE(out.find(c.log), std::string::npos) << out;
        EXPECT_EQ(account->loginViewShownCount(), shown + 1);
        EXPECT_TRUE(account->isLoginViewShown());
    }
    account->showAccountCenter();
    // Kind 3 is neither the login page (1) nor the registration page (2). Only its log text is
    // checked, not whether a view appears.
    ASSERT_TRUE(account->closePage(3));
    const std::string out = captureStdout([&] { deliverServiceEvents(); });
    EXPECT_NE(out.find("关闭接口为其它页面"), std::string::npos) << out;
}

TEST_F(AccountGlueTest, TheUpdateCheckShowsTheLoginView) {
    PlatformAdaptor::InitEnvironment();
    EXPECT_EQ(account->config().appId, CPlatformSettings::shared().get(CPlatformSettings::kAccountAppId));
    EXPECT_TRUE(account->config().showLoginViewAfterLogout);
    EXPECT_TRUE(account->config().longLivedConnection);
    // InitEnvironment only sets the configuration and starts the check; the view must wait for the
    // delivery on the next line.
    EXPECT_FALSE(account->isLoginViewShown());
    captureStdout([&] { deliverServiceEvents(); });
    EXPECT_TRUE(account->isLoginViewShown());
}

TEST_F(AccountGlueTest, WrongCallsRaiseTheBindingErrors) {
    struct Case {
        const char* code;
        std::string error;
    } cases[] = {
        {"PlatformManager:defaultManager():login(1)", argerr("login", 2, "number", "[no object]")},
        {"PlatformManager:defaultManager():getSessionId('x')",
         argerr("getSessionId", 2, "string", "[no object]")},
        {"PlatformManager.login(nil)", "invalid 'self' in function 'login'"},
        {"PlatformManager.getChannelId(nil)", "invalid 'self' in function 'getChannelId'"},
        {"PlatformManager.login({})", argerr("login", 1, "table", "PlatformManager")},
        {"PlatformManager.defaultManager()", argerr("defaultManager", 1, "[no object]", "PlatformManager")},
        {"PlatformManager:defaultManager(2)", argerr("defaultManager", 2, "number", "[no object]")},
    };
    // run returns the error text, or "" on success. A nil self gives the "invalid 'self'" error,
    // while a value of the wrong type as self is reported as argument 1. Calling defaultManager
    // with a dot omits the class table, so argument 1 is missing.
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.code), c.error) << c.code;
    }
    // The rejected login calls must fail before they reach the account service.
    EXPECT_FALSE(account->isLoginViewShown());
}

TEST_F(AccountGlueTest, ScriptEventsRefuseModuleNamesThatWouldBeCode) {
    ASSERT_EQ(run("injected = 0"), "");
    captureStdout([] {
        // Pasted between quotes into Lua source, this name would close the string after x, run
        // `injected = 1` and comment out the rest. The two calls below cover an overlong name of
        // 300 characters and a null one.
        PlatformManager::callScriptEvent("x\") injected = 1 --", "PlatformNet_Login");
        PlatformManager::callScriptEvent(std::string(300, 'm').c_str(), "PlatformNet_Login");
        PlatformManager::callScriptEvent(nullptr, "PlatformNet_Login");
    });
    EXPECT_EQ(globalNumber("injected"), 0);
    // Refusing the module also skips the event function. `logins` was never assigned here, and
    // globalNumber reads it as 0.
    EXPECT_EQ(globalNumber("logins"), 0);
    // A module that is missing goes to the error handler; the event function is still looked up.
    ASSERT_EQ(run("function __G__TRACKBACK__(m) trace = m end function Missing_Event() called = 1 end"), "");
    // Unlike a refused name, a well-formed name whose module cannot be loaded still leads to the
    // event call, provided the function exists as a global.
    PlatformManager::callScriptEvent("NoSuchModule.lua", "Missing_Event");
    EXPECT_NE(globalString("trace").find("NoSuchModule"), std::string::npos);
    EXPECT_EQ(globalNumber("called"), 1);
}

// Fixture for sharing: the local service writes each share as a JSON line to a file and reports a
// preset result, which the script collects in a table.
class SharingGlueTest : public GameAppTest {
protected:
    void SetUp() override {
        GameAppTest::SetUp();
        sharing = CLocalSharingService::create(writable + CLocalSharingService::kFileName);
        sharing->registerApp("key", false);
        CPlatformServices::shared().setSharing(sharing);
        installScriptHost();
        // Joins all arguments of one call with commas, so a result that came with an extra
        // argument would show up in the comparison.
        ASSERT_EQ(run("results = {} function ShareSystem_ShareResult(...) results[#results + 1] = "
                      "table.concat({...}, ',') end"),
                  "");
    }

    // One entry per script call, separated by semicolons: results 1 and then 2 give "1;2", and no
    // calls give "".
    std::string results() {
        run("joined = table.concat(results, ';')");
        return globalString("joined");
    }

    std::shared_ptr<CLocalSharingService> sharing;
};

TEST_F(SharingGlueTest, EachResultReachesTheScriptAsItShould) {
    struct Case {
        int state;
        const char* log;
        const char* results; // what the script got, accumulated
    } cases[] = {
        {1, "Share success！", "1"},
        {2, "Share fail！", "1;2"},
        {3, "Unknow error！", "1;2"},
        {0, "Unknow error！", "1;2"},
    };
    // States 1 and 2 reach the script. State 3, the value of the cancel constant, and 0 are only
    // logged as unknown, so the accumulated text stays "1;2".
    for (const Case& c : cases) {
        sharing->setResult(c.state);
        // An ASSERT returns only from the function it stands in. Here that is the lambda, so the
        // rest of the round still runs after a failure.
        std::string out = captureStdout([&] {
            ASSERT_EQ(run("ShareSdkToLua:getSingleton():SendShareInfo(cn.sharesdk.SharePlatTypeQZone, 'msg', "
                          "'pic.png', 'Title', 'http://example.invalid/')"),
                      "");
        });
        EXPECT_NE(out.find("pContent = msgpTitle = Title"), std::string::npos) << out;
        out = captureStdout([&] { deliverServiceEvents(); });
        EXPECT_NE(out.find(c.log), std::string::npos) << out;
        EXPECT_EQ(results(), c.results) << c.state;
    }
    const std::vector<std::string> lines = writableLines(CLocalSharingService::kFileName);
    ASSERT_EQ(lines.size(), 4u);
    for (const std::string& line : lines) {
        // Comparing with position 0 pins the start of the line, up to the url key. The result,
        // which differs from round to round, comes after it and is left out.
        EXPECT_EQ(
            line.find(R"({"target":6,"content":"msg","image":"pic.png","title":"Title","type":"2","url":)"),
            0u)
            << line;
    }
}

TEST_F(SharingGlueTest, TypeIsNewsWhateverTheTargetAndNilTextsAreEmpty) {
    captureStdout([&] {
        ASSERT_EQ(run("ShareSdkToLua:getSingleton():SendShareInfo(1, nil, nil, nil, nil)"), "");
        // The target is cut to an integer, 37.9 to 37, and the number 5 is accepted as text and
        // becomes "5", as Lua itself converts numbers to strings.
        ASSERT_EQ(run("ShareSdkToLua:getSingleton():SendShareInfo(37.9, 5, '', 't', 'u')"), "");
    });
    const std::vector<std::string> lines = writableLines(CLocalSharingService::kFileName);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], R"({"target":1,"content":"","image":"","title":"","type":"2","url":"","result":1})");
    EXPECT_EQ(lines[1],
              R"({"target":37,"content":"5","image":"","title":"t","type":"2","url":"u","result":1})");
}

TEST_F(SharingGlueTest, WrongCallsShareNothing) {
    struct Case {
        const char* code;
        std::string error;
    } cases[] = {
        {"ShareSdkToLua:getSingleton():SendShareInfo(6, 'c', 'i', 't', 'u', 'extra')",
         argerr("SendShareInfo", 7, "string", "[no object]")},
        {"ShareSdkToLua:getSingleton():SendShareInfo('six', 'c', 'i', 't', 'u')",
         argerr("SendShareInfo", 2, "string", "number")},
        {"ShareSdkToLua:getSingleton():SendShareInfo(6, 'c', {}, 't', 'u')",
         argerr("SendShareInfo", 4, "table", "string")},
        {"ShareSdkToLua:getSingleton():SendShareInfo(6, 'c', 'i', 't')",
         argerr("SendShareInfo", 6, "[no object]", "string")},
        {"ShareSdkToLua.SendShareInfo(nil, 6, 'c', 'i', 't', 'u')",
         "invalid 'self' in function 'SendShareInfo'"},
        {"ShareSdkToLua:getSingleton(1)", argerr("getSingleton", 2, "number", "[no object]")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.code), c.error) << c.code;
    }
    // Delivering first gives a share that was started by mistake the chance to report, so the
    // empty results below mean something.
    deliverServiceEvents();
    EXPECT_FALSE(writableExists(CLocalSharingService::kFileName));
    EXPECT_EQ(results(), "");
}

TEST_F(SharingGlueTest, TheSharingConstantsAreThere) {
    ASSERT_EQ(run(R"(
        local s = cn.sharesdk
        values = table.concat({s.SharePlatTypeSinaWeibo, s.SharePlatTypeQZone, s.SharePlatTypeWeixiSession,
            s.SharePlatTypeWeixiTimeline, s.SharePlatTypeQQ, s.SharePlatTypeWeixiFav, s.SharePlatTypePinterest,
            s.SharePlatTypeAny, s.ShareContentTypeNews, s.ShareResponseStateSuccess, s.ShareResponseStateCancel}, ',')
        local n = 0
        for _ in pairs(s) do n = n + 1 end
        count = n
    )"),
              "");
    EXPECT_EQ(globalString("values"), "1,6,22,23,24,37,30,99,2,1,3");
    // Pins the size of the whole table, so a constant that is added or lost is noticed even if the
    // list above does not name it.
    EXPECT_EQ(globalNumber("count"), 50);
}

} // namespace
