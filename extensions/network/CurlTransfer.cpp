#include "extensions/network/CurlTransfer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace engine {
namespace extension {

namespace {
constexpr long kReceiveBufferSize = 100 * 1024;

// Bodies at least this large are kept in huge pages where the system allows it.
constexpr size_t kHugePageSize = 2u << 20;
constexpr size_t kHugeBodySize = 4 * kHugePageSize;

// Pages mapped in per step of the page mapper, which can stop between steps, and its threads at most.
constexpr size_t kMapStep = 4u << 20;
constexpr size_t kMapThreads = 4;

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14; older kernels refuse it and the writes fault as before
#endif
} // namespace

void CurlTransfer::PageMapper::start(char* begin, size_t length) {
    stop();
    m_stop = false;
    // Memory the system has handed back to a virtual machine's host is slow to map again, one thread
    // at a time; several threads map it faster. Thread i maps steps i, i + n, ... so that the pages
    // nearest the data come first.
    const size_t steps = (length + kMapStep - 1) / kMapStep;
    const size_t threads =
        std::min<size_t>({kMapThreads, std::max(1u, std::thread::hardware_concurrency()), steps});
    try {
        for (size_t first = 0; first < threads; ++first) {
            m_threads.emplace_back([this, begin, length, first, threads] {
                for (size_t done = first * kMapStep; done < length && !m_stop; done += threads * kMapStep) {
                    // Advice only: where it is refused, the writes map the pages as they come.
                    if (madvise(begin + done, std::min(kMapStep, length - done), MADV_POPULATE_WRITE) != 0)
                        return;
                }
            });
        }
    } catch (const std::system_error&) {
        // No more threads to spare: the writes map the rest as they come.
    }
}

void CurlTransfer::PageMapper::stop() {
    m_stop = true;
    for (std::thread& thread : m_threads)
        thread.join();
    m_threads.clear();
}

CurlTransfer::CurlTransfer() : m_curl(curl_easy_init()) {}

CurlTransfer::~CurlTransfer() {
    if (m_curl)
        curl_easy_cleanup(m_curl);
    if (m_headers)
        curl_slist_free_all(m_headers);
}

// Grows the body to hold at least capacity bytes. A large body's fresh memory is mapped in huge
// pages where the system allows it (one fault per huge page instead of one per small page), ahead of
// the data by the page mapper.
void CurlTransfer::reserveBody(size_t capacity) {
    std::vector<char>& body = *m_body;
    if (capacity <= body.capacity())
        return;
    m_pageMapper.stop(); // the memory it maps is about to move
    body.reserve(capacity);
    if (body.capacity() < kHugeBodySize)
        return;
    const uintptr_t start = uintptr_t(body.data());
    const uintptr_t begin = (start + kHugePageSize - 1) & ~uintptr_t(kHugePageSize - 1);
    const uintptr_t end = (start + body.capacity()) & ~uintptr_t(kHugePageSize - 1);
    if (end <= begin)
        return;
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE); // advice only
    // The pages past the data, from the next huge page on.
    const uintptr_t from =
        std::max(begin, (start + body.size() + kHugePageSize - 1) & ~uintptr_t(kHugePageSize - 1));
    if (end > from)
        m_pageMapper.start(reinterpret_cast<char*>(from), end - from);
}

