#include "extensions/network/CurlTransfer.h"

#include <cstring>

namespace engine {
namespace extension {

namespace {
constexpr long kReceiveBufferSize = 100 * 1024;
}

CurlTransfer::CurlTransfer() : m_curl(curl_easy_init()) {}

CurlTransfer::~CurlTransfer() {
    if (m_curl)
        curl_easy_cleanup(m_curl);
    if (m_headers)
        curl_slist_free_all(m_headers);
}

size_t CurlTransfer::append(char* data, size_t size, size_t count, void* vector) {
    auto* out = static_cast<std::vector<char>*>(vector);
    out->insert(out->end(), data, data + size * count);
    return size * count;
}

bool CurlTransfer::configure(const std::string& url, const std::vector<std::string>& headers,
                             int connectTimeout, int readTimeout, std::vector<char>* body,
                             std::vector<char>* header) {
    if (!m_curl)
        return false;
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
           curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &CurlTransfer::append) == CURLE_OK &&
           curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, body) == CURLE_OK &&
           curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, &CurlTransfer::append) == CURLE_OK &&
           curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, header) == CURLE_OK;
}

bool CurlTransfer::setPostData(const std::vector<char>& data) {
    // The data outlives the transfer (the request holds it), so libcurl need not copy it.
    return curl_easy_setopt(m_curl, CURLOPT_POSTFIELDS, data.empty() ? "" : data.data()) == CURLE_OK &&
           curl_easy_setopt(m_curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(data.size())) == CURLE_OK;
}

bool CurlTransfer::perform(long* code) {
    m_error[0] = '\0';
    if (curl_easy_perform(m_curl) != CURLE_OK)
        return false;
    long status = 0;
    if (curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK)
        return false;
    *code = status;
    return status == 200;
}

} // namespace extension
} // namespace engine
