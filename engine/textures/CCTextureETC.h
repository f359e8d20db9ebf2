#ifndef ENGINE_TEXTURES_CCTEXTUREETC_H
#define ENGINE_TEXTURES_CCTEXTUREETC_H

#include "cocoa/CCObject.h"
#include "platform/CCGL.h"

namespace engine {

// The ETC texture loader. This platform has no ETC decoder, so loading always fails and no texture is made.
class CCTextureETC : public CCObject {
public:
    CCTextureETC();
    ~CCTextureETC() override;

    // Always false; the object is not released.
    bool initWithFile(const char* file);

    GLuint getName() const { return m_uName; }
    unsigned int getWidth() const { return m_uWidth; }
    unsigned int getHeight() const { return m_uHeight; }

private:
    GLuint m_uName;
    unsigned int m_uWidth;
    unsigned int m_uHeight;
};

} // namespace engine

#endif
