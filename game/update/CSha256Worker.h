#ifndef GAME_UPDATE_CSHA256WORKER_H
#define GAME_UPDATE_CSHA256WORKER_H

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "update/CSha256.h"

// SHA-256 worked out on a thread of its own: the bytes are copied into blocks that the thread hashes
// while the caller goes on reading and writing. Where no thread can be had, the bytes are hashed at
// once.
class CSha256Worker {
public:
    CSha256Worker();
    ~CSha256Worker();
    CSha256Worker(const CSha256Worker&) = delete;
    CSha256Worker& operator=(const CSha256Worker&) = delete;

    void update(const void* bytes, size_t length);
    // As CSha256's, once every byte given is hashed; the object is finished afterwards.
    std::string hex();
    bool matches(const char* expected);

private:
    void run();
    void handOver();
    void finish();

    CSha256 m_sha;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<char>> m_full; // blocks waiting for the thread, in order
    std::vector<std::vector<char>> m_spare;
    std::vector<char> m_current;
    size_t m_blocks = 0; // made so far, at most kMaxBlocks
    bool m_finished = false;
    std::thread m_thread;
};

#endif
