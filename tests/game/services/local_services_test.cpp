/*
 * Tests the local account, sharing and analytics services without a real platform behind them.
 * Account and sharing calls don't report at once: they queue an event, and the delegate or
 * callback hears of it when the test drains the shared event queue. Sharing and analytics also
 * write JSON lines to files, which the tests read back. The order of call, check and drain
 * therefore matters, because many checks rely on nothing having been delivered yet.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_app_test_support.h"
#include "services/CLocalAccountService.h"
#include "services/CLocalAnalyticsService.h"
#include "services/CLocalSharingService.h"
#include "services/CServiceEventQueue.h"

namespace {

using gametest::GameAppTest;

// Records what the account service reports.
class RecordingDelegate : public IAccountServiceDelegate {
public:
    // The prefix is six characters long, and the log-in test cuts it off by that length to get the
    // token.
    void accountLoginSucceeded(const std::string& token) override { events.push_back("login " + token); }
    void accountLoggedOff() override { events.push_back("logoff"); }
    void accountPageClosed(int kind) override { events.push_back("closed " + std::to_string(kind)); }
    void accountWebPageClosed() override { events.push_back("web closed"); }
    void accountUpdateCheckPassed() override { events.push_back("update ok"); }
    std::vector<std::string> events;
};

using LocalServicesTest = GameAppTest;

TEST_F(LocalServicesTest, AutomaticAccountLogsInAndOffInLaterFrames) {
    auto account = CLocalAccountService::create(CLocalAccountService::kAutomatic);
    RecordingDelegate delegate;
    account->setDelegate(&delegate);
    SAccountServiceConfig config;
    // Makes the log-in view return after a log-off, which the last part of this test relies on.
    // The manual test leaves the setting alone and expects the view to stay away.
    config.showLoginViewAfterLogout = true;
    account->configure(config);

    account->checkForUpdate();
    EXPECT_TRUE(delegate.events.empty()); // reports come later, never inside the call
    deliverServiceEvents();
    ASSERT_EQ(delegate.events, std::vector<std::string>{"update ok"});

    account->showLoginView();
    account->showLoginView();             // twice before the frame: one log-in
    // A log-in takes two rounds of the queue: the first performs it and thereby queues the report
    // that the second delivers.
    CServiceEventQueue::shared().drain(); // the view logs in
    CServiceEventQueue::shared().drain(); // the report arrives
    ASSERT_EQ(delegate.events.size(), 2u);
    const std::string token = delegate.events[1].substr(6);
    EXPECT_EQ(delegate.events[1].substr(0, 6), "login ");
    EXPECT_EQ(token.size(), 32u);
    // Finding no other character means the 32 characters are all lowercase hex digits.
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_TRUE(account->isLoggedIn());

    account->showLoginView(); // logged in: nothing
    deliverServiceEvents();
    EXPECT_EQ(delegate.events.size(), 2u);

    account->showAccountCenter();
    CServiceEventQueue::shared().drain(); // logs off
    CServiceEventQueue::shared().drain(); // log-off reported; the log-in view comes back
    EXPECT_EQ(delegate.events.size(), 3u);
    EXPECT_EQ(delegate.events[2], "logoff");
    deliverServiceEvents(); // and logs in again with a new token
    ASSERT_EQ(delegate.events.size(), 4u);
    // Both entries start with "login ", so a difference can only lie in the token.
    EXPECT_NE(delegate.events[3], delegate.events[1]);
}

TEST_F(LocalServicesTest, ManualAccountWaitsForThePlayer) {
    auto account = CLocalAccountService::create(CLocalAccountService::kManual);
    RecordingDelegate delegate;
    account->setDelegate(&delegate);
    // A log-in can be completed only while its view is shown, and the refused calls here must
    // leave no event behind.
    EXPECT_FALSE(account->completeLogin()); // no view open
    EXPECT_FALSE(account->closePage(IAccountServiceDelegate::kPageLogin));
    account->showLoginView();
    deliverServiceEvents();
    // Unlike the automatic account, this one stays at the open view however many events are
    // delivered.
    EXPECT_TRUE(delegate.events.empty());
    EXPECT_TRUE(account->isLoginViewShown());
    EXPECT_TRUE(account->closePage(IAccountServiceDelegate::kPageRegistration));
    EXPECT_FALSE(account->closePage(7));
    deliverServiceEvents();
    // The single entry also shows that the refused closePage calls, for the log-in page before it
    // was open and for the unknown kind 7, reported nothing.
    EXPECT_EQ(delegate.events, std::vector<std::string>{"closed 2"});
    account->showLoginView();
    EXPECT_TRUE(account->completeLogin());
    // The first call has already used up the open view, so a second one is refused.
    EXPECT_FALSE(account->completeLogin());
    account->closeWebPage();
    EXPECT_FALSE(account->logOff()); // account centre not open
    deliverServiceEvents();
    // The three are the closed page, one log-in and the closed web page; the refused calls added
    // none.
    ASSERT_EQ(delegate.events.size(), 3u);
    EXPECT_EQ(delegate.events[2], "web closed");
    account->showAccountCenter();
    EXPECT_TRUE(account->logOff());
    deliverServiceEvents();
    EXPECT_EQ(delegate.events.back(), "logoff");
    EXPECT_FALSE(account->isLoginViewShown()); // not configured to come back
}

TEST_F(LocalServicesTest, ReportsOfAServiceThatIsGoneAreDropped) {
    RecordingDelegate delegate;
    {
        // The inner block ends the account's life while its update report is still queued. The
        // delegate is declared outside, so it is still there to show that nothing arrives.
        auto account = CLocalAccountService::create(CLocalAccountService::kAutomatic);
        account->setDelegate(&delegate);
        account->checkForUpdate();
    }
    deliverServiceEvents();
    EXPECT_TRUE(delegate.events.empty());
}

TEST_F(LocalServicesTest, SharingRecordsEachRequestAndReportsTheConfiguredResult) {
    auto sharing = CLocalSharingService::create(writable + CLocalSharingService::kFileName);
    std::vector<int> results;
    auto onResult = [&results](int state) { results.push_back(state); };
    ShareTexts content{{"content", "c\"1"}, {"image", ""}, {"title", "t"}, {"url", "u"}, {"type", "2"}};

    sharing->share(22, content, onResult); // not registered yet: fails
    sharing->registerApp("key", false);
    EXPECT_TRUE(sharing->isRegistered());
    sharing->share(6, content, onResult);
    // The result is fixed when share is called, not when it is delivered: the request before this
    // line still reports 1, and only the next one reports 3.
    sharing->setResult(kShareResponseStateCancel);
    sharing->share(6, content, onResult);
    EXPECT_TRUE(results.empty());
    deliverServiceEvents();
    // 2 is the failure before registration, 1 the default success and 3 the configured cancel, in
    // the order of the calls.
    EXPECT_EQ(results, (std::vector<int>{2, 1, 3}));

    const std::vector<std::string> lines = writableLines(CLocalSharingService::kFileName);
    // The failed request is recorded too, as the first line with result 2.
    ASSERT_EQ(lines.size(), 3u);
    // The texts follow the target in key order, so type comes before url although the test lists
    // them the other way round. The quote inside the content is escaped.
    EXPECT_EQ(
        lines[1],
        "{\"target\":6,\"content\":\"c\\\"1\",\"image\":\"\",\"title\":\"t\",\"type\":\"2\",\"url\":\"u\","
        "\"result\":1}");
    EXPECT_NE(lines[0].find("\"result\":2"), std::string::npos);

    sharing->connectPlatform(6, {{"app_id", "1"}});
    EXPECT_EQ(sharing->platformSettings(6).at("app_id"), "1");
    EXPECT_TRUE(sharing->platformSettings(1).empty());
    // Only the words for failure and cancel have results of their own; other text, such as
    // "anything", counts as success.
    EXPECT_EQ(CLocalSharingService::resultFromSetting("fail"), 2);
    EXPECT_EQ(CLocalSharingService::resultFromSetting("cancel"), 3);
    EXPECT_EQ(CLocalSharingService::resultFromSetting("anything"), 1);
}

TEST_F(LocalServicesTest, ASharingRequestThatCannotBeRecordedFails) {
    // The folder doesn't exist, so the record can't be written, and the request reports 2 although
    // the app is registered.
    auto sharing = CLocalSharingService::create(root + "/no/such/folder/shares.jsonl");
    sharing->registerApp("key", false);
    // -1 is none of the reported results, so a callback that never ran would show.
    int result = -1;
    captureStdout([&] { sharing->share(6, {}, [&result](int state) { result = state; }); });
    deliverServiceEvents();
    EXPECT_EQ(result, 2);
}

TEST_F(LocalServicesTest, AnalyticsWritesNothingUntilStarted) {
    auto analytics = std::make_shared<CLocalAnalyticsService>(writable + CLocalAnalyticsService::kFileName);
    // This reward comes before start and is dropped, not kept for later: the file read at the end
    // has no line for it.
    analytics->onReward(1, "early");
    EXPECT_EQ(analytics->account("a"), nullptr);
    // An empty key is refused and leaves the service unstarted, so the proper start below still
    // succeeds.
    EXPECT_FALSE(analytics->start("", "WM"));
    EXPECT_FALSE(analytics->isStarted());
    EXPECT_FALSE(writableExists(CLocalAnalyticsService::kFileName));

    EXPECT_TRUE(analytics->start("key", "WM"));
    // A second start is refused and writes no second start line.
    EXPECT_FALSE(analytics->start("key", "WM"));
    EXPECT_EQ(analytics->account(""), nullptr);
    std::shared_ptr<IAnalyticsAccount> account = analytics->account("p1");
    ASSERT_NE(account, nullptr);
    analytics.reset(); // accounts keep writing after the service is gone
    account->setLevel(3);
    const std::vector<std::string> lines = writableLines(CLocalAnalyticsService::kFileName);
    // Three lines are expected: the start, the account chosen and its level. The empty account
    // name gave null and left no line.
    EXPECT_EQ(lines, (std::vector<std::string>{"{\"event\":\"start\",\"channel\":\"WM\"}",
                                               "{\"event\":\"setAccount\",\"account\":\"p1\"}",
                                               "{\"event\":\"setLevel\",\"account\":\"p1\",\"level\":3}"}));
    // The key passed to start must not end up in the file.
    EXPECT_EQ(readWritable(CLocalAnalyticsService::kFileName).find("key"), std::string::npos);
}

} // namespace
