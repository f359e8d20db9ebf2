#include <curl/curl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "extensions/network/HttpClient.h"
#include "peers/LocalPeer.h"

namespace {

using namespace engine;
using namespace engine::extension;

// The bytes of a vector's memory that are mapped in.
size_t residentBytes(const std::vector<char>& v) {
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = uintptr_t(v.data()) & ~(page - 1);
    const uintptr_t end = (uintptr_t(v.data()) + v.capacity() + page - 1) & ~(page - 1);
    std::vector<unsigned char> pages((end - begin) / page);
    if (v.capacity() == 0 || mincore(reinterpret_cast<void*>(begin), end - begin, pages.data()) != 0)
        return 0;
    return page * size_t(std::count_if(pages.begin(), pages.end(), [](unsigned char p) { return p & 1; }));
}

// The process's address space, in bytes.
size_t addressSpace() {
    FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (!statm)
        return 0;
    if (std::fscanf(statm, "%lu", &pages) != 1)
        pages = 0;
    std::fclose(statm);
    return size_t(pages) * size_t(sysconf(_SC_PAGESIZE));
}

// Records every delivered response with the frame it came in.
class Receiver : public CCObject {
public:
    struct Delivery {
        std::string tag;
        bool succeeded;
        int code;
        std::string body;
        std::string header;
        std::string error;
        int frame;
        size_t capacity; // of the body's memory
        size_t resident; // of that memory, in pages the system has mapped in
    };
    void onResponse(CCHttpClient*, CCHttpResponse* response) {
        const std::vector<char>& body = *response->getResponseData();
        const std::vector<char>& header = *response->getResponseHeader();
        deliveries.push_back({response->getHttpRequest()->getTag(), response->isSucceed(),
                              response->getResponseCode(), std::string(body.begin(), body.end()),
                              std::string(header.begin(), header.end()), response->getErrorBuffer(), *frame,
                              body.capacity(), residentBytes(body)});
    }
    std::vector<Delivery> deliveries;
    int* frame = nullptr;
};

class HttpClientTest : public ::testing::Test {
protected:
    // The receiver comes first: a missing peer fails the test, and TearDown still has what it releases.
    void SetUp() override {
        receiver = new Receiver();
        receiver->frame = &frame;
        ASSERT_GT(peer.port(), 0);
    }
    void TearDown() override {
        CCHttpClient::destroyInstance();
        CC_SAFE_RELEASE_NULL(receiver);
    }

    void send(const std::string& tag, int type, const std::string& path, const std::string& data = "",
              const std::vector<std::string>& headers = {}) {
        auto* request = new CCHttpRequest();
        request->setTag(tag.c_str());
        request->setRequestType(type);
        request->setUrl(path.find("://") == std::string::npos ? peer.url(path).c_str() : path.c_str());
        request->setRequestData(data.data(), data.size());
        request->setHeaders(headers);
        request->setResponseCallback(receiver, httpresponse_selector(Receiver::onResponse));
        CCHttpClient::getInstance()->send(request);
        request->release();
    }

    // Runs scheduler frames until n responses arrived (10 s at most).
    void framesUntil(size_t n) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (receiver->deliveries.size() < n && std::chrono::steady_clock::now() < end) {
            ++frame;
            CCDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(receiver->deliveries.size(), n);
    }

