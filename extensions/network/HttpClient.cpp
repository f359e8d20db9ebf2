/*
 * Runs HTTP requests one after another on a worker thread and hands each response to its callback
 * from a scheduler callback on the main thread. Sending puts a retained request in the first queue
 * and wakes the worker, which turns it into a response in the second queue, where the dispatch
 * finds it. Each queue has a mutex of its own. The pending count has none: it belongs to the main
 * thread and decides when the dispatch is paused.
 */
#include "extensions/network/HttpClient.h"

#include <curl/curl.h>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "extensions/network/CurlTransfer.h"

namespace engine {
namespace extension {

namespace {
CCHttpClient* s_instance = nullptr;
}

CCHttpClient* CCHttpClient::getInstance() {
    if (!s_instance)
        s_instance = new CCHttpClient();
    return s_instance;
}

void CCHttpClient::destroyInstance() {
    if (!s_instance)
        return;
    // Unscheduling comes first, so that no dispatch is called on a client that is going away.
    CCDirector::sharedDirector()->getScheduler()->unscheduleAllForTarget(s_instance);
    CCHttpClient* client = s_instance;
    s_instance = nullptr;
    client->release();
}

CCHttpClient::CCHttpClient() {
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    // Interval 0 asks for a call on each frame; the pause that follows holds until send has
    // something to wait for.
    scheduler->scheduleSelector(schedule_selector(CCHttpClient::dispatchResponses), this, 0, false);
    scheduler->pauseTarget(this);
}

CCHttpClient::~CCHttpClient() {
    {
        // The flag is set under the mutex so that the worker cannot test it, miss the notification
        // and then sleep for good.
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_quit = true;
    }
    m_requestCondition.notify_all();
    if (m_worker.joinable())
        m_worker.join();
    // The queues are emptied after the join because the worker may still add the response of a
    // stopped transfer.
    for (CCHttpRequest* request : m_requests)
        request->release();
    for (CCHttpResponse* response : m_responses)
        response->release();
}

void CCHttpClient::startWorker() {
    if (m_worker.joinable())
        return;
    // libcurl's global state is set up before the thread that uses it exists.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_worker = std::thread(&CCHttpClient::workerLoop, this);
}

void CCHttpClient::send(CCHttpRequest* request) {
    startWorker();
    if (!request)
        return;
    ++m_pendingCount;
    request->retain();
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_requests.push_back(request);
    }
    m_requestCondition.notify_one();
    CCDirector::sharedDirector()->getScheduler()->resumeTarget(this);
}

void CCHttpClient::workerLoop() {
    for (;;) {
        CCHttpRequest* request = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_requestMutex);
            m_requestCondition.wait(lock, [this] { return m_quit || !m_requests.empty(); });
            // Quitting wins over waiting requests; the destructor releases those.
            if (m_quit)
                return;
            request = m_requests.front();
            m_requests.pop_front();
        }
        // No lock is held during the transfer, so send does not wait for the network.
        CCHttpResponse* response = perform(request);
        request->release(); // the response holds it now
        std::lock_guard<std::mutex> lock(m_responseMutex);
        m_responses.push_back(response);
    }
}

CCHttpResponse* CCHttpClient::perform(CCHttpRequest* request) {
    auto* response = new CCHttpResponse(request);
    response->setResponseCode(-1);
    const int type = request->getRequestType();
    if (type < CCHttpRequest::kHttpGet || type > CCHttpRequest::kHttpDelete) {
        // Nothing to send for a request whose type was never set.
        response->setSucceed(true);
        return response;
    }
    CurlTransfer transfer;
    // m_quit doubles as the stop flag, and it outlives the transfer because the destructor joins
    // the worker.
    bool configured =
        transfer.configure(request->getUrl(), request->getHeaders(), m_timeoutForConnect, m_timeoutForRead,
                           m_maxBodySize, response->getResponseData(), response->getResponseHeader()) &&
        transfer.setStopFlag(&m_quit);
    // GET and DELETE follow redirects. For POST and PUT a 302 is the final answer: the code is 302
    // and the request counts as failed, since only 200 succeeds.
    switch (type) {
    case CCHttpRequest::kHttpGet:
        configured = configured && transfer.setOption(CURLOPT_FOLLOWLOCATION, 1L);
        break;
    case CCHttpRequest::kHttpPost:
        configured = configured && transfer.setOption(CURLOPT_POST, 1L) &&
                     transfer.setPostData(request->getRequestData());
        break;
    case CCHttpRequest::kHttpPut:
        configured = configured && transfer.setOption(CURLOPT_CUSTOMREQUEST, "PUT") &&
                     transfer.setPostData(request->getRequestData());
        break;
    default:
        configured = configured && transfer.setOption(CURLOPT_CUSTOMREQUEST, "DELETE") &&
                     transfer.setOption(CURLOPT_FOLLOWLOCATION, 1L);
        break;
    }
    long code = -1;
    const bool ok = configured && transfer.perform(&code);
    response->setResponseCode(int(code));
    response->setSucceed(ok);
    if (!ok)
        response->setErrorBuffer(configured ? transfer.errorText() : "the request could not be configured");
    return response;
}

void CCHttpClient::dispatchResponses(float) {
    CCHttpResponse* response = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_responseMutex);
        if (!m_responses.empty()) {
            response = m_responses.front();
            m_responses.pop_front();
        }
    }
    if (response) {
        // Counted down before the callback, so that a send made inside it (0 back to 1) keeps the
        // dispatch running below.
        --m_pendingCount;
        CCHttpRequest* request = response->getHttpRequest();
        CCObject* target = request->getTarget();
        SEL_HttpResponse selector = request->getSelector();
        if (target && selector)
            (target->*selector)(this, response);
        response->release();
    }
    if (m_pendingCount == 0)
        CCDirector::sharedDirector()->getScheduler()->pauseTarget(this);
}

} // namespace extension
} // namespace engine
