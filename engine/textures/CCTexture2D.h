#ifndef ENGINE_TEXTURES_CCTEXTURE2D_H
#define ENGINE_TEXTURES_CCTEXTURE2D_H

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"
#include "platform/CCGL.h"
#include "textures/CCFontDefinition.h"

namespace engine {

class CCImage;
class CCGLProgram;

// Pixel formats a texture can hold; the values are shared with scripts.
typedef enum {
    kCCTexture2DPixelFormat_RGBA8888 = 0,
    kCCTexture2DPixelFormat_RGB888 = 1,
    kCCTexture2DPixelFormat_RGB565 = 2,
    kCCTexture2DPixelFormat_A8 = 3,
    kCCTexture2DPixelFormat_I8 = 4,
    kCCTexture2DPixelFormat_AI88 = 5,
    kCCTexture2DPixelFormat_RGBA4444 = 6,
    kCCTexture2DPixelFormat_RGB5A1 = 7,
    kCCTexture2DPixelFormat_PVRTC4 = 8,
    kCCTexture2DPixelFormat_PVRTC2 = 9,

    kCCTexture2DPixelFormat_Default = kCCTexture2DPixelFormat_RGBA8888,
} CCTexture2DPixelFormat;

// Filtering and wrapping, as GL enumerators.
typedef struct _ccTexParams {
    GLuint minFilter;
    GLuint magFilter;
    GLuint wrapS;
    GLuint wrapT;
} ccTexParams;

// One GL 2D texture: uploads pixels in one of the formats above, converts decoded images to the default alpha
// format, renders text through the image renderer, adopts PVR textures, and draws itself as a quad.
// GL-context (main) thread only.
class CCTexture2D : public CCObject {
public:
    CCTexture2D();
    ~CCTexture2D() override;

    // Uploads w x h pixels of the format (the data may be null for an uninitialised texture). False, with
    // nothing made, for a zero size or a format that only PVR files can carry.
    bool initWithData(const void* data, CCTexture2DPixelFormat pixelFormat, unsigned int pixelsWide,
                      unsigned int pixelsHigh, const CCSize& contentSize);
    // False for a null image or one larger than the maximum texture size in either direction.
    bool initWithImage(CCImage* uiImage);
    bool initWithString(const char* text, ccFontDefinition* textDefinition);
    bool initWithPVRFile(const char* file);
    // The ETC loader of this platform always fails.
    bool initWithETCFile(const char* file);

    // Draw the whole content with the texture's program; the caller has set the matrices. Not counted as
    // draw calls.
    void drawAtPoint(const CCPoint& point);
    void drawInRect(const CCRect& rect);

    void setTexParameters(ccTexParams* texParams);
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    void generateMipmap();

    // The format's name, or null for an unknown format.
    const char* stringForFormat();
    // Of the texture's own format / of any format; -1 for an unknown format.
    int bitsPerPixelForFormat();
    int bitsPerPixelForFormat(CCTexture2DPixelFormat format);

    static void setDefaultAlphaPixelFormat(CCTexture2DPixelFormat format);
    static CCTexture2DPixelFormat defaultAlphaPixelFormat();
    static void PVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);

    // No copy is kept: returns the data as given.
    void* keepData(void* data, unsigned int length);
    void releaseData(void* data);

    // Content size in pixels / in points (divided by the director's content scale factor).
    const CCSize& getContentSizeInPixels();
    bool hasPremultipliedAlpha();
    bool hasMipmaps();

    virtual CCTexture2DPixelFormat getPixelFormat() { return m_ePixelFormat; }
    virtual unsigned int getPixelsWide() { return m_uPixelsWide; }
    virtual unsigned int getPixelsHigh() { return m_uPixelsHigh; }
    virtual GLuint getName() { return m_uName; }
    virtual GLfloat getMaxS() { return m_fMaxS; }
    virtual void setMaxS(GLfloat maxS) { m_fMaxS = maxS; }
    virtual GLfloat getMaxT() { return m_fMaxT; }
    virtual void setMaxT(GLfloat maxT) { m_fMaxT = maxT; }
    virtual CCSize getContentSize();
    virtual CCGLProgram* getShaderProgram();
    virtual void setShaderProgram(CCGLProgram* program);

private:
    bool initPremultipliedATextureWithImage(CCImage* image, unsigned int pixelsWide, unsigned int pixelsHigh);
    void drawQuad(const GLfloat vertices[8]);

    CCTexture2DPixelFormat m_ePixelFormat;
    unsigned int m_uPixelsWide;
    unsigned int m_uPixelsHigh;
    GLuint m_uName;
    GLfloat m_fMaxS;
    GLfloat m_fMaxT;
    CCSize m_tContentSize;
    bool m_bHasPremultipliedAlpha;
    bool m_bHasMipmaps;
    CCGLProgram* m_pShaderProgram;
};

} // namespace engine

#endif
