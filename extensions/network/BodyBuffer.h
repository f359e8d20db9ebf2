#ifndef EXTENSIONS_NETWORK_BODYBUFFER_H
#define EXTENSIONS_NETWORK_BODYBUFFER_H

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace extension {

// Gathers a response body into a vector whose memory follows what has arrived rather than what the
// server announced. An announced length is taken as address space at most kReserveAhead past the
// data (so that a true length lands in one allocation), and the pages of a large body are mapped in
// by helper threads (in huge pages where the system allows) at most kMapAhead past the data, so that
// the transfer does not stop reading the socket for page faults (costly on virtual machines) and a
// length announced and not sent commits little memory.
class BodyBuffer {
public:
    static constexpr size_t kReserveAhead = 256u << 20;
    // Pages are mapped in as far past the data as has arrived, at least kMinMapAhead, at most kMapAhead.
    static constexpr size_t kMinMapAhead = 4u << 20;
    static constexpr size_t kMapAhead = 64u << 20;

    // The body (left empty by the caller) may hold at most limit bytes; announced says that the limit
    // is a length the server announced.
    BodyBuffer(std::vector<char>* body, size_t limit, bool announced);
    BodyBuffer(const BodyBuffer&) = delete;
    BodyBuffer& operator=(const BodyBuffer&) = delete;

    // Appends the data (within the limit). False, with the body as it was, when no memory for it can
    // be had; notHeld() then tells the size that could not be held.
    bool append(const char* data, size_t length);
    // What could not be held when append or finish found no memory: the announced length, the size
    // the body was to grow to, or for finish the data's own size.
    size_t notHeld() const { return m_notHeld; }
    // Ends the body: the memory and address space past the data are given back, so that a response
    // waiting for its frame holds no more than what arrived. False, with the body as it was, when no
    // memory for it can be had.
    bool finish();

private:
    // Maps pages in on threads of their own, nearest the data first, only as far as it is allowed.
    class PageMapper {
    public:
        PageMapper(uintptr_t begin, uintptr_t end);
        ~PageMapper();
        PageMapper(const PageMapper&) = delete;
        PageMapper& operator=(const PageMapper&) = delete;

        // Lets the threads map the pages below end.
        void allow(uintptr_t end);

    private:
        const uintptr_t m_begin;
        const uintptr_t m_end;
        std::vector<std::thread> m_threads;
        std::mutex m_mutex;
        std::condition_variable m_condition;
        uintptr_t m_allowed; // guarded by m_mutex, like m_stop
        bool m_stop = false;
        uintptr_t m_told; // the last end passed on; the writer's own
    };

    bool grow(size_t needed);

    std::vector<char>& m_body;
    const size_t m_limit;
    const bool m_announced;
    std::unique_ptr<PageMapper> m_mapper; // of the body's memory, while it is large
    size_t m_notHeld = 0;
};

} // namespace extension
} // namespace engine

#endif