    peers::LocalPeer peer{"http_peer.py"};
    Receiver* receiver = nullptr;
    int frame = 0;
};

TEST_F(HttpClientTest, RequestKindsAndStatuses) {
    struct Case {
        int type;
        const char* path;
        const char* data;
        bool succeeded;
        int code;
        const char* body;
    };
    const Case cases[] = {
        {0, "/hello", "", true, 200, "hello"},
        {0, "/redirect", "", true, 200, "hello"},   // GET follows redirects
        {1, "/redirect", "x", false, 302, ""},      // POST does not
        {0, "/nocontent", "", false, 204, ""},      // only 200 is success
        {0, "/missing", "", false, 404, "missing"}, // the body still arrives
        {1, "/echo", "a=1&b=2", true, 200, "POST:a=1&b=2"},
        {2, "/echo", "put body", true, 200, "PUT:put body"},
        {3, "/thing", "", true, 200, "DELETE:/thing"},
        {4, "/hello", "", true, -1, ""}, // type never set: no traffic
        {7, "/hello", "", true, -1, ""},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        send(std::to_string(i), cases[i].type, cases[i].path, cases[i].data);
    EXPECT_EQ(CCHttpClient::getInstance()->getPendingCount(), int(std::size(cases)));
    framesUntil(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Receiver::Delivery& d = receiver->deliveries[i];
        EXPECT_EQ(d.tag, std::to_string(i)) << "delivered in sending order";
        EXPECT_EQ(d.succeeded, cases[i].succeeded) << cases[i].path;
        EXPECT_EQ(d.code, cases[i].code) << cases[i].path;
        EXPECT_EQ(d.body, cases[i].body) << cases[i].path;
        // A status other than 200 leaves no text from an earlier failure behind.
        EXPECT_EQ(d.error, "") << cases[i].path;
        if (i > 0) {
            EXPECT_GT(d.frame, receiver->deliveries[i - 1].frame) << "one response per frame";
        }
    }
    EXPECT_NE(receiver->deliveries[0].header.find("Content-Length: 5"), std::string::npos);
    EXPECT_EQ(CCHttpClient::getInstance()->getPendingCount(), 0);
    EXPECT_TRUE(CCDirector::sharedDirector()->getScheduler()->isTargetPaused(CCHttpClient::getInstance()));
}

TEST_F(HttpClientTest, HeadersAndTheDispatchSchedule) {
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    CCHttpClient* client = CCHttpClient::getInstance();
    EXPECT_TRUE(scheduler->isTargetPaused(client)) << "paused until something is sent";
    send("h", 0, "/headers", "", {"X-Test: header value"});
    EXPECT_FALSE(scheduler->isTargetPaused(client));
    framesUntil(1);
    EXPECT_EQ(receiver->deliveries[0].body, "header value");
    EXPECT_TRUE(scheduler->isTargetPaused(client));
    client->send(nullptr); // nothing to do
    EXPECT_EQ(client->getPendingCount(), 0);
}

TEST_F(HttpClientTest, ARequestWithoutTargetIsStillPerformed) {
    auto* request = new CCHttpRequest();
    request->setRequestType(CCHttpRequest::kHttpGet);
    request->setUrl(peer.url("/hello").c_str());
    CCHttpClient::getInstance()->send(request);
    EXPECT_EQ(request->retainCount(), 2u);
    send("after", 0, "/hello");
    framesUntil(1);
    EXPECT_EQ(receiver->deliveries[0].tag, "after");
    EXPECT_EQ(request->retainCount(), 1u) << "the response let go of it";
    request->release();
}

TEST_F(HttpClientTest, FailuresCarryTheirOwnErrorText) {
    std::string dir = std::filesystem::temp_directory_path() / "wm_http_tls_XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    std::string cert, key;
    ASSERT_TRUE(peers::makeSelfSignedCertificate(dir, &cert, &key));
    peers::LocalPeer tls("http_peer.py", {"--tls", cert, key});
    ASSERT_GT(tls.port(), 0);

    send("tls", 0, tls.url("/hello", "https"));
    send("refused", 0, "http://127.0.0.1:1/hello");
    framesUntil(2);
    CCHttpClient::getInstance()->setTimeoutForRead(1);
    send("timeout", 0, "/slow/3000");
    send("after", 0, "/missing");
    framesUntil(4);
    const auto& d = receiver->deliveries;
    EXPECT_FALSE(d[0].succeeded);
    EXPECT_EQ(d[0].code, -1) << "no HTTP status over a refused TLS session";
    EXPECT_NE(d[0].error.find("certificate"), std::string::npos) << d[0].error;
    EXPECT_FALSE(d[1].succeeded);
    EXPECT_FALSE(d[1].error.empty());
    EXPECT_FALSE(d[2].succeeded);
    EXPECT_NE(d[2].error.find("imed out"), std::string::npos) << d[2].error;
    EXPECT_FALSE(d[3].succeeded);
    EXPECT_EQ(d[3].code, 404);
    EXPECT_EQ(d[3].error, "") << "not the text of the failure before it";
    std::filesystem::remove_all(dir);
}

TEST_F(HttpClientTest, ARedirectLoopFailsWithoutHoldingTheRequestsBehindIt) {
    send("loop", 0, "/loop");
    send("after", 0, "/hello");
    framesUntil(2); // well inside the read time-out
    const auto& d = receiver->deliveries;
    EXPECT_FALSE(d[0].succeeded);
    EXPECT_EQ(d[0].error, "too many redirects");
    EXPECT_EQ(d[0].body, "");
    EXPECT_TRUE(d[1].succeeded);
    EXPECT_EQ(d[1].body, "hello");
}

TEST_F(HttpClientTest, BodiesOverTheSizeLimitFailWithoutABody) {
    CCHttpClient* client = CCHttpClient::getInstance();
    EXPECT_EQ(client->getMaxBodySize(), size_t(64) << 20);
    client->setMaxBodySize(3000);
    struct Case {
        const char* path;
        bool succeeded;
        size_t bytes;
    };
    const Case cases[] = {
        {"/big/3000", true, 3000}, // announced, at the limit
        {"/big/3001", false, 0},   // announced over it: refused before it arrives
        {"/big/5000000", false, 0},       {"/chunkedbig/3000", true, 3000}, // not announced, at the limit
        {"/chunkedbig/3001", false, 0}, // not announced: stopped as it arrives
        {"/chunkedbig/500000", false, 0}, {"/hello", true, 5},
    };
    for (const Case& c : cases)
        send(c.path, 0, c.path);
    framesUntil(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Receiver::Delivery& d = receiver->deliveries[i];
        EXPECT_EQ(d.succeeded, cases[i].succeeded) << cases[i].path;
        EXPECT_EQ(d.body.size(), cases[i].bytes) << cases[i].path;
        EXPECT_EQ(d.error, cases[i].succeeded ? "" : "the response body is larger than 3000 bytes")
            << cases[i].path;
    }
}

// Large bodies land in memory mapped ahead of the data, announced (one reservation) or not (grown
// while they arrive); every byte must be where it was sent.
TEST_F(HttpClientTest, LargeBodiesArriveWhole) {
    const size_t announced = 24u << 20;
    const size_t grown = 9u << 20;
    send("announced", 0, "/big/" + std::to_string(announced));
    send("grown", 0, "/chunkedbig/" + std::to_string(grown));
    framesUntil(2);
    const Receiver::Delivery& a = receiver->deliveries[0];
    ASSERT_TRUE(a.succeeded) << a.error;
    ASSERT_EQ(a.body.size(), announced);
    size_t wrong = 0;
    for (size_t i = 0; i < announced; ++i)
        wrong += static_cast<unsigned char>(a.body[i]) != i % 256;
    EXPECT_EQ(wrong, 0u);
    const Receiver::Delivery& g = receiver->deliveries[1];
    ASSERT_TRUE(g.succeeded) << g.error;
    EXPECT_EQ(g.body, std::string(grown, 'c'));
}

// The body's memory follows what arrives, not the length the server announces: a length past what
// the machine holds fails the request cleanly, and a short body of a large announced length has
// little more than itself mapped in, and keeps no more than itself once the transfer ends.
TEST_F(HttpClientTest, BodyMemoryFollowsTheDataNotTheAnnouncedLength) {
    struct Case {
        size_t maxBodySize;
        size_t announced;
        size_t sent;
        size_t mostMapped;
    };
    const size_t MiB = size_t(1) << 20;
    const Case cases[] = {
        {SIZE_MAX, size_t(1) << 40, 100, 8 * MiB},                           // a terabyte, with no limit
        {CCHttpClient::kDefaultMaxBodySize, size_t(64) << 20, 100, 8 * MiB}, // the limit itself
        {SIZE_MAX, size_t(64) << 30, 3000000, 16 * MiB},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        CCHttpClient::getInstance()->setMaxBodySize(c.maxBodySize);
        send(std::to_string(i), 0, "/lying/" + std::to_string(c.announced) + "/" + std::to_string(c.sent));
        framesUntil(i + 1);
        const Receiver::Delivery& d = receiver->deliveries[i];
        EXPECT_FALSE(d.succeeded) << c.announced;
        EXPECT_NE(d.error.find("bytes remaining"), std::string::npos) << d.error;
        EXPECT_EQ(d.body, std::string(c.sent, 'l'));
        EXPECT_EQ(d.capacity, c.sent) << "cut to what arrived: " << c.announced;
        EXPECT_LE(d.resident, c.mostMapped) << c.announced;
    }
}

// A length past the largest that libcurl reads is refused before the body arrives; where the game set
// no limit below it, the text says that such a length cannot be held instead of naming a limit.
TEST_F(HttpClientTest, AnnouncedLengthsPastWhatCanBeHeldAreRefusedAsSuch) {
    const size_t largest = size_t(INT64_MAX);
    const std::string cannot =
        "the response body's announced length is past the 9223372036854775807 bytes that can be held";
    struct Case {
        size_t maxBodySize;
        const char* announced;
        std::string error;
    };
    const Case cases[] = {
        {SIZE_MAX, "9223372036854775808", cannot}, // no limit
        {SIZE_MAX, "99999999999999999999", cannot},
        {largest + 1, "9223372036854775808", cannot}, // a limit past what a length can say
        {largest, "9223372036854775808", "the response body is larger than 9223372036854775807 bytes"},
        {1000, "9223372036854775808", "the response body is larger than 1000 bytes"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        CCHttpClient::getInstance()->setMaxBodySize(c.maxBodySize);
        send(std::to_string(i), 0, std::string("/lying/") + c.announced + "/100/0");
        framesUntil(i + 1);
        const Receiver::Delivery& d = receiver->deliveries[i];
        EXPECT_FALSE(d.succeeded) << i;
        EXPECT_EQ(d.error, c.error) << i;
        EXPECT_EQ(d.body, "") << i;
    }
}

// How many trickled bodies the peer is sending, asked on a connection of the test's own.
int trickling(const peers::LocalPeer& peer) {
    std::string body;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, peer.url("/trickling").c_str());
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* out) {
            static_cast<std::string*>(out)->append(data, size * count);
            return size * count;
        });
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    const bool ok = curl_easy_perform(curl) == CURLE_OK;
    curl_easy_cleanup(curl);
    return ok ? std::atoi(body.c_str()) : -1;
}

