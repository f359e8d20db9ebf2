/*
 * Drives the update functions offered to scripts, from inside Lua: pattern checks, MD5 digests,
 * file writes through handles, thread calls and patch download with unpacking. Run executes a
 * chunk and gives an empty string on success, while Eval gives an expression's value as text, so
 * results are compared with strings such as "true", "nil" or "5". Values that a later call needs
 * are kept in Lua globals such as h, r, n and ex. The file and patch tests then read the disk from
 * C++ to confirm what the scripts did.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "patch_test_support.h"
#include "peers/LocalPeer.h"
#include "game/script_test_fixture.h"
#include "net/MD5.h"
#include "update/CPatchDownload.h"
#include "update/CSha256.h"

namespace {

using namespace patchtest;

class UpdateScriptApiTest : public scripttest::ScriptTest {
protected:
    // gtest builds a new fixture object for each test, so files written here are not shared
    // between tests.
    TempDir dir;
};

TEST_F(UpdateScriptApiTest, RegularCheckMatchesWholeTexts) {
    struct Case {
        const char* call;
        const char* result;
    };
    // The match must span the whole text: '[0-9]+' covers only 3 of the 4 characters of '123a', so
    // that is false. An empty text fails even for '.*', which can match it.
    const Case cases[] = {
        {"regularCheck('[0-9]+', '123')", "true"}, {"regularCheck('[0-9]+', '123a')", "false"},
        {"regularCheck('a|ab', 'ab')", "false"}, // the leftmost match is only "a"
        {"regularCheck('ab|a', 'ab')", "true"},    {"regularCheck('abc', 'ABC')", "false"},
        {"regularCheck('abc', 'ABC', 1)", "true"}, // PCRE's caseless option
        {"regularCheck('(', '(')", "false"},       // does not compile
        {"regularCheck('', '')", "false"},         {"regularCheck('.*', '')", "false"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.call), c.result) << c.call;
    // pcall returns false and then the message; select(2, ...) keeps the message, which has to
    // name the function.
    EXPECT_NE(Eval("select(2, pcall(regularCheck, 1))").find("regularCheck"), std::string::npos);
}

TEST_F(UpdateScriptApiTest, Md5GivesTheRfc1321Digests) {
    EXPECT_EQ(Eval("md5('abc', 0)"), "900150983cd24fb0d6963f7d28e17f72");
    // The rest of RFC 1321's test strings, against the digest the packet writer uses.
    const char* const inputs[] = {
        "a",
        "message digest",
        "abcdefghijklmnopqrstuvwxyz",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
        "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
    };
    for (const char* input : inputs) {
        const std::string digest = MD5::hex(input, std::strlen(input));
        const std::string text = std::string("'") + input + "'";
        EXPECT_EQ(Eval("md5(" + text + ", 0)"), digest) << input;
        // The # operator passes the full length explicitly, which must agree with the 0 used
        // above.
        EXPECT_EQ(Eval("md5(" + text + ", #" + text + ")"), digest) << input;
        // md5ex: a new byte array of the 32 characters and a zero byte.
        ASSERT_EQ(Run("local p = md5ex(" + text +
                      ", 0) assert(type(p) == 'userdata') "
                      "local a = tolua.cast(p, 'CLuaBuffArray') "
                      "ex = a:data() .. ' ' .. a:size() .. ' ' .. a:at(32) a:delete()"),
                  "");
        // The text in ex was built before the array was deleted, so it can still be read here.
        EXPECT_EQ(Eval("ex"), digest + " 33 0") << input;
    }
    // A length counts bytes of the text, never past its end, zero bytes included.
    EXPECT_EQ(Eval("md5('abcdef', 3)"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Eval("md5('abc', 100000)"), "900150983cd24fb0d6963f7d28e17f72");
    // With a zero byte inside the text, length 0 does not give the digest of all three bytes; only
    // the explicit 3 does.
    EXPECT_EQ(Eval("md5('a\\0b', 3) == md5('a\\0b', 0)"), "false");
    EXPECT_EQ(Eval("md5('', 0)"), "nil");
    EXPECT_EQ(Eval("md5ex('', 0)"), "nil");
}

TEST_F(UpdateScriptApiTest, FilesAreWrittenThroughHandlesFromATable) {
    const std::string path = (dir.path() / "written.bin").string();
    ASSERT_EQ(Run("h = update_open('" + path + "', 'wb')"), "");
    // 0 is the failure value of update_open, as the loop at the end of this test shows.
    EXPECT_NE(Eval("h"), "0");
    EXPECT_EQ(Eval("update_write('hello', 1, 5, h)"), "5");
    EXPECT_EQ(Eval("update_write('hi', 1, 100, h)"), "2") << "cut to the bytes given";
    // Six bytes hold one whole item of 4, so "abcd" is written and "ef" is dropped.
    EXPECT_EQ(Eval("update_write('abcdef', 4, 2, h)"), "1") << "whole items only";
    EXPECT_EQ(Eval("update_write('x', 1, 1, h + 1000)"), "0") << "unknown handle";
    EXPECT_EQ(Eval("update_write('', 1, 1, h)"), "0");
    EXPECT_EQ(Eval("update_write('x', 0, 1, h)"), "0");
    // A reader writes from its first byte, however much of it was read.
    ASSERT_EQ(Run("r = CLuaIBuff:new_local('XYZW', 4) r:inputChar() r:inputChar()"), "");
    EXPECT_EQ(Eval("update_writeforluaIbuf(r, 2, 2, h)"), "2");
    // Nine items of 1 byte are asked for, but the reader holds 4, so 4 are written.
    EXPECT_EQ(Eval("update_writeforluaIbuf(r, 1, 9, h)"), "4");
    EXPECT_EQ(Eval("update_writeforluaIbuf(CLuaIBuff:new_local(), 1, 1, h)"), "0");
    ASSERT_EQ(Run("local p = md5ex('a', 0) n = update_writeforluaIbuf(p, 1, 1, h) "
                  "tolua.cast(p, 'CLuaBuffArray'):delete()"),
              "");
    EXPECT_EQ(Eval("n"), "0") << "an address that is no reader";
    EXPECT_EQ(Run("r = nil"), "");
    EXPECT_EQ(Eval("update_close(h)"), "0");
    EXPECT_EQ(Eval("update_close(h)"), "-1") << "closed already";
    EXPECT_EQ(Eval("update_write('x', 1, 1, h)"), "0");
    // The accepted writes add up to 5 + 2 + 4 + 4 + 4 = 19 bytes in call order; the refused ones
    // leave no trace.
    EXPECT_EQ(readFile(path), "hellohiabcdXYZWXYZW");
    for (const char* bad : {"update_open('', 'wb')", "update_open('x', '')", "update_open('x', 'wz')",
                            "update_open('/nonexistent/dir/file', 'wb')"})
        EXPECT_EQ(Eval(bad), "0") << bad;
}

TEST_F(UpdateScriptApiTest, CreateLuaThreadRunsTheFunctionWhileTheCallerWaits) {
    ASSERT_EQ(Run("ran = 0 function threadBody() ran = ran + 1 end"), "");
    EXPECT_EQ(Eval("createLuaThread('threadBody')"), "1");
    EXPECT_EQ(Eval("ran"), "1") << "done by the time the call returns";
    EXPECT_EQ(Eval("createLuaThread('')"), "0");
    // A result of 1 does not mean that the body ran: a missing function and one that raises an
    // error both give 1, and only the empty name gives 0.
    EXPECT_EQ(Eval("createLuaThread('noSuchFunction')"), "1");
    ASSERT_EQ(Run("function failing() error('inside the thread') end"), "");
    EXPECT_EQ(Eval("createLuaThread('failing')"), "1");
}

TEST_F(UpdateScriptApiTest, ScriptsDownloadAndUnpackAPatch) {
    TempDir files;
    peers::LocalPeer peer("http_peer.py", {"--files", files.str()});
    ASSERT_GT(peer.port(), 0);
    CPatchDownload::setPort(peer.port());
    const Bytes bytes = package(3, {{"scripts\\update.lua", "return 42"}});
    writeFile(files.path() / "p.pak", bytes);
    CSha256 digest;
    digest.update(bytes.data(), bytes.size());
    const std::string sha = digest.hex();
    const std::string local = (dir.path() / "p.pak").string();
    const std::string target = (dir.path() / "patched").string();

    EXPECT_EQ(Eval("httpDownloadPatchfile('127.0.0.1', '/files/p.pak', '" + local + "')"), "true");
    // A digest of 64 'f' characters cannot match the package, so the call must fail before the
    // target folder is made.
    EXPECT_EQ(Eval("unPatchFile('" + local + "', '" + target + "', '" + std::string(64, 'f') + "')"),
              "false");
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(Eval("httpDownloadPatchfile('127.0.0.1', '/files/p.pak', '" + local + "', '" + sha + "')"),
              "true");
    EXPECT_EQ(Eval("unPatchFile('" + local + "', '" + target + "', '" + sha + "')"), "true");
    EXPECT_EQ(readFile(dir.path() / "patched/scripts/update.lua"), "return 42");
    // A successful unpack removes the downloaded package, so the last unpack below has no earlier
    // copy to use.
    EXPECT_FALSE(fs::exists(local));
    EXPECT_EQ(Eval("httpDownloadPatchfile('127.0.0.1', '/missing', '" + local + "')"), "false");
    EXPECT_EQ(Eval("unPatchFile('" + local + "', '" + target + "')"), "false");
    // The port is static state that outlives this test. The checks since it was changed are
    // EXPECTs, which do not return early, so a failed one still reaches this line.
    CPatchDownload::setPort(80);
}

} // namespace
