/*
 * Stub loader: every load returns false, so name, width and height stay 0.
 */
#include "textures/CCTextureETC.h"

namespace engine {

CCTextureETC::CCTextureETC() : m_uName(0), m_uWidth(0), m_uHeight(0) {}

CCTextureETC::~CCTextureETC() = default;

bool CCTextureETC::initWithFile(const char* file) {
    CC_UNUSED_PARAM(file);
    return false;
}

} // namespace engine
