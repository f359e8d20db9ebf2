/*
 * Checks a file that holds one session token, using real files in the test's writable folder.
 * Writing reports refusal with false and keeps the old token, while reading answers with an empty
 * string for whatever it does not accept. Several tests put bytes, links or modes in place behind
 * the class's back, so that reading has to judge the file by itself.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/game_app_test_support.h"
#include "services/CSessionTokenFile.h"

namespace {

using gametest::GameAppTest;

class SessionTokenFileTest : public GameAppTest {
protected:
    // Joined without a separator, so writable has to end in one.
    std::string path() const { return writable + CSessionTokenFile::kFileName; }
};

TEST_F(SessionTokenFileTest, WritesOnlyForItsOwnerAndReadsBack) {
    CSessionTokenFile file(path());
    EXPECT_EQ(file.read(), "");
    ::umask(0); // the file's mode must not depend on the umask
    EXPECT_TRUE(file.write("0123456789abcdef"));
    ::umask(022);
    // With a umask of 0 nothing is masked out, so 0600 can only come from the mode that write asks
    // for.
    EXPECT_EQ(writableMode(CSessionTokenFile::kFileName), 0600u);
    EXPECT_EQ(file.read(), "0123456789abcdef");
    EXPECT_TRUE(file.write("second"));
    EXPECT_EQ(file.read(), "second");
    EXPECT_FALSE(writableExists(std::string(CSessionTokenFile::kFileName) + ".tmp"));
    EXPECT_TRUE(file.remove());
    EXPECT_EQ(file.read(), "");
    EXPECT_TRUE(file.remove()); // nothing to remove is fine
}

TEST_F(SessionTokenFileTest, RefusesUnusableTokensAndKeepsTheOldOne) {
    CSessionTokenFile file(path());
    ASSERT_TRUE(file.write("good"));
    // The explicit length of 5 keeps the zero byte and the x after it; without it the string would
    // be the valid token "nul".
    const std::string bad[] = {"",
                               "with space",
                               "line\nbreak",
                               std::string("nul\0x", 5),
                               "caf\xc3\xa9",
                               std::string(CSessionTokenFile::kMaxTokenLength + 1, 'a')};
    for (const std::string& token : bad) {
        EXPECT_FALSE(file.write(token)) << token.size();
        EXPECT_EQ(file.read(), "good");
    }
    EXPECT_TRUE(file.write(std::string(CSessionTokenFile::kMaxTokenLength, 'a')));
}

TEST_F(SessionTokenFileTest, ReadsNothingFromFilesItCannotTrust) {
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"oversized", std::string(CSessionTokenFile::kMaxTokenLength + 1, 'a')},
        {"control bytes", "abc\x01"},
        {"trailing line break", "abc\n"},
        {"empty", ""},
        {"binary", std::string("\0\0\0\0", 4)},
    };
    CSessionTokenFile file(path());
    for (const Case& c : cases) {
        writeWritable(CSessionTokenFile::kFileName, c.bytes);
        EXPECT_EQ(file.read(), "") << c.name;
    }
    // A link to another file is not followed.
    writeWritable("elsewhere", "linkedtoken");
    ::unlink(path().c_str());
    // The unlink before this is needed because symlink fails when the name already exists.
    ASSERT_EQ(::symlink((writable + "elsewhere").c_str(), path().c_str()), 0);
    EXPECT_EQ(file.read(), "");
    // Writing replaces the link; its target is untouched.
    EXPECT_TRUE(file.write("x"));
    EXPECT_EQ(readWritable("elsewhere"), "linkedtoken");
    EXPECT_EQ(file.read(), "x");
    // A folder in its place.
    ::unlink(path().c_str());
    ASSERT_EQ(::mkdir(path().c_str(), 0700), 0);
    EXPECT_EQ(file.read(), "");
}

TEST_F(SessionTokenFileTest, NarrowsAFileOthersCouldRead) {
    writeWritable(CSessionTokenFile::kFileName, "token");
    ASSERT_EQ(::chmod(path().c_str(), 0644), 0);
    EXPECT_EQ(CSessionTokenFile(path()).read(), "token");
    // Reading has a side effect: it takes the group and other read bits of 0644 away and still
    // returns the token.
    EXPECT_EQ(writableMode(CSessionTokenFile::kFileName), 0600u);
}

} // namespace
