#include "extensions/network/BodyBuffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <exception>
#include <new>

namespace engine {
namespace extension {

namespace {
constexpr size_t kHugePageSize = 2u << 20;
// Bodies at least this large are kept in huge pages and mapped in ahead of the data.
constexpr size_t kLargeBody = 4 * kHugePageSize;

// Pages mapped in per step of the page mapper, which can stop between steps, and its threads at most.
constexpr size_t kMapStep = 4u << 20;
constexpr size_t kMapThreads = 4;

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14; older kernels refuse it and the writes fault as before
#endif

uintptr_t hugePageDown(uintptr_t address) {
    return address & ~uintptr_t(kHugePageSize - 1);
}
} // namespace

BodyBuffer::PageMapper::PageMapper(uintptr_t begin, uintptr_t end)
    : m_begin(begin), m_end(end), m_allowed(begin), m_told(begin) {
    // Memory the system has handed back to a virtual machine's host is slow to map again, one thread
    // at a time; several threads map it faster. Thread i maps steps i, i + n, ... so that the pages
    // nearest the data come first.
    const size_t length = end - begin;
    const size_t steps = (length + kMapStep - 1) / kMapStep;
    const size_t threads =
        std::min<size_t>({kMapThreads, std::max(1u, std::thread::hardware_concurrency()), steps});
    try {
        for (size_t first = 0; first < threads; ++first) {
            m_threads.emplace_back([this, length, first, threads] {
                for (size_t done = first * kMapStep; done < length; done += threads * kMapStep) {
                    const size_t step = std::min(kMapStep, length - done);
                    {
                        std::unique_lock<std::mutex> lock(m_mutex);
                        m_condition.wait(lock, [&] { return m_stop || m_allowed >= m_begin + done + step; });
                        if (m_stop)
                            return;
                    }
                    // Advice only: where it is refused, the writes map the pages as they come.
                    if (madvise(reinterpret_cast<void*>(m_begin + done), step, MADV_POPULATE_WRITE) != 0)
                        return;
                }
            });
        }
    } catch (const std::exception&) {
        // No more threads (or memory for one) to spare: the writes map the rest as they come.
    }
}

BodyBuffer::PageMapper::~PageMapper() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_condition.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void BodyBuffer::PageMapper::allow(uintptr_t end) {
    end = std::min(end, m_end);
    // The threads wait for whole steps: telling them of less is no use.
    if (end < m_told + kMapStep && end < m_end)
        return;
    m_told = end;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_allowed = end;
    }
    m_condition.notify_all();
}

BodyBuffer::BodyBuffer(std::vector<char>* body, size_t limit, bool announced)
    : m_body(*body), m_limit(limit), m_announced(announced) {}

// Moves the body to memory with room for needed bytes and more: up to the announced length (at most
// kReserveAhead past the data), or twice what it had where no length was announced.
bool BodyBuffer::grow(size_t needed) {
    const size_t left = m_limit > needed ? m_limit - needed : 0;
    const size_t capacity = m_announced ? needed + std::min(kReserveAhead, left)
                                        : std::max(needed, std::min(2 * m_body.capacity(), m_limit));
    m_mapper.reset(); // the memory it maps is about to move
    try {
        m_body.reserve(capacity);
    } catch (const std::exception&) { // std::bad_alloc, or std::length_error past what a vector holds
        m_notHeld = m_announced ? m_limit : capacity;
        return false;
    }
    if (m_body.capacity() < kLargeBody)
        return true;
    // Huge pages for the memory past the data: one fault per huge page instead of one per small page.
    const uintptr_t start = uintptr_t(m_body.data());
    const uintptr_t begin = hugePageDown(start + m_body.size() + kHugePageSize - 1);
    const uintptr_t end = hugePageDown(start + m_body.capacity());
    if (end <= begin)
        return true;
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE); // advice only
    try {
        m_mapper = std::make_unique<PageMapper>(begin, end);
    } catch (const std::bad_alloc&) {
        // The writes map the pages as they come.
    }
    return true;
}

bool BodyBuffer::append(const char* data, size_t length) {
    if (length > m_body.capacity() - m_body.size() && !grow(m_body.size() + length))
        return false;
    m_body.insert(m_body.end(), data, data + length);
    if (m_mapper) {
        const size_t ahead = std::clamp(m_body.size(), kMinMapAhead, kMapAhead);
        m_mapper->allow(uintptr_t(m_body.data()) + m_body.size() + ahead);
    }
    return true;
}

bool BodyBuffer::finish() {
    m_mapper.reset(); // before the memory it maps goes
    if (m_body.capacity() == m_body.size())
        return true; // an announced length that was kept, or nothing reserved
    try {
        // A vector gives back no part of its block: an exact copy does.
        std::vector<char>(m_body.begin(), m_body.end()).swap(m_body);
    } catch (const std::bad_alloc&) {
        m_notHeld = m_body.size();
        return false;
    }
    return true;
}

} // namespace extension
} // namespace engine