size_t CurlTransfer::appendBody(char* data, size_t size, size_t count, void* transfer) {
    auto* self = static_cast<CurlTransfer*>(transfer);
    std::vector<char>& out = *self->m_body;
    const size_t length = size * count;
    if (out.size() > self->m_maxBodySize || length > self->m_maxBodySize - out.size()) {
        self->m_bodyTooLarge = true;
        return 0; // anything short of length ends the transfer
    }
    if (!self->m_bodyReserved) {
        // A body of announced size lands in one allocation rather than growing through copies.
        self->m_bodyReserved = true;
        curl_off_t announced = -1;
        if (curl_easy_getinfo(self->m_curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
            announced > 0 && uint64_t(announced) <= self->m_maxBodySize - out.size())
            self->reserveBody(out.size() + size_t(announced));
    }
    if (length > out.capacity() - out.size())
        self->reserveBody(std::max(out.size() + length, std::min(2 * out.capacity(), self->m_maxBodySize)));
    out.insert(out.end(), data, data + length);
    return length;
}

size_t CurlTransfer::appendHeader(char* data, size_t size, size_t count, void* vector) {
    auto* out = static_cast<std::vector<char>*>(vector);
    out->insert(out->end(), data, data + size * count);
    return size * count;
}

bool CurlTransfer::configure(const std::string& url, const std::vector<std::string>& headers,
                             int connectTimeout, int readTimeout, size_t maxBodySize, std::vector<char>* body,
                             std::vector<char>* header) {
    if (!m_curl || !body || !header)
        return false;
    m_body = body;
    m_maxBodySize = maxBodySize;
    if (curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_error) != CURLE_OK)
        return false;
    if (!setOption(CURLOPT_TIMEOUT, long(readTimeout)) ||
        !setOption(CURLOPT_CONNECTTIMEOUT, long(connectTimeout)))
        return false;
    // Certificates and host names are always checked, against the system's CA bundle.
    setOption(CURLOPT_SSL_VERIFYPEER, 1L);
    setOption(CURLOPT_SSL_VERIFYHOST, 2L);
    // Time-outs must not raise signals in a threaded process.
    setOption(CURLOPT_NOSIGNAL, 1L);
    // Large bodies arrive in fewer, larger pieces.
    setOption(CURLOPT_BUFFERSIZE, kReceiveBufferSize);
    // A redirect loop must not hold the worker (and every request queued behind it) until the time-out.
    if (!setOption(CURLOPT_MAXREDIRS, kMaxRedirects))
        return false;
    // A body announced over the limit is refused before it arrives; one that is not announced is
    // stopped by appendBody.
    const curl_off_t announcedLimit =
        maxBodySize > uint64_t(INT64_MAX) ? curl_off_t(INT64_MAX) : curl_off_t(maxBodySize);
    if (curl_easy_setopt(m_curl, CURLOPT_MAXFILESIZE_LARGE, announcedLimit) != CURLE_OK)
        return false;
    if (!headers.empty()) {
        for (const std::string& line : headers) {
            curl_slist* grown = curl_slist_append(m_headers, line.c_str());
            if (!grown)
                return false;
            m_headers = grown;
        }
        if (curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, m_headers) != CURLE_OK)
            return false;
    }
    return setOption(CURLOPT_URL, url.c_str()) &&
           curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &CurlTransfer::appendBody) == CURLE_OK &&
           curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, this) == CURLE_OK &&
           curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, &CurlTransfer::appendHeader) == CURLE_OK &&
           curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, header) == CURLE_OK;
}

bool CurlTransfer::setPostData(const std::vector<char>& data) {
    // The data outlives the transfer (the request holds it), so libcurl need not copy it.
    return curl_easy_setopt(m_curl, CURLOPT_POSTFIELDS, data.empty() ? "" : data.data()) == CURLE_OK &&
           curl_easy_setopt(m_curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(data.size())) == CURLE_OK;
}

int CurlTransfer::checkStop(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(stop)->load(std::memory_order_relaxed) ? 1 : 0;
}

bool CurlTransfer::setStopFlag(const std::atomic<bool>* stop) {
    return curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, &CurlTransfer::checkStop) == CURLE_OK &&
           curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, stop) == CURLE_OK &&
           setOption(CURLOPT_NOPROGRESS, 0L);
}

bool CurlTransfer::perform(long* code) {
    m_error[0] = '\0';
    m_errorText.clear();
    m_bodyTooLarge = false;
    m_bodyReserved = false;
    const CURLcode result = curl_easy_perform(m_curl);
    m_pageMapper.stop();
    if (result == CURLE_TOO_MANY_REDIRECTS)
        m_errorText = "too many redirects";
    else if (result == CURLE_ABORTED_BY_CALLBACK)
        m_errorText = "the transfer was stopped";
    if (m_bodyTooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        m_errorText = "the response body is larger than " + std::to_string(m_maxBodySize) + " bytes";
        // Nothing of it is kept.
        std::vector<char>().swap(*m_body);
        return false;
    }
    if (result != CURLE_OK)
        return false;
    long status = 0;
    if (curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK)
        return false;
    *code = status;
    return status == 200;
}

} // namespace extension
} // namespace engine
