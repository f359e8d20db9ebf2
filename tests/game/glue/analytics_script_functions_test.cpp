/*
 * Calls the TalkingData script functions from Lua and compares the lines that the local analytics
 * service writes. The fixture installs a started service in the shared services object and then
 * opens the script host, so a call goes from script to binding to service to file. Most checks
 * count the event lines before and after a call, which shows both what was written and that
 * nothing was. The current account carries over between calls within a test, so the order of the
 * calls matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_app_test_support.h"
#include "glue/AnalyticsScriptFunctions.h"
#include "services/CLocalAnalyticsService.h"
#include "services/CPlatformServices.h"

namespace {

using gametest::GameAppTest;

// The error a failed argument check raises.
std::string argerr(const char* fname, int index, const char* found, const char* expected) {
    // Builds the whole message, line break and indent included, because the tests compare it
    // exactly. For argerr("TalkingDataReward", 1, "nil", "number") the second line reads "argument
    // #1 is 'nil'; 'number' expected."
    return std::string("error in function '") + fname + "'.\n     argument #" + std::to_string(index) +
           " is '" + found + "'; '" + expected + "' expected.\n";
}

class AnalyticsScriptFunctionsTest : public GameAppTest {
protected:
    void SetUp() override {
        GameAppTest::SetUp();
        analytics = std::make_shared<CLocalAnalyticsService>(writable + CLocalAnalyticsService::kFileName);
        CPlatformServices::shared().setAnalytics(analytics);
        // Writes the start line that events() later removes, so this must happen before a test
        // counts events.
        analytics->start("key", "WM");
        installScriptHost();
    }

    // The event lines written after the start line.
    std::vector<std::string> events() {
        // Reads the file again on each call, so a result is a snapshot and does not grow with
        // later events.
        std::vector<std::string> lines = writableLines(CLocalAnalyticsService::kFileName);
        if (!lines.empty())
            lines.erase(lines.begin());
        return lines;
    }

    // Ownership is shared with the services object, so the service outlives a test that installs
    // another one.
    std::shared_ptr<CLocalAnalyticsService> analytics;
};

TEST_F(AnalyticsScriptFunctionsTest, AccountFunctionsActOnTheCurrentAccountOnly) {
    // The three calls succeed as far as the script can tell, since run() returns an empty error,
    // but they leave no line.
    ASSERT_EQ(run("TalkingDataSetLevel(4) TalkingDataSetAccountName('n') TalkingDataSetGender(1)"), "");
    EXPECT_TRUE(events().empty()); // no account yet

    ASSERT_EQ(run("TalkingDataSetAccount('p1')"), "");
    // The rows pin down how numbers are converted. Fractions are cut towards zero: 12.99 gives 12
    // and -3.5 gives -3. Account types 6 and 15.9 are written 5 higher, as 11 and 20, while 5
    // stays 5 and 16 or -1 write nothing. Gender 5 becomes 2, a level of 1e300 becomes the largest
    // 32-bit int, and not-a-number (0/0) becomes 0. A number is accepted as text, extra arguments
    // are ignored, and an empty or nil text writes nothing.
    struct Case {
        const char* code;
        const char* line; // the line written, or "" for none
    } cases[] = {
        {"TalkingDataSetAccountType(6)", R"({"event":"setAccountType","account":"p1","type":11})"},
        {"TalkingDataSetAccountType(15.9)", R"({"event":"setAccountType","account":"p1","type":20})"},
        {"TalkingDataSetAccountType(5)", R"({"event":"setAccountType","account":"p1","type":5})"},
        {"TalkingDataSetAccountType(16)", ""},
        {"TalkingDataSetAccountType(-1)", ""},
        {"TalkingDataSetAccountType(0/0)", R"({"event":"setAccountType","account":"p1","type":0})"},
        {"TalkingDataSetGender(5)", R"({"event":"setGender","account":"p1","gender":2})"},
        {"TalkingDataSetGender(-0.5)", R"({"event":"setGender","account":"p1","gender":0})"},
        {"TalkingDataSetGender(1)", R"({"event":"setGender","account":"p1","gender":1})"},
        {"TalkingDataSetLevel(12.99)", R"({"event":"setLevel","account":"p1","level":12})"},
        {"TalkingDataSetLevel(1e300)", R"({"event":"setLevel","account":"p1","level":2147483647})"},
        {"TalkingDataSetAge(-3.5)", R"({"event":"setAge","account":"p1","age":-3})"},
        {"TalkingDataSetAccountName('')", ""},
        {"TalkingDataSetAccountName(7)", R"({"event":"setAccountName","account":"p1","name":"7"})"},
        {"TalkingDataSetGameServer(nil)", ""},
        {"TalkingDataSetGameServer('s1', 'ignored', {})",
         R"({"event":"setGameServer","account":"p1","server":"s1"})"},
    };
    for (const Case& c : cases) {
        const size_t before = events().size();
        ASSERT_EQ(run(c.code), "") << c.code;
        const std::vector<std::string> after = events();
        // An empty expected text stands for no line at all, so that branch compares only the
        // counts.
        if (*c.line) {
            ASSERT_EQ(after.size(), before + 1) << c.code;
            EXPECT_EQ(after.back(), c.line) << c.code;
        } else {
            EXPECT_EQ(after.size(), before) << c.code;
        }
    }

    // nil, or no argument, empties the current account.
    for (const char* code :
         {"TalkingDataSetAccount(nil)", "TalkingDataSetAccount()", "TalkingDataSetAccount('')"}) {
        // An account is set again in every round; otherwise the second and third forms would find
        // it already empty and prove nothing.
        ASSERT_EQ(run("TalkingDataSetAccount('p2')"), "");
        ASSERT_EQ(run(code), "") << code;
        const size_t before = events().size();
        ASSERT_EQ(run("TalkingDataSetLevel(9)"), "");
        EXPECT_EQ(events().size(), before) << code;
    }
}

TEST_F(AnalyticsScriptFunctionsTest, EventFunctionsReportThroughTheService) {
    // A nil or empty order, item or mission drops the event, whereas other missing texts are
    // written as null. Amounts keep their fractions, as 0.5 and 2.5 show, but an item count is
    // cut, 2.7 to 2. In the 'fell' row the doubled backslash reaches Lua as an escape for a line
    // break, which the service then writes escaped again to keep the event on one line.
    struct Case {
        const char* code;
        const char* line;
    } cases[] = {
        {"TalkingDataChargeRequest('o1', 'gem', 6, 'CNY', 60, 'card')",
         R"({"event":"chargeRequest","order":"o1","product":"gem","amount":6,"currency":"CNY","virtualCurrencyAmount":60,"paymentType":"card"})"},
        {"TalkingDataChargeRequest('o2', nil, 0.5, nil, 5)",
         R"({"event":"chargeRequest","order":"o2","product":null,"amount":0.5,"currency":null,"virtualCurrencyAmount":5,"paymentType":null})"},
        {"TalkingDataChargeRequest('', 'gem', 6, 'CNY', 60, 'card')", ""},
        {"TalkingDataChargeSuccess('o1')", R"({"event":"chargeSuccess","order":"o1"})"},
        {"TalkingDataChargeSuccess(nil)", ""},
        {"TalkingDataReward(2.5, 'quest')",
         R"({"event":"reward","virtualCurrencyAmount":2.5,"reason":"quest"})"},
        {"TalkingDataReward(3)", R"({"event":"reward","virtualCurrencyAmount":3,"reason":null})"},
        {"TalkingDataPurchase('sword', 2.7, 30)",
         R"({"event":"purchase","item":"sword","count":2,"price":30})"},
        {"TalkingDataPurchase('', 1, 1)", ""},
        {"TalkingDataUse('potion', 1)", R"({"event":"use","item":"potion","count":1})"},
        {"TalkingDataUse(nil, 1)", ""},
        {"TalkingDataMissonBegin('m1')", R"({"event":"missionBegin","mission":"m1"})"},
        {"TalkingDataMissonCompleted('m1')", R"({"event":"missionCompleted","mission":"m1"})"},
        {"TalkingDataMissonBegin('')", ""},
        {"TalkingDataMissonFailed('m2', 'fell\\n')",
         R"({"event":"missionFailed","mission":"m2","cause":"fell\n"})"},
        {"TalkingDataMissonFailed('m3')", R"({"event":"missionFailed","mission":"m3","cause":null})"},
        {"TalkingDataMissonFailed(nil, 'x')", ""},
    };
    for (const Case& c : cases) {
        const size_t before = events().size();
        ASSERT_EQ(run(c.code), "") << c.code;
        const std::vector<std::string> after = events();
        // The count rises by exactly one for a reported event, so a call that wrote two lines
        // would fail too.
        if (*c.line) {
            ASSERT_EQ(after.size(), before + 1) << c.code;
            EXPECT_EQ(after.back(), c.line) << c.code;
        } else {
            EXPECT_EQ(after.size(), before) << c.code;
        }
    }
}

TEST_F(AnalyticsScriptFunctionsTest, WrongArgumentsRaiseTheBindingErrors) {
    // A missing argument is reported as "[no object]" and an explicit nil as "nil". Both are
    // errors where a number is required, though nil passes for a text, as the tests above show.
    // The position counts from 1, and a text such as 'one' is not taken as a number.
    struct Case {
        const char* code;
        std::string error;
    } cases[] = {
        {"TalkingDataChargeRequest('o', 'p', 1, 'c', 2, {})",
         argerr("TalkingDataChargeRequest", 6, "table", "string")},
        {"TalkingDataChargeRequest('o', 'p', 'one', 'c', 2)",
         argerr("TalkingDataChargeRequest", 3, "string", "number")},
        {"TalkingDataReward()", argerr("TalkingDataReward", 1, "[no object]", "number")},
        {"TalkingDataReward(nil, 'r')", argerr("TalkingDataReward", 1, "nil", "number")},
        {"TalkingDataSetAccount({})", argerr("TalkingDataSetAccount", 1, "table", "string")},
        {"TalkingDataSetAccountType('six')", argerr("TalkingDataSetAccountType", 1, "string", "number")},
        {"TalkingDataSetLevel(true)", argerr("TalkingDataSetLevel", 1, "boolean", "number")},
        {"TalkingDataPurchase('x', 1)", argerr("TalkingDataPurchase", 3, "[no object]", "number")},
        {"TalkingDataUse(print, 1)", argerr("TalkingDataUse", 1, "function", "string")},
        {"TalkingDataMissonFailed('m', {})", argerr("TalkingDataMissonFailed", 2, "table", "string")},
    };
    for (const Case& c : cases) {
        const size_t before = events().size();
        EXPECT_EQ(run(c.code), c.error) << c.code;
        // A call with a wrong argument must not leave a line behind, even when the arguments
        // before it were good.
        EXPECT_EQ(events().size(), before) << c.code;
    }
}

TEST_F(AnalyticsScriptFunctionsTest, WithoutAStartedServiceNothingIsWritten) {
    // Takes the place of the started service from SetUp. It has its own file name, so the start
    // line already written to the other file cannot confuse the check.
    CPlatformServices::shared().setAnalytics(
        std::make_shared<CLocalAnalyticsService>(writable + "unstarted.jsonl"));
    ASSERT_EQ(run("TalkingDataSetAccount('p') TalkingDataSetLevel(2) TalkingDataReward(1, 'r')"), "");
    EXPECT_FALSE(writableExists("unstarted.jsonl"));
    // After the reset the service set above is no longer installed, and the script functions must
    // still return without an error.
    CPlatformServices::shared().reset();
    ASSERT_EQ(run("TalkingDataSetAccount('p') TalkingDataUse('i', 1)"), "");
}

} // namespace
