/*
 * Checks that platform settings come in layers: built-in defaults, then the lines of a file in the
 * writable folder, then environment variables, with the later layer winning. The fixture's tests
 * fill the shared object with load, or with applyFileText where only parsing matters, and read it
 * back with get. A refused value leaves the earlier layer's value in place. The last test checks
 * the static mapping from setting names to variable names.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "support/game_app_test_support.h"
#include "services/CPlatformSettings.h"

namespace {

using gametest::GameAppTest;

class PlatformSettingsTest : public GameAppTest {
protected:
    CPlatformSettings& settings = CPlatformSettings::shared();
};

TEST_F(PlatformSettingsTest, DefaultsHaveTheShapesOfTheServicesIds) {
    settings.load(writable); // no file, no environment
    EXPECT_EQ(settings.get(CPlatformSettings::kChannelId), "WM");
    EXPECT_EQ(settings.get(CPlatformSettings::kAnalyticsAppKey).size(), 32u);
    EXPECT_EQ(settings.get(CPlatformSettings::kSharingAppKey).size(), 12u);
    EXPECT_EQ(settings.get(CPlatformSettings::kQQAppId).size(), 10u);
    EXPECT_EQ(settings.get(CPlatformSettings::kQQAppKey).size(), 16u);
    EXPECT_EQ(settings.get(CPlatformSettings::kWeChatAppId).substr(0, 2), "wx");
    EXPECT_EQ(settings.get(CPlatformSettings::kWeChatAppId).size(), 18u);
    EXPECT_EQ(settings.get(CPlatformSettings::kAccountAppId).size(), 4u);
    EXPECT_EQ(settings.get(CPlatformSettings::kAccountLoginView), "auto");
    EXPECT_EQ(settings.get(CPlatformSettings::kSharingResult), "success");
    EXPECT_EQ(settings.get("no.such.setting"), "");
    EXPECT_EQ(settings.get(nullptr), "");
}

TEST_F(PlatformSettingsTest, FileLinesOverrideDefaultsAndBadLinesAreSkipped) {
    // The 13 characters of the prefix push this line over the limit. It comes after the QA line,
    // so accepting it would leave a run of X as the channel.
    const std::string longLine = "channel_id = " + std::string(CPlatformSettings::kMaxLineLength, 'X');
    const std::string longValue =
        "sharing.app_key = " + std::string(CPlatformSettings::kMaxValueLength + 1, 'a');
    // The literal is split after \x01 because a hex escape takes in the hex digits that follow, so
    // the 3 would become part of it.
    const std::string text = "# services of the test\n"
                             "\n"
                             "  channel_id =  QA  \r\n"
                             "analytics.app_key=\n" // empty: the analytics service stays off
                             "no equals sign here\n"
                             "unknown.setting = 1\n"
                             "sharing.qq_app_id = 12\x01"
                             "3\n" +
                             longLine + "\n" + longValue + "\n" +
                             "sharing.result = fail"; // no final line break
    // Counts the settings taken: channel_id, the empty analytics key and sharing.result. Blank,
    // malformed, unknown and overlong lines add nothing, nor does the one with a control byte.
    EXPECT_EQ(settings.applyFileText(text), 3);
    EXPECT_EQ(settings.get(CPlatformSettings::kChannelId), "QA");
    EXPECT_EQ(settings.get(CPlatformSettings::kAnalyticsAppKey), "");
    EXPECT_EQ(settings.get(CPlatformSettings::kSharingResult), "fail");
    EXPECT_EQ(settings.get(CPlatformSettings::kQQAppId), "1100000000");
    EXPECT_EQ(settings.get(CPlatformSettings::kSharingAppKey).size(), 12u);
}

TEST_F(PlatformSettingsTest, ReadsTheFileOfTheWritableFolderThenTheEnvironment) {
    writeWritable(CPlatformSettings::kFileName, "channel_id = FC\nsharing.result = cancel\n");
    // Must be set before load, which reads the environment. The file gives FC for the same
    // setting, so EV shows that the environment wins.
    setenv("WILDMARCH_CHANNEL_ID", "EV", 1);
    setenv("WILDMARCH_ACCOUNT_LOGIN_VIEW", "bad\x02value", 1);
    settings.load(writable);
    EXPECT_EQ(settings.get(CPlatformSettings::kChannelId), "EV");
    EXPECT_EQ(settings.get(CPlatformSettings::kSharingResult), "cancel");
    EXPECT_EQ(settings.get(CPlatformSettings::kAccountLoginView), "auto");
    // Left set, the variable would override the second load below and reach later tests in this
    // process.
    unsetenv("WILDMARCH_CHANNEL_ID");
    unsetenv("WILDMARCH_ACCOUNT_LOGIN_VIEW");
    // Loading again starts from the defaults.
    writeWritable(CPlatformSettings::kFileName, "");
    settings.load(writable);
    EXPECT_EQ(settings.get(CPlatformSettings::kChannelId), "WM");
}

TEST_F(PlatformSettingsTest, OversizedOrOddFilesAreIgnoredWhole) {
    // The oversized file has a valid channel line behind its comment, so BIG would show up if its
    // size were ignored. The binary case passes its length of 20 because its first byte is zero
    // and would otherwise end the string.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"too large", std::string(CPlatformSettings::kMaxFileSize, '#') + "\nchannel_id = BIG\n"},
        {"binary", std::string("\0\xff\xfe channel_id\0=\0NUL", 20)},
        {"truncated line", "channel_id"},
        {"only separators", "====\n= =\n"},
    };
    for (const Case& c : cases) {
        writeWritable(CPlatformSettings::kFileName, c.bytes);
        settings.load(writable);
        EXPECT_EQ(settings.get(CPlatformSettings::kChannelId), "WM") << c.name;
    }
}

TEST_F(PlatformSettingsTest, ValuesNeverReachTheLog) {
    const std::string secret = "S3cretK3yThatMustNotBeLogged";
    writeWritable(CPlatformSettings::kFileName, "analytics.app_key = " + secret + "\nunknown = " + secret +
                                                    "\nchannel_id = " + secret + "\x7f\n");
    setenv("WILDMARCH_SHARING_APP_KEY", (secret + "\n").c_str(), 1);
    const std::string out = captureStdout([&] { settings.load(writable); });
    unsetenv("WILDMARCH_SHARING_APP_KEY");
    EXPECT_EQ(settings.get(CPlatformSettings::kAnalyticsAppKey), secret);
    EXPECT_NE(out.find("line 2"), std::string::npos) << out;
    // Looks for the first six characters only, so a shortened value in the log fails too.
    EXPECT_EQ(out.find("S3cret"), std::string::npos) << out;
}

TEST(PlatformSettingsNames, EnvironmentNamesFollowTheSettingNames) {
    EXPECT_EQ(CPlatformSettings::environmentName(CPlatformSettings::kAnalyticsAppKey),
              "WILDMARCH_ANALYTICS_APP_KEY");
    EXPECT_EQ(CPlatformSettings::environmentName(CPlatformSettings::kChannelId), "WILDMARCH_CHANNEL_ID");
    EXPECT_EQ(CPlatformSettings::environmentName("nope"), "");
}

} // namespace
