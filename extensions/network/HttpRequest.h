/*
 * Carries what one HTTP request needs, from address and body to the callback for its response,
 * from the sender to the worker and back. Strings, body and headers are copied in, the target is
 * held by reference and the user data is a bare pointer. No lock guards the fields, so they must
 * be left alone from sending until the response is delivered.
 */
#ifndef EXTENSIONS_NETWORK_HTTPREQUEST_H
#define EXTENSIONS_NETWORK_HTTPREQUEST_H

#include <string>
#include <vector>

#include "cocoa/CCObject.h"

namespace engine {
namespace extension {

class CCHttpClient;
class CCHttpResponse;

typedef void (CCObject::*SEL_HttpResponse)(CCHttpClient* client, CCHttpResponse* response);
// The cast also accepts a method with other parameters, so the compiler does not catch a callback
// whose signature differs.
#define httpresponse_selector(_SELECTOR) (::engine::extension::SEL_HttpResponse)(&_SELECTOR)

// One HTTP request as the caller describes it; the client keeps it alive while it is queued and the
// response keeps it afterwards.
class CCHttpRequest : public CCObject {
public:
    enum HttpRequestType { kHttpGet = 0, kHttpPost = 1, kHttpPut = 2, kHttpDelete = 3, kHttpUnkown = 4 };

    CCHttpRequest() = default;
    ~CCHttpRequest() override;

    void setRequestType(int type) { m_requestType = type; }
    int getRequestType() const { return m_requestType; }
    void setUrl(const char* url) { m_url = url ? url : ""; }
    const char* getUrl() const { return m_url.c_str(); }
    void setRequestData(const char* data, size_t length);
    const std::vector<char>& getRequestData() const { return m_requestData; }
    void setTag(const char* tag) { m_tag = tag ? tag : ""; }
    const char* getTag() const { return m_tag.c_str(); }
    // Retains the target (the previous one is released).
    void setResponseCallback(CCObject* target, SEL_HttpResponse selector);
    CCObject* getTarget() const { return m_target; }
    SEL_HttpResponse getSelector() const { return m_selector; }
    void setUserData(void* userData) { m_userData = userData; }
    void* getUserData() const { return m_userData; }
    void setHeaders(const std::vector<std::string>& headers) { m_headers = headers; }
    const std::vector<std::string>& getHeaders() const { return m_headers; }

private:
    // Outside the range the client sends: a request left this way finishes without a transfer.
    int m_requestType = kHttpUnkown;
    std::string m_url;
    std::vector<char> m_requestData;
    std::string m_tag;
    CCObject* m_target = nullptr;
    SEL_HttpResponse m_selector = nullptr;
    void* m_userData = nullptr;
    std::vector<std::string> m_headers;
};

} // namespace extension
} // namespace engine

#endif
