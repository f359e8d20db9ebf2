#include "net/CSocketSendThread.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "net/CClientSocket.h"
#include "net/SocketApi.h"

namespace {
// The sender whose worker runs on this thread, so Stop can tell it is called from there.
thread_local const CSocketSendThread* t_worker = nullptr;
} // namespace

SendDataBag::SendDataBag(const void* data, int32_t size) {
    if (data && size > 0 && size <= CSocketSendThread::kMaxMessage) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes.assign(p, p + size);
        length = size;
    }
}

bool SendDataBag::IsValid() const {
    return length >= 1 && length <= CSocketSendThread::kMaxMessage && bytes.size() == size_t(length);
}

CSocketSendThread::CSocketSendThread()
    : m_pOwner(nullptr), m_quit(false), m_started(false), m_fd(0), m_semaphoreOk(false), m_buffer{},
      m_generation(0), m_starts(0) {
    m_semaphoreOk = ::sem_init(&m_semaphore, 0, 0) == 0;
}

CSocketSendThread::~CSocketSendThread() {
    Stop();
    {
        std::lock_guard<std::mutex> lock(m_control);
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    if (m_semaphoreOk) {
        ::sem_destroy(&m_semaphore);
    }
}

void CSocketSendThread::Post() {
    if (m_semaphoreOk) {
        ::sem_post(&m_semaphore);
    }
}

int CSocketSendThread::Start(int fd, unsigned generation) {
    if (fd < 0 || !m_semaphoreOk) {
        return 0;
    }
    std::lock_guard<std::mutex> lock(m_control);
    if (m_thread.joinable()) {
        // Never two workers on one queue.
        m_quit = true;
        Post();
        m_thread.join();
    }
    {
        // A caller's write sees the new descriptor and its start together.
        std::lock_guard<std::mutex> writing(m_writing);
        m_fd = fd;
        m_generation = generation;
        ++m_starts;
        m_quit = false;
    }
    try {
        m_thread = std::thread(&CSocketSendThread::ThreadProc, this);
    } catch (const std::system_error&) {
        std::lock_guard<std::mutex> writing(m_writing);
        m_quit = true;
        m_fd = -1;
        return 0;
    }
    m_started = true;
    return 1;
}

int CSocketSendThread::Send(const void* data, int length) {
    if (!data || length <= 0 || length > kMaxMessage || !m_semaphoreOk) {
        return 0;
    }
    if (TryWriteNow(data, length)) {
        return 1;
    }
    SendDataBag bag(data, length);
    m_queue.Push(std::move(bag));
    Post();
    return 1;
}

size_t CSocketSendThread::Frame(const void* body, int32_t length) {
    m_buffer[0] = uint8_t(length & 0xFF);
    m_buffer[1] = uint8_t(length >> 8);
    std::memcpy(m_buffer + 2, body, size_t(length));
    return size_t(length) + 2;
}

bool CSocketSendThread::TryWriteNow(const void* data, int length) {
    // Never wait here: the worker may be in a blocking write.
    std::unique_lock<std::mutex> writing(m_writing, std::try_to_lock);
    if (!writing.owns_lock() || !m_started || m_quit || m_fd < 0 || !m_queue.Idle()) {
        return false;
    }
    const size_t total = Frame(data, length);
    size_t sent = 0;
    while (sent < total) {
        const long n = SocketSendNow(m_fd, m_buffer + sent, total - sent);
        if (n > 0) {
            sent += size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // A full socket or an error: the worker writes the rest and reports a failure.
            break;
        }
    }
    if (sent == total) {
        return true;
    }
    if (sent == 0) {
        return false;
    }
    SendDataBag rest(data, length);
    rest.written = uint32_t(sent);
    rest.start = m_starts;
    m_queue.PushFront(std::move(rest));
    Post();
    return true;
}

void CSocketSendThread::Stop() {
    if (t_worker == this) {
        // A failed write closing the connection: the worker drops the rest of its pass and ends.
        m_quit = true;
        Post();
        return;
    }
    std::lock_guard<std::mutex> lock(m_control);
    if (m_quit) {
        if (m_thread.joinable()) {
            m_thread.join();
        }
        return;
    }
    m_quit = true;
    Post();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    // Waits out a write the caller may be making.
    std::lock_guard<std::mutex> writing(m_writing);
    m_queue.Clear();
    m_fd = -1;
}

void CSocketSendThread::ThreadProc() {
    t_worker = this;
    bool failed = false;
    while (!m_quit) {
        if (::sem_wait(&m_semaphore) != 0) {
            continue;
        }
        if (m_quit) {
            break;
        }
        m_queue.Switch();
        for (;;) {
            std::lock_guard<std::mutex> writing(m_writing);
            if (m_queue.Empty() || m_quit) {
                break;
            }
            const bool written = WriteBag(m_queue.Front());
            m_queue.PopFront();
            if (!written) {
                m_queue.ClearRead();
                m_quit = true;
                failed = true;
                break;
            }
        }
        if (failed) {
            if (m_pOwner) {
                m_pOwner->OnSendFailed(m_generation);
            }
            break;
        }
    }
    t_worker = nullptr;
}

bool CSocketSendThread::WriteBag(const SendDataBag& bag) {
    // Nothing to write, or the rest of a frame begun on a descriptor that has since gone.
    if (!bag.IsValid() || (bag.written > 0 && bag.start != m_starts)) {
        return true;
    }
    const size_t total = Frame(bag.bytes.data(), bag.length);
    size_t sent = bag.written;
    int fd = m_fd;
    // Normally one call; a short write must not misframe what follows.
    while (sent < total) {
        long n = SocketSend(fd, m_buffer + sent, total - sent);
        if (n > 0) {
            sent += size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return false;
        }
    }
    return true;
}
