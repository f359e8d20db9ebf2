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
    // Bytes of its frame (length and body) already written by the caller's own attempt, on the
    // descriptor of that start.
    uint32_t written = 0;
    unsigned start = 0;

    SendDataBag() = default;
    SendDataBag(const void* data, int32_t size);
    bool IsValid() const;
};

// Write side of the game connection. Each message goes out as one frame (u16 little-endian length,
// then the body). When nothing is waiting and the socket takes the whole frame at once, the caller
// writes it itself, without waiting; otherwise the message (or the rest of its frame) is queued for
// a worker thread of its own, woken through a per-sender semaphore that counts posts, which makes
// the blocking writes and reports a failed one. Messages queued while no connection is up wait for
// the next one.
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
    // The caller's attempt: when the writer is free, a worker is up and nothing waits, writes what
    // the socket takes at once and queues the rest ahead of everything. False when it made none.
    bool TryWriteNow(const void* data, int length);
    // The frame of length body bytes in m_buffer.
    size_t Frame(const void* body, int32_t length);
    void Post();

    CClientSocket* m_pOwner;
    std::atomic<bool> m_quit;
    std::atomic<bool> m_started;
    std::atomic<int> m_fd;
    std::thread m_thread;
    sem_t m_semaphore;
    bool m_semaphoreOk;
    TSwitchList<SendDataBag> m_queue;
    // Held for every write to the descriptor, so the caller's and the worker's writes never
    // interleave, and while the worker takes a message off its list.
    std::mutex m_writing;
    uint8_t m_buffer[2 + kMaxMessage]; // the frame being written, under m_writing
    unsigned m_generation;
    // Counts Start calls, so a frame's rest never goes to a later descriptor. Under m_writing.
    unsigned m_starts;
    std::mutex m_control; // Start and Stop from different threads
};

#endif
