#ifndef ENGINE_TEXTURES_CCTEXTUREPVR_H
#define ENGINE_TEXTURES_CCTEXTUREPVR_H

#include <cstdint>

#include "cocoa/CCObject.h"
#include "platform/CCGL.h"
#include "textures/CCTexture2D.h"

namespace engine {

// The GL parameters of one PVR source format.
struct ccPVRTexturePixelFormatInfo {
    GLenum internalFormat;
    GLenum format;
    GLenum type;
    uint32_t bpp;
    bool compressed;
    bool alpha;
    CCTexture2DPixelFormat ccPixelFormat;
};

// One mipmap level: a slice of the loaded file data.
struct ccPVRMipmap {
    unsigned char* address;
    unsigned int len;
};

enum {
    CC_PVRMIPMAP_MAX = 16,
};

// Loads a PVR texture container (version 2 with the "PVR!" tag, or version 3), plain or wrapped in CCZ or
// gzip, slices it into mipmap levels and uploads them into a GL texture. GL-context (main) thread only.
class CCTexturePVR : public CCObject {
public:
    CCTexturePVR();
    ~CCTexturePVR() override;

    // On failure the loader releases itself (the caller must not release it again) and returns false.
    bool initWithContentsOfFile(const char* path);
    // Autoreleased, or null.
    static CCTexturePVR* create(const char* path);

    // Parse one header version and fill the level table from data (which must outlive the table); false when
    // the data is not of that version or not acceptable.
    bool unpackPVRv2Data(unsigned char* data, unsigned int len);
    bool unpackPVRv3Data(unsigned char* data, unsigned int len);
    // Uploads the levels. A level shorter than what GL reads for it is dropped with every smaller one; a
    // short first level fails.
    bool createGLTexture();

    GLuint getName() const { return m_uName; }
    unsigned int getWidth() const { return m_uWidth; }
    unsigned int getHeight() const { return m_uHeight; }
    bool hasAlpha() const { return m_bHasAlpha; }
    bool hasPremultipliedAlpha() const { return m_bHasPremultipliedAlpha; }
    bool isForcedPremultipliedAlpha() const { return m_bForcePremultipliedAlpha; }
    unsigned int getNumberOfMipmaps() const { return m_uNumberOfMipmaps; }
    CCTexture2DPixelFormat getFormat() const { return m_eFormat; }
    const ccPVRTexturePixelFormatInfo* getPixelFormatInfo() const { return m_pPixelFormatInfo; }
    const ccPVRMipmap* getMipmaps() const { return m_asMipmaps; }
    bool isRetainName() const { return m_bRetainName; }
    // While set, destroying the loader keeps the GL texture (its new owner deletes it).
    void setRetainName(bool retainName) { m_bRetainName = retainName; }

private:
    void resetLevels();

    ccPVRMipmap m_asMipmaps[CC_PVRMIPMAP_MAX];
    unsigned int m_uNumberOfMipmaps;
    unsigned int m_uWidth;
    unsigned int m_uHeight;
    GLuint m_uName;
    bool m_bHasAlpha;
    bool m_bHasPremultipliedAlpha;
    bool m_bForcePremultipliedAlpha;
    bool m_bRetainName;
    CCTexture2DPixelFormat m_eFormat;
    const ccPVRTexturePixelFormatInfo* m_pPixelFormatInfo;
};

} // namespace engine

#endif
