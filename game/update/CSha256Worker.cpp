/*
 * Passes bytes from the calling thread to a hashing thread through a queue of fixed-size blocks.
 * update fills m_current and queues it when full; run hashes the queued blocks in order and
 * returns them through m_spare for reuse. m_mutex guards the queue, the spares, the block count
 * and the finished flag, while m_current belongs to the caller. hex and matches call finish first,
 * so the digest is read after the thread has ended.
 */
#include "update/CSha256Worker.h"

#include <algorithm>
#include <system_error>

namespace {
// Bytes per block, and blocks at most (hashed, waiting or being filled): a bound on the memory held.
constexpr size_t kBlockSize = 1u << 20;
constexpr size_t kMaxBlocks = 4;
} // namespace

CSha256Worker::CSha256Worker() {
    try {
        m_thread = std::thread(&CSha256Worker::run, this);
    } catch (const std::system_error&) {
        // Hashed at once instead.
    }
}

CSha256Worker::~CSha256Worker() {
    finish();
}

void CSha256Worker::run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_finished || !m_full.empty(); });
        if (m_full.empty())
            return; // finished, and every block hashed
        std::vector<char> block = std::move(m_full.front());
        m_full.pop_front();
        // Hashing runs unlocked so the caller can go on queueing; m_sha needs no lock, as the
        // caller leaves it alone until the join.
        lock.unlock();
        m_sha.update(block.data(), block.size());
        lock.lock();
        block.clear();
        m_spare.push_back(std::move(block));
        m_changed.notify_all();
    }
}

void CSha256Worker::update(const void* bytes, size_t length) {
    if (!m_thread.joinable()) {
        m_sha.update(bytes, length);
        return;
    }
    const char* from = static_cast<const char*>(bytes);
    while (length > 0) {
        // Capacity 0 means no block is held, as handOver leaves a fresh vector; a recycled block
        // is empty but keeps its capacity.
        if (m_current.capacity() == 0) {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_spare.empty() && m_blocks < kMaxBlocks) {
                ++m_blocks;
                lock.unlock();
                m_current.reserve(kBlockSize);
            } else {
                // With all four blocks queued or being hashed, the caller waits here until the
                // thread gives one back.
                m_changed.wait(lock, [this] { return !m_spare.empty(); });
                m_current = std::move(m_spare.back());
                m_spare.pop_back();
            }
        }
        const size_t n = std::min(length, kBlockSize - m_current.size());
        m_current.insert(m_current.end(), from, from + n);
        from += n;
        length -= n;
        if (m_current.size() == kBlockSize)
            handOver();
    }
}

void CSha256Worker::handOver() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_full.push_back(std::move(m_current));
    }
    m_current = std::vector<char>();
    m_changed.notify_all();
}

void CSha256Worker::finish() {
    if (!m_thread.joinable())
        return;
    // The partial block must go in before m_finished is set: run returns on seeing the flag with
    // an empty queue, and these bytes would be lost.
    if (!m_current.empty())
        handOver();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

std::string CSha256Worker::hex() {
    finish();
    return m_sha.hex();
}

bool CSha256Worker::matches(const char* expected) {
    finish();
    return m_sha.matches(expected);
}
