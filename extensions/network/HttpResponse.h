/*
 * Holds the outcome of one request: body, header bytes, status, success flag and error text. The
 * worker fills it before putting it in the client's queue and the main thread reads it after
 * taking it out, so the fields need no lock.
 */
#ifndef EXTENSIONS_NETWORK_HTTPRESPONSE_H
#define EXTENSIONS_NETWORK_HTTPRESPONSE_H

#include <string>
#include <vector>

#include "extensions/network/HttpRequest.h"

namespace engine {
namespace extension {

// What came back for one request; made by the client's worker, handed over once on the main thread.
class CCHttpResponse : public CCObject {
public:
    // Through the request the callback target stays alive as well, until the response is released.
    explicit CCHttpResponse(CCHttpRequest* request) : m_request(request) { CC_SAFE_RETAIN(m_request); }
    ~CCHttpResponse() override { CC_SAFE_RELEASE(m_request); }

    CCHttpRequest* getHttpRequest() const { return m_request; }
    bool isSucceed() const { return m_succeed; }
    void setSucceed(bool value) { m_succeed = value; }
    std::vector<char>* getResponseData() { return &m_responseData; }
    std::vector<char>* getResponseHeader() { return &m_responseHeader; }
    int getResponseCode() const { return m_responseCode; }
    void setResponseCode(int code) { m_responseCode = code; }
    const char* getErrorBuffer() const { return m_errorBuffer.c_str(); }
    void setErrorBuffer(const char* text) { m_errorBuffer = text ? text : ""; }

private:
    CCHttpRequest* m_request;
    bool m_succeed = false;
    std::vector<char> m_responseData;
    std::vector<char> m_responseHeader;
    // Stays -1 when no status was received, for example when the connection failed.
    int m_responseCode = -1;
    std::string m_errorBuffer;
};

} // namespace extension
} // namespace engine

#endif
