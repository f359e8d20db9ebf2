/*
 * Keeps a request's own copy of its body and its reference to the callback target.
 */
#include "extensions/network/HttpRequest.h"

namespace engine {
namespace extension {

CCHttpRequest::~CCHttpRequest() {
    CC_SAFE_RELEASE(m_target);
}

void CCHttpRequest::setRequestData(const char* data, size_t length) {
    if (data)
        m_requestData.assign(data, data + length);
    else
        m_requestData.clear();
}

void CCHttpRequest::setResponseCallback(CCObject* target, SEL_HttpResponse selector) {
    // Retaining before releasing keeps the object alive when the same target is set again.
    CC_SAFE_RETAIN(target);
    CC_SAFE_RELEASE(m_target);
    m_target = target;
    m_selector = selector;
}

} // namespace extension
} // namespace engine
