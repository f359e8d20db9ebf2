#ifndef EXTENSIONS_NETWORK_WSTHREADHELPER_H
#define EXTENSIONS_NETWORK_WSTHREADHELPER_H

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

#include "cocoa/CCObject.h"
#include "extensions/network/WebSocket.h"

namespace engine {
namespace extension {

// One queued message between the main thread and a socket's worker.
struct WsThreadMessage {
    enum Kind { kSendText = 0, kSendBinary = 1, kOpen = 2, kMessage = 3, kError = 4, kClose = 5 };
    int kind = kOpen;
    WsFrameData* data = nullptr; // owned; bytes allocated with new[]
};

void freeWsMessage(WsThreadMessage& message);

// The two queues of one socket, its worker thread and the per-frame delivery on the main thread. The
// worker runs the socket's loop step until told to quit; the step itself waits for work.
class WsThreadHelper : public CCObject {
public:
    explicit WsThreadHelper(WebSocket* socket);
    ~WsThreadHelper() override;

    bool createThread();
    void joinThread();
    void quit() { m_quit = true; }

    void sendToUIThread(const WsThreadMessage& message);
    // True when the worker's queue was empty before: only then may the worker need waking.
    bool sendToWorker(const WsThreadMessage& message);
    // Takes the oldest message for the worker, if any.
    bool takeForWorker(WsThreadMessage* message);
    bool hasWorkForWorker();

    // Delivers at most one message to the socket.
    void update(float dt) override;

private:
    void workerLoop();

    WebSocket* m_socket;
    std::mutex m_uiMutex;
    std::deque<WsThreadMessage> m_uiMessages;
    std::mutex m_workerMutex;
    std::deque<WsThreadMessage> m_workerMessages;
    std::thread m_thread;
    std::atomic<bool> m_quit{false};
};

} // namespace extension
} // namespace engine

#endif
