#include "extensions/network/CurlTransfer.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace engine {
namespace extension {

namespace {
constexpr long kReceiveBufferSize = 100 * 1024;
// The largest length libcurl reads from a response (a curl_off_t).
constexpr uint64_t kLargestLength = INT64_MAX;
} // namespace

CurlTransfer::CurlTransfer() : m_curl(curl_easy_init()) {}

CurlTransfer::~CurlTransfer() {
    if (m_curl)
        curl_easy_cleanup(m_curl);
    if (m_headers)
        curl_slist_free_all(m_headers);
}

size_t CurlTransfer::appendBody(char* data, size_t size, size_t count, void* transfer) {
    auto* self = static_cast<CurlTransfer*>(transfer);
    std::vector<char>& out = *self->m_body;
    const size_t length = size * count;
    if (out.size() > self->m_maxBodySize || length > self->m_maxBodySize - out.size()) {
        self->m_bodyTooLarge = true;
        return 0; // anything short of length ends the transfer
    }
    try {
        if (!self->m_bodyBuffer) {
            // An announced length is the most the body needs; its memory still follows the data.
            curl_off_t announced = -1;
            const bool known =
                curl_easy_getinfo(self->m_curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
                announced > 0 && uint64_t(announced) <= self->m_maxBodySize;
            self->m_bodyBuffer =
                std::make_unique<BodyBuffer>(&out, known ? size_t(announced) : self->m_maxBodySize, known);
        }
    } catch (const std::bad_alloc&) {
        self->m_bodyNotHeld = out.size() + length;
        return 0;
    }
    if (!self->m_bodyBuffer->append(data, length)) {
        self->m_bodyNotHeld = self->m_bodyBuffer->notHeld();
        return 0;
    }
    return length;
}

size_t CurlTransfer::appendHeader(char* data, size_t size, size_t count, void* vector) {
    auto* out = static_cast<std::vector<char>*>(vector);
    try {
        out->insert(out->end(), data, data + size * count);
    } catch (const std::bad_alloc&) {
        return 0; // no exception may cross libcurl; the transfer fails
    }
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
    const curl_off_t announcedLimit = curl_off_t(std::min<uint64_t>(maxBodySize, kLargestLength));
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
    m_bodyNotHeld = 0;
    m_bodyBuffer.reset();
    const CURLcode result = curl_easy_perform(m_curl);
    // Whatever the outcome, the body waits for its frame in no more memory than what arrived.
    if (m_bodyBuffer && !m_bodyTooLarge && !m_bodyNotHeld && !m_bodyBuffer->finish())
        m_bodyNotHeld = m_bodyBuffer->notHeld();
    m_bodyBuffer.reset();
    if (result == CURLE_TOO_MANY_REDIRECTS)
        m_errorText = "too many redirects";
    else if (result == CURLE_ABORTED_BY_CALLBACK)
        m_errorText = "the transfer was stopped";
    if (m_bodyTooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        // Past the largest length libcurl reads, the limit is not ours: the length cannot be held.
        m_errorText = m_maxBodySize > kLargestLength
                          ? "the response body's announced length is past the " +
                                std::to_string(kLargestLength) + " bytes that can be held"
                          : "the response body is larger than " + std::to_string(m_maxBodySize) + " bytes";
        // Nothing of it is kept.
        std::vector<char>().swap(*m_body);
        return false;
    }
    if (m_bodyNotHeld) {
        m_errorText = "not enough memory for a response body of " + std::to_string(m_bodyNotHeld) + " bytes";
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