// Ending the client does not wait for a slow transfer: it is stopped, and neither it nor the request
// queued behind it is answered; the client lets go of both.
TEST_F(HttpClientTest, EndingTheClientStopsTheTransferInProgress) {
    CCHttpClient::getInstance()->setTimeoutForRead(30);
    std::vector<CCHttpRequest*> requests;
    for (const char* path : {"/trickle/67108864", "/hello"}) {
        auto* request = new CCHttpRequest();
        request->setRequestType(CCHttpRequest::kHttpGet);
        request->setUrl(peer.url(path).c_str());
        request->setResponseCallback(receiver, httpresponse_selector(Receiver::onResponse));
        CCHttpClient::getInstance()->send(request);
        requests.push_back(request);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (trickling(peer) != 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(trickling(peer), 1) << "the slow body is under way";

    const auto start = std::chrono::steady_clock::now();
    CCHttpClient::destroyInstance();
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // A correctness bound, far below the read time-out it used to wait for.
    EXPECT_LT(took.count(), 5000);
    EXPECT_TRUE(receiver->deliveries.empty());
    for (CCHttpRequest* request : requests) {
        EXPECT_EQ(request->retainCount(), 1u) << request->getUrl();
        request->release();
    }
}

// A finished response waits for its frame in no more memory than what arrived: forty short bodies of
// lying lengths, all finished before a frame runs, take little address space between them.
TEST_F(HttpClientTest, WaitingResponsesHoldOnlyWhatArrived) {
    const size_t MiB = size_t(1) << 20;
    const size_t lies = 40;
    const size_t trickled = 256 * 1024;
    const size_t before = addressSpace();
    for (size_t i = 0; i < lies; ++i)
        send("lie", 0, "/lying/" + std::to_string(60 * MiB) + "/100/0");
    // One request at a time: once this one is under way, every lie is finished and queued. Under the
    // sanitizers the forty lies take about 12 s of CPU (each 60 MiB reservation's shadow is written and
    // its pages faulted in), which a test run with twice as many jobs as cores doubles.
    send("trickle", 0, "/trickle/" + std::to_string(trickled));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int underWay = 0;
    while ((underWay = trickling(peer)) != 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const size_t waiting = addressSpace();
    ASSERT_EQ(underWay, 1);
    ASSERT_TRUE(receiver->deliveries.empty());
    // 2.4 GB if each kept its announced length; the sanitizer's quarantine of freed blocks (256 MiB)
    // still holds a few of the 60 MiB ones.
    EXPECT_LT(waiting, before + 512 * MiB) << (waiting - before) / MiB << " MiB";

    framesUntil(lies + 1);
    for (size_t i = 0; i < lies; ++i) {
        const Receiver::Delivery& d = receiver->deliveries[i];
        EXPECT_FALSE(d.succeeded) << i;
        EXPECT_NE(d.error.find("bytes remaining"), std::string::npos) << d.error;
        EXPECT_EQ(d.body, std::string(100, 'l')) << i;
        EXPECT_EQ(d.capacity, d.body.size()) << i;
    }
    const Receiver::Delivery& t = receiver->deliveries[lies];
    EXPECT_TRUE(t.succeeded) << t.error;
    EXPECT_EQ(t.body, std::string(trickled, 't'));
    EXPECT_EQ(t.capacity, trickled);
}

} // namespace
