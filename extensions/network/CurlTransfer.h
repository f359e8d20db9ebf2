#ifndef EXTENSIONS_NETWORK_CURLTRANSFER_H
#define EXTENSIONS_NETWORK_CURLTRANSFER_H

#include <curl/curl.h>

#include <string>
#include <vector>

namespace engine {
namespace extension {

// One libcurl easy handle and its header list for one request. The error text belongs to the
// transfer, so a failure never reports a message left over from an earlier one.
class CurlTransfer {
public:
    CurlTransfer();
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // False when libcurl refuses one of the options the transfer needs.
    bool configure(const std::string& url, const std::vector<std::string>& headers, int connectTimeout,
                   int readTimeout, std::vector<char>* body, std::vector<char>* header);
    bool setOption(CURLoption option, long value) {
        return m_curl && curl_easy_setopt(m_curl, option, value) == CURLE_OK;
    }
    bool setOption(CURLoption option, const char* value) {
        return m_curl && curl_easy_setopt(m_curl, option, value) == CURLE_OK;
    }
    bool setPostData(const std::vector<char>& data);
    // Runs the transfer; true only when it completed with status 200. The status is stored in *code
    // when one was received.
    bool perform(long* code);
    const char* errorText() const { return m_error; }

private:
    static size_t append(char* data, size_t size, size_t count, void* vector);

    CURL* m_curl;
    curl_slist* m_headers = nullptr;
    char m_error[CURL_ERROR_SIZE] = {0};
};

} // namespace extension
} // namespace engine

#endif
