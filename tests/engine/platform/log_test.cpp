/*
 * Captures stdout to check that CCLog() and CCLogText() add a prefix and a newline, and CCLuaLog()
 * only the newline.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/CCCommon.h"

using namespace engine;

TEST(Log, PrefixesAndCutsLongMessages) {
    testing::internal::CaptureStdout();
    CCLog("value %d", 42);
    std::string longText(20000, 'x');
    CCLogText(longText.c_str());
    // Not a format string here: the percent signs must come out unchanged.
    CCLogText("100% %s %n");
    std::string out = testing::internal::GetCapturedStdout();

    // 20000 characters are cut to 16383, not counting the prefix.
    std::string expectLong = "Engine: " + std::string(16383, 'x') + "\n";
    EXPECT_EQ(out, "Engine: value 42\n" + expectLong + "Engine: 100% %s %n\n");
}

TEST(Log, ScriptLogHasNoPrefix) {
    testing::internal::CaptureStdout();
    CCLuaLog("from script");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "from script\n");
}
