#ifndef EXTENSIONS_NETWORK_HTTPCLIENT_H
#define EXTENSIONS_NETWORK_HTTPCLIENT_H

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "extensions/network/HttpRequest.h"
#include "extensions/network/HttpResponse.h"

namespace engine {
namespace extension {

// Performs requests one after another on one worker thread and hands the responses back on the main
// thread, at most one per frame, through a scheduler callback that runs only while responses are due.
class CCHttpClient : public CCObject {
public:
    // The default largest response body; a larger one fails its request and is dropped.
    static constexpr size_t kDefaultMaxBodySize = 64u * 1024u * 1024u;

    static CCHttpClient* getInstance();
    // Stops the worker and drops what is still queued; a transfer in progress is stopped and its
    // request dropped too.
    static void destroyInstance();

    // Queues the request (retained until its response is delivered). Main thread only.
    void send(CCHttpRequest* request);

    void setTimeoutForConnect(int seconds) { m_timeoutForConnect = seconds; }
    int getTimeoutForConnect() const { return m_timeoutForConnect; }
    void setTimeoutForRead(int seconds) { m_timeoutForRead = seconds; }
    int getTimeoutForRead() const { return m_timeoutForRead; }
    void setMaxBodySize(size_t bytes) { m_maxBodySize = bytes; }
    size_t getMaxBodySize() const { return m_maxBodySize; }

    // Requests sent and not yet delivered.
    int getPendingCount() const { return m_pendingCount; }

    // Scheduler callback: delivers the oldest finished response, if any.
    void dispatchResponses(float dt);

private:
    CCHttpClient();
    ~CCHttpClient() override;

    void startWorker();
    void workerLoop();
    CCHttpResponse* perform(CCHttpRequest* request);

    // Set on the main thread, read by the worker for each transfer.
    std::atomic<int> m_timeoutForConnect{30};
    std::atomic<int> m_timeoutForRead{60};
    std::atomic<size_t> m_maxBodySize{kDefaultMaxBodySize};
    int m_pendingCount = 0;

    std::mutex m_requestMutex;
    std::condition_variable m_requestCondition;
    std::deque<CCHttpRequest*> m_requests; // each holds one reference
    // Set under m_requestMutex; the transfer in progress reads it too.
    std::atomic<bool> m_quit{false};
    std::mutex m_responseMutex;
    std::deque<CCHttpResponse*> m_responses; // each holds one reference
    std::thread m_worker;
};

} // namespace extension
} // namespace engine

#endif
