#ifndef GAME_NET_CSOCKETSENDTHREAD_H
#define GAME_NET_CSOCKETSENDTHREAD_H

#include <atomic>
#include <cstdint>
#include <mutex>
#include <semaphore.h>
#include <thread>
#include <vector>

#include "net/TSwitchList.h"

class CClientSocket;

// One queued message: a copy of 1 to 8192 bytes.
struct SendDataBag {
    int32_t length = 0;
    std::vector<uint8_t> bytes;

    SendDataBag() = default;
    SendDataBag(const void* data, int32_t size);
    bool IsValid() const;
};

// Write side of the game connection. The main thread queues whole messages; a worker thread of its
// own, woken through a per-sender semaphore that counts posts, writes each as one frame (u16
// little-endian length, then the body). Messages queued while no connection is up wait for the
// next one.
class CSocketSendThread {
public:
    static constexpr int kMaxMessage = 8192;

    CSocketSendThread();
    ~CSocketSendThread();
    CSocketSendThread(const CSocketSendThread&) = delete;
    CSocketSendThread& operator=(const CSocketSendThread&) = delete;

    // Told when a write fails, with the generation given to Start.
    void SetOwner(CClientSocket* owner) { m_pOwner = owner; }

    // Starts the worker on a connected descriptor (after joining a previous worker). 0 for -1.
    int Start(int fd, unsigned generation = 0);
    // Queues a copy of 1 to 8192 bytes: 1; otherwise the message is dropped: 0.
    int Send(const void* data, int length);
    // Ends the worker and discards what is queued; nothing when already stopped. From the worker
    // itself it only asks the worker to end.
    void Stop();

    bool IsStarted() const { return m_started; }
    bool IsQuit() const { return m_quit; }
    int GetDescriptor() const { return m_fd; }

private:
    void ThreadProc();
    bool WriteBag(const SendDataBag& bag);
    void Post();

    CClientSocket* m_pOwner;
    std::atomic<bool> m_quit;
    std::atomic<bool> m_started;
    std::atomic<int> m_fd;
    std::thread m_thread;
    sem_t m_semaphore;
    bool m_semaphoreOk;
    TSwitchList<SendDataBag> m_queue;
    uint8_t m_buffer[2 + kMaxMessage];
    unsigned m_generation;
    std::mutex m_control; // Start and Stop from different threads
};

#endif
