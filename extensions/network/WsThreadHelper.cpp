/*
 * Runs a socket's steps on a worker thread and carries messages both ways through two queues, each
 * under its own mutex. The worker makes the start step, repeats the loop step until m_quit is set,
 * then makes the end step, while the scheduler calls update on the main thread to hand over one
 * waiting message per frame. A queue owns the data of its messages until they are taken.
 */
#include "extensions/network/WsThreadHelper.h"

#include "CCDirector.h"
#include "CCScheduler.h"
#include "cocoa/CCRetainPtr.h"

namespace engine {
namespace extension {

void freeWsMessage(WsThreadMessage& message) {
    if (message.data) {
        delete[] message.data->bytes;
        delete message.data;
        message.data = nullptr;
    }
}

WsThreadHelper::WsThreadHelper(WebSocket* socket) : m_socket(socket) {
    CCDirector::sharedDirector()->getScheduler()->scheduleUpdateForTarget(this, 0, false);
}

WsThreadHelper::~WsThreadHelper() {
    // The join comes first so that the worker has ended before the leftover messages are freed
    // without a lock.
    joinThread();
    CCDirector::sharedDirector()->getScheduler()->unscheduleAllForTarget(this);
    for (WsThreadMessage& message : m_uiMessages)
        freeWsMessage(message);
    for (WsThreadMessage& message : m_workerMessages)
        freeWsMessage(message);
}

bool WsThreadHelper::createThread() {
    try {
        m_thread = std::thread(&WsThreadHelper::workerLoop, this);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void WsThreadHelper::joinThread() {
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) {
        m_quit = true;
        m_thread.join();
    }
}

void WsThreadHelper::sendToUIThread(const WsThreadMessage& message) {
    std::lock_guard<std::mutex> lock(m_uiMutex);
    m_uiMessages.push_back(message);
}

bool WsThreadHelper::sendToWorker(const WsThreadMessage& message) {
    std::lock_guard<std::mutex> lock(m_workerMutex);
    const bool wasEmpty = m_workerMessages.empty();
    m_workerMessages.push_back(message);
    return wasEmpty;
}

bool WsThreadHelper::takeForWorker(WsThreadMessage* message) {
    std::lock_guard<std::mutex> lock(m_workerMutex);
    if (m_workerMessages.empty())
        return false;
    *message = m_workerMessages.front();
    m_workerMessages.pop_front();
    return true;
}

bool WsThreadHelper::hasWorkForWorker() {
    std::lock_guard<std::mutex> lock(m_workerMutex);
    return !m_workerMessages.empty();
}

void WsThreadHelper::update(float) {
    WsThreadMessage message;
    {
        // The lock ends before the delegate is called, so the worker can go on queuing while the
        // delegate runs.
        std::lock_guard<std::mutex> lock(m_uiMutex);
        if (m_uiMessages.empty())
            return;
        message = m_uiMessages.front();
        m_uiMessages.pop_front();
    }
    // The delegate may destroy the socket (and with it its reference to this helper).
    const CCRetainPtr<WsThreadHelper> hold(this);
    m_socket->onMessageForUIThread(&message);
    // Only the local message is used from here on, since m_socket may already be gone.
    freeWsMessage(message);
}

void WsThreadHelper::workerLoop() {
    m_socket->onWorkerStarted();
    while (!m_quit)
        m_socket->onWorkerLoop();
    m_socket->onWorkerEnded();
}

} // namespace extension
} // namespace engine
