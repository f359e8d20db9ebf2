/*
 * Checks patch downloads against a local HTTP peer, and the decoder that takes the body out of an
 * HTTP answer without any network. The fixture starts the peer, points the downloader at its port
 * and compares the stored file with what was served. A failed download must leave no file behind,
 * not even an older one. The decoder test feeds fixed answers cut into pieces in many ways and
 * expects the same outcome each time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patch_test_support.h"
#include "peers/LocalPeer.h"
#include "update/CHttpBodyDecoder.h"
#include "update/CPatchDownload.h"
#include "update/CSha256.h"

namespace {

using namespace patchtest;

class PatchDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes the test framework skip the test body, so no download runs
        // without a peer.
        ASSERT_GT(peer.port(), 0);
        CPatchDownload::setPort(peer.port());
    }
    void TearDown() override {
        // Port and timeout belong to the class, not to an object, so values left here would carry
        // over into later tests.
        CPatchDownload::setPort(80);
        CPatchDownload::setReceiveTimeout(30);
    }
    bool download(const char* path, const char* sha = nullptr) {
        return CPatchDownload::Download("127.0.0.1", path, local.c_str(), sha);
    }

    // Declaration order matters: the peer is started with the path of files, and local is built
    // from dir. Destruction runs the other way, so the peer goes before the folder it serves.
    TempDir files;
    TempDir dir;
    peers::LocalPeer peer{"http_peer.py", {"--files", files.str()}};
    std::string local = (dir.path() / "patch.pak").string();
};

TEST_F(PatchDownloadTest, StoresWholeBodiesOfSuccessfulAnswers) {
    std::string body;
    // Since 7 is odd, the pattern runs through all 256 byte values, zero and line breaks included,
    // so text handling anywhere on the way would show.
    for (int i = 0; i < 300000; ++i)
        body += char(i * 7);
    writeFile(files.path() / "patch.pak", body);
    EXPECT_TRUE(download("/files/patch.pak"));
    EXPECT_EQ(readFile(local), body);
    // Lands on the same local path as the 300000 bytes before it, so the comparison also shows
    // that no old tail remains.
    EXPECT_TRUE(download("/chunked"));
    EXPECT_EQ(readFile(local), "chunked-body");
    EXPECT_TRUE(download("/big/5000000"));
    EXPECT_EQ(fs::file_size(local), 5000000u);
}

TEST_F(PatchDownloadTest, ErrorPagesAndCutBodiesLeaveNoFile) {
    CPatchDownload::setReceiveTimeout(1);
    for (const char* path : {"/missing", "/files/absent.pak", "/truncated", "/hang", "/nocontent"}) {
        // An old file is put there first, so a failure that merely skipped writing would be caught
        // too.
        writeFile(local, "old");
        EXPECT_FALSE(download(path)) << path;
        EXPECT_FALSE(fs::exists(local)) << path;
    }
    // Nobody listening.
    CPatchDownload::setPort(1);
    EXPECT_FALSE(download("/hello"));
    // The .invalid domain is reserved and never resolves, so this fails at the name lookup.
    EXPECT_FALSE(CPatchDownload::Download("no-such-host.invalid", "/hello", local.c_str()));
}

TEST_F(PatchDownloadTest, RefusesHostsAndPathsThatCouldSplitTheRequest) {
    // One character over the limit, counting the slash.
    const std::string longPath = "/" + std::string(CPatchDownload::kMaxPathLength, 'a');
    const std::string longHost(CPatchDownload::kMaxHostLength + 1, 'h');
    struct Case {
        std::string host, path;
    };
    // A line break in the path or host would start a header line of its own, and a space would end
    // the path early and let the rest pass as the protocol version.
    const Case cases[] = {
        {"127.0.0.1", "/hello\r\nX-Injected: 1"},
        {"127.0.0.1", "/hello HTTP/1.0"},
        {"127.0.0.1\r\nX: y", "/hello"},
        {"127.0.0.1", longPath},
        {longHost, "/hello"},
        {"127.0.0.1", ""},
        {"", "/hello"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(CPatchDownload::Download(c.host.c_str(), c.path.c_str(), local.c_str())) << c.path;
        EXPECT_FALSE(fs::exists(local));
    }
    EXPECT_FALSE(CPatchDownload::Download(nullptr, "/hello", local.c_str()));
    EXPECT_FALSE(CPatchDownload::Download("127.0.0.1", "/hello", ""));
    // Shows that the peer was answering, so the refusals above came from the arguments.
    EXPECT_TRUE(download("/hello"));
}

TEST_F(PatchDownloadTest, AnExpectedDigestMustMatch) {
    writeFile(files.path() / "signed.pak", "signed bytes");
    CSha256 digest;
    digest.update("signed bytes", 12);
    const std::string sha = digest.hex();
    EXPECT_TRUE(download("/files/signed.pak", sha.c_str()));
    EXPECT_EQ(readFile(local), "signed bytes");
    // As long as a real SHA-256 in hex, so it is refused for its value and not its form. The file
    // from the good download must go as well.
    const std::string other(64, '0');
    EXPECT_FALSE(download("/files/signed.pak", other.c_str()));
    EXPECT_FALSE(fs::exists(local));
}

TEST(HttpBodyDecoder, MalformedAnswersAreRefused) {
    struct Case {
        const char* name;
        std::string input;
        bool fed;      // feed accepted it
        bool complete; // finish() after it
        // What the sink got, even when decoding fails later: "bad chunk end" delivers its "a"
        // before the wrong line ending is noticed.
        std::string body;
    };
    const Case cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabcEXTRA", true, true, "abc"},
        {"short", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc", true, false, "abc"},
        {"close-delimited", "HTTP/1.0 200 OK\r\n\r\nuntil close", true, true, "until close"},
        {"chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2;x=y\r\nde\r\n0\r\n\r\n", true,
         true, "abcde"},
        {"chunk cut", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab", true, false, "ab"},
        {"bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false, false, ""},
        {"bad chunk end", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\naXX", false, false, "a"},
        {"bad length", "HTTP/1.1 200 OK\r\nContent-Length: -4\r\n\r\n", false, false, ""},
        {"not http", "SSH-2.0-OpenSSH\r\n\r\n", false, false, ""},
        {"no header end", "HTTP/1.1 200 OK\r\n", true, false, ""},
        {"headers too big", "HTTP/1.1 200 OK\r\nX: " + std::string(CHttpBodyDecoder::kMaxHeaderSize, 'x'),
         false, false, ""},
    };
    // Framing must not depend on how the bytes arrive: whole, a byte at a time, or in two pieces split
    // anywhere (body bytes pass straight through once the headers are read).
    for (const Case& c : cases) {
        std::vector<std::vector<size_t>> splits{{c.input.size()}};
        // An input of n bytes gets n + 1 two-piece splits, so the long header case is only fed
        // whole. The splits at 0 and n contain an empty piece, which feed must accept.
        if (c.input.size() < 200) {
            splits.emplace_back(c.input.size(), 1);
            for (size_t k = 0; k <= c.input.size(); ++k)
                splits.push_back({k, c.input.size() - k});
        }
        for (const std::vector<size_t>& pieces : splits) {
            std::string body;
            CHttpBodyDecoder decoder([&](const char* bytes, size_t length) {
                body.append(bytes, length);
                return true;
            });
            bool fed = true;
            size_t at = 0;
            for (size_t n : pieces) {
                // After the first refusal the decoder is not fed again.
                fed = fed && decoder.feed(c.input.data() + at, n);
                at += n;
            }
            const std::string where = std::string(c.name) + ", first piece " + std::to_string(pieces[0]);
            EXPECT_EQ(fed, c.fed) << where;
            if (fed) {
                EXPECT_EQ(decoder.finish(), c.complete) << where;
            }
            EXPECT_EQ(body, c.body) << where;
        }
    }
}

} // namespace
