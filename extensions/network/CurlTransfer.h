#ifndef EXTENSIONS_NETWORK_CURLTRANSFER_H
#define EXTENSIONS_NETWORK_CURLTRANSFER_H

#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "extensions/network/BodyBuffer.h"

namespace engine {
namespace extension {

// One libcurl easy handle and its header list for one request. The error text belongs to the
// transfer, so a failure never reports a message left over from an earlier one.
class CurlTransfer {
public:
    // Redirects followed before a request fails with "too many redirects".
    static constexpr long kMaxRedirects = 10;

    CurlTransfer();
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // False when libcurl refuses one of the options the transfer needs. A body over maxBodySize bytes
    // fails the transfer and is dropped.
    bool configure(const std::string& url, const std::vector<std::string>& headers, int connectTimeout,
                   int readTimeout, size_t maxBodySize, std::vector<char>* body, std::vector<char>* header);
    bool setOption(CURLoption option, long value) {
        return m_curl && curl_easy_setopt(m_curl, option, value) == CURLE_OK;
    }
    bool setOption(CURLoption option, const char* value) {
        return m_curl && curl_easy_setopt(m_curl, option, value) == CURLE_OK;
    }
    bool setPostData(const std::vector<char>& data);
    // The transfer stops, failing, soon after *stop becomes true (within about a second while no data
    // comes). The flag must outlive the transfer.
    bool setStopFlag(const std::atomic<bool>* stop);
    // Runs the transfer; true only when it completed with status 200. The status is stored in *code
    // when one was received.
    bool perform(long* code);
    const char* errorText() const { return m_errorText.empty() ? m_error : m_errorText.c_str(); }

private:
    static size_t appendBody(char* data, size_t size, size_t count, void* transfer);
    static size_t appendHeader(char* data, size_t size, size_t count, void* vector);
    static int checkStop(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    CURL* m_curl;
    curl_slist* m_headers = nullptr;
    std::vector<char>* m_body = nullptr;
    size_t m_maxBodySize = 0;
    std::unique_ptr<BodyBuffer> m_bodyBuffer; // while the body arrives
    bool m_bodyTooLarge = false;
    size_t m_bodyNotHeld = 0; // the size the body could not grow to
    char m_error[CURL_ERROR_SIZE] = {0};
    std::string m_errorText; // ours, when it says more than libcurl's
};

} // namespace extension
} // namespace engine

#endif
