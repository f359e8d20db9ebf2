/*
 * Turns pixels, decoded images, rendered text or PVR files into a GL texture and draws it as a
 * textured quad. Text is first rendered into an image; an image is then checked against the size
 * limit and converted to a suitable pixel format, and all of that ends in initWithData, which
 * uploads and fills in the size fields. PVR files bypass that path: the texture takes over the GL
 * name made by the loader. Two file-wide settings, the default format for images with alpha and
 * the premultiplied flag for PVR files, are read at load time, so they must be set before the
 * loads they should affect. Drawing needs both a texture and a shader program, which the
 * successful uploads fetch from the shader cache.
 */
#include "textures/CCTexture2D.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "CCConfiguration.h"
#include "CCDirector.h"
#include "platform/CCImage.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "support/ccUtils.h"
#include "textures/CCTextureETC.h"
#include "textures/CCTexturePVR.h"

namespace engine {

namespace {

// Read when an image with alpha is converted; textures already made keep the format they were
// uploaded with.
CCTexture2DPixelFormat g_defaultAlphaPixelFormat = kCCTexture2DPixelFormat_Default;
// Copied into a texture when its PVR file loads, so a later change does not reach textures loaded
// earlier.
bool g_PVRHaveAlphaPremultiplied = false;

// One row of the format table: the printable name and the nominal size of a pixel.
struct FormatInfo {
    const char* name;
    int bitsPerPixel;
};

// Indexed directly by the CCTexture2DPixelFormat value, so the rows must stay in the order of that
// enum and a new format needs its row at the matching place.
const FormatInfo kFormats[] = {
    {"RGBA8888", 32}, {"RGB888", 32},   {"RGB565", 16}, {"A8", 8},     {"I8", 8},
    {"AI88", 16},     {"RGBA4444", 16}, {"RGB5A1", 16}, {"PVRTC4", 4}, {"PVRTC2", 2},
};

// The cast to unsigned turns a negative value into a huge one, so a single comparison guards both
// ends of the table. With ten rows the values 0 to 9 pass.
bool knownFormat(CCTexture2DPixelFormat format) {
    return static_cast<unsigned int>(format) < sizeof kFormats / sizeof kFormats[0];
}

// The image renderer's alignment code: (vertical << 4) | horizontal, with top 1,
// bottom 2, centre 3 and left 1, right 2, centre 3.
bool textAlignMask(const ccFontDefinition& definition, CCImage::ETextAlign* mask) {
    // An unknown vertical value is refused and leaves the mask unwritten, whereas an unknown
    // horizontal value falls through to right.
    int vertical;
    switch (definition.m_vertAlignment) {
    case kCCVerticalTextAlignmentTop:
        vertical = 1;
        break;
    case kCCVerticalTextAlignmentCenter:
        vertical = 3;
        break;
    case kCCVerticalTextAlignmentBottom:
        vertical = 2;
        break;
    default:
        return false;
    }
    // Horizontal goes in the low four bits. Vertical centre with horizontal left gives (3 << 4) |
    // 1, that is 0x31.
    int horizontal;
    if (definition.m_alignment == kCCTextAlignmentLeft) {
        horizontal = 1;
    } else if (definition.m_alignment == kCCTextAlignmentCenter) {
        horizontal = 3;
    } else {
        horizontal = 2;
    }
    *mask = static_cast<CCImage::ETextAlign>((vertical << 4) | horizontal);
    return true;
}

} // namespace

// Name 0 stands for "no GL texture": the init methods and the destructor test it before deleting,
// so it must start at zero.
CCTexture2D::CCTexture2D()
    : m_ePixelFormat(kCCTexture2DPixelFormat_Default), m_uPixelsWide(0), m_uPixelsHigh(0), m_uName(0),
      m_fMaxS(0.0f), m_fMaxT(0.0f), m_tContentSize(CCSizeZero), m_bHasPremultipliedAlpha(false),
      m_bHasMipmaps(false), m_pShaderProgram(nullptr) {}

CCTexture2D::~CCTexture2D() {
    CC_SAFE_RELEASE(m_pShaderProgram);
    if (m_uName != 0) {
        ccGLDeleteTexture(m_uName);
    }
}

// The central upload. pixelsWide and pixelsHigh describe the stored rows, contentSize the part of
// them that is meant to be shown; the two may differ when an image is padded. Rows must be tightly
// packed, and the arguments are checked before any existing texture is touched, so a refused call
// leaves the object as it was.
bool CCTexture2D::initWithData(const void* data, CCTexture2DPixelFormat pixelFormat, unsigned int pixelsWide,
                               unsigned int pixelsHigh, const CCSize& contentSize) {
    // PVRTC pixels come only through PVR files: initWithData has no way to upload them.
    if (pixelFormat > kCCTexture2DPixelFormat_RGB5A1 || pixelsWide == 0 || pixelsHigh == 0) {
        return false;
    }

    // The table lists RGB888 with 32 bits, but the data uploaded here has 3 bytes per pixel. For a
    // width of 3 a row is 9 bytes and needs alignment 1; counting 32 bits would give 12 bytes and
    // alignment 4, and GL would then skip 3 bytes after each row and skew the picture.
    const unsigned long bitsPerPixel = pixelFormat == kCCTexture2DPixelFormat_RGB888
                                           ? 24u
                                           : static_cast<unsigned long>(bitsPerPixelForFormat(pixelFormat));
    const unsigned long bytesPerRow = pixelsWide * bitsPerPixel / 8;
    // GL rounds the start of each row up to the unpack alignment, so the largest alignment that
    // divides the row length is chosen. A 5 pixel wide RGB565 row has 10 bytes and gets 2. The
    // setting is global GL state, which is why it is set for every upload.
    if (bytesPerRow % 8 == 0) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    } else if (bytesPerRow % 4 == 0) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    } else if (bytesPerRow % 2 == 0) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    } else {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }

    // A second init must not leak the first texture.
    if (m_uName != 0) {
        ccGLDeleteTexture(m_uName);
        m_uName = 0;
    }
    glGenTextures(1, &m_uName);
    ccGLBindTexture2D(m_uName);
    // GL's initial minifying filter expects mipmaps, and a texture with only level 0 would be
    // incomplete under it. Clamping to the edge is what OpenGL ES 2 requires for sizes that are
    // not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    const GLsizei w = static_cast<GLsizei>(pixelsWide);
    const GLsizei h = static_cast<GLsizei>(pixelsHigh);
    // OpenGL ES 2 wants the internal format to equal the format of the data, so each case names
    // the same one twice. The 16-bit colour formats differ only in the packed type, which must
    // match the bit layout built in initPremultipliedATextureWithImage.
    switch (pixelFormat) {
    case kCCTexture2DPixelFormat_RGBA8888:
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
        break;
    case kCCTexture2DPixelFormat_RGB888:
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, w, h, 0, GL_RGB, GL_UNSIGNED_BYTE, data);
        break;
    case kCCTexture2DPixelFormat_RGB565:
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, w, h, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, data);
        break;
    case kCCTexture2DPixelFormat_A8:
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, w, h, 0, GL_ALPHA, GL_UNSIGNED_BYTE, data);
        break;
    case kCCTexture2DPixelFormat_I8:
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, w, h, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, data);
        break;
    case kCCTexture2DPixelFormat_AI88:
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, w, h, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE,
                     data);
        break;
    case kCCTexture2DPixelFormat_RGBA4444:
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, data);
        break;
    case kCCTexture2DPixelFormat_RGB5A1:
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, data);
        break;
    default:
        break;
    }

    m_tContentSize = contentSize;
    m_uPixelsWide = pixelsWide;
    m_uPixelsHigh = pixelsHigh;
    m_ePixelFormat = pixelFormat;
    // Texture coordinates of the far content edges. Content 100 wide in a 128 wide texture gives
    // 0.78125, so drawing leaves the padding out.
    m_fMaxS = contentSize.width / static_cast<float>(pixelsWide);
    m_fMaxT = contentSize.height / static_cast<float>(pixelsHigh);
    // Raw pixels say nothing about premultiplication. A caller that knows better must set the flag
    // after this call, as the image path does.
    m_bHasPremultipliedAlpha = false;
    m_bHasMipmaps = false;

    // With no shader cache the upload still succeeds, but drawQuad does nothing until a program is
    // set.
    if (CCShaderCache* cache = CCShaderCache::sharedShaderCache()) {
        setShaderProgram(cache->programForKey(kCCShader_PositionTexture));
    }
    return true;
}

// Checks the limits before any conversion work, so an oversized image costs no memory. A size
// equal to the maximum is still accepted.
bool CCTexture2D::initWithImage(CCImage* uiImage) {
    if (!uiImage) {
        return false;
    }
    const unsigned int imageWidth = uiImage->getWidth();
    const unsigned int imageHeight = uiImage->getHeight();
    const int maxTextureSize = CCConfiguration::sharedConfiguration()->getMaxTextureSize();
    // The unsigned sizes are cast so that both sides of the comparison are signed.
    if (static_cast<long>(imageWidth) > maxTextureSize || static_cast<long>(imageHeight) > maxTextureSize) {
        return false;
    }
    return initPremultipliedATextureWithImage(uiImage, imageWidth, imageHeight);
}

// Picks the target format, repacks the pixels into a temporary buffer where that is needed, and
// uploads through initWithData. Only images with alpha follow the default alpha format; the others
// become RGB888, or RGB565 when a component has fewer than 8 bits.
bool CCTexture2D::initPremultipliedATextureWithImage(CCImage* image, unsigned int width,
                                                     unsigned int height) {
    const unsigned char* inPixels = image->getData();
    if (!inPixels || width == 0 || height == 0) {
        return false;
    }
    const bool hasAlpha = image->hasAlpha();
    CCTexture2DPixelFormat pixelFormat;
    if (hasAlpha) {
        pixelFormat = g_defaultAlphaPixelFormat;
    } else if (image->getBitsPerComponent() >= 8) {
        pixelFormat = kCCTexture2DPixelFormat_RGB888;
    } else {
        pixelFormat = kCCTexture2DPixelFormat_RGB565;
    }

    const size_t count = static_cast<size_t>(width) * height;
    // Source pixels are 4 bytes (red, green, blue, alpha) with alpha and 3 bytes without.
    const size_t inStride = hasAlpha ? 4 : 3;
    // Stays null when the source bytes already have the target layout, as for RGBA8888 with alpha
    // or RGB888 without; inPixels is then uploaded directly.
    void* converted = nullptr;

    switch (pixelFormat) {
    // Reached both by images without alpha and by those with alpha when RGB565 is the default, so
    // this loop steps by inStride, while the loops below can rely on 4 bytes.
    case kCCTexture2DPixelFormat_RGB565: {
        uint16_t* out = static_cast<uint16_t*>(std::malloc(count * sizeof(uint16_t)));
        if (!out) {
            return false;
        }
        for (size_t i = 0; i < count; ++i) {
            const unsigned char* p = inPixels + i * inStride;
            // Keeps the top 5, 6 and 5 bits. Red 255, green 128, blue 0 become 31, 32 and 0,
            // packed as 0xFC00.
            out[i] = static_cast<uint16_t>(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
        }
        converted = out;
        break;
    }
    case kCCTexture2DPixelFormat_RGBA4444:
        if (hasAlpha) {
            uint16_t* out = static_cast<uint16_t*>(std::malloc(count * sizeof(uint16_t)));
            if (!out) {
                return false;
            }
            for (size_t i = 0; i < count; ++i) {
                const unsigned char* p = inPixels + i * 4;
                // Keeps the top 4 bits of each component, red highest. The pixel 255, 128, 0, 255
                // becomes 0xF80F.
                out[i] = static_cast<uint16_t>(((p[0] >> 4) << 12) | ((p[1] >> 4) << 8) | ((p[2] >> 4) << 4) |
                                               (p[3] >> 4));
            }
            converted = out;
        }
        break;
    case kCCTexture2DPixelFormat_RGB5A1:
        if (hasAlpha) {
            uint16_t* out = static_cast<uint16_t*>(std::malloc(count * sizeof(uint16_t)));
            if (!out) {
                return false;
            }
            for (size_t i = 0; i < count; ++i) {
                const unsigned char* p = inPixels + i * 4;
                // Alpha shrinks to one bit: 127 and below become transparent, 128 and above
                // opaque.
                out[i] = static_cast<uint16_t>(((p[0] >> 3) << 11) | ((p[1] >> 3) << 6) | ((p[2] >> 3) << 1) |
                                               (p[3] >> 7));
            }
            converted = out;
        }
        break;
    case kCCTexture2DPixelFormat_A8:
        if (hasAlpha) {
            unsigned char* out = static_cast<unsigned char*>(std::malloc(count));
            if (!out) {
                return false;
            }
            for (size_t i = 0; i < count; ++i) {
                // Only the alpha byte, the fourth of each pixel, survives; the colour is dropped.
                out[i] = inPixels[i * 4 + 3];
            }
            converted = out;
        }
        break;
    case kCCTexture2DPixelFormat_RGB888:
        if (hasAlpha) {
            unsigned char* out = static_cast<unsigned char*>(std::malloc(count * 3));
            if (!out) {
                return false;
            }
            for (size_t i = 0; i < count; ++i) {
                // Copies red, green and blue and skips the alpha byte, closing the pixels up to 3
                // bytes each.
                std::memcpy(out + i * 3, inPixels + i * 4, 3);
            }
            converted = out;
        }
        break;
    default:
        break;
    }

    // The content is the whole image here, so both texture coordinate limits come out as 1.
    const CCSize imageSize(static_cast<float>(image->getWidth()), static_cast<float>(image->getHeight()));
    const bool ok = initWithData(converted ? converted : inPixels, pixelFormat, width, height, imageSize);
    // glTexImage2D has copied the pixels by the time it returns, so the buffer can go at once.
    // Freeing null is harmless when nothing was converted.
    std::free(converted);
    // Must follow initWithData, which resets this flag to false.
    m_bHasPremultipliedAlpha = image->isPremultipliedAlpha();
    return ok;
}

// Renders the text into a temporary image and uploads that like any other image, so the size limit
// and the default alpha format apply to text too.
bool CCTexture2D::initWithString(const char* text, ccFontDefinition* textDefinition) {
    if (!text || !textDefinition) {
        return false;
    }
    CCImage::ETextAlign align;
    if (!textAlignMask(*textDefinition, &align)) {
        return false;
    }

    // These stay zero when the shadow is disabled, whatever the definition holds in its shadow
    // fields; the stroke below works the same way.
    bool shadowEnabled = false;
    float shadowDX = 0.0f;
    float shadowDY = 0.0f;
    float shadowBlur = 0.0f;
    float shadowOpacity = 0.0f;
    if (textDefinition->m_shadow.m_shadowEnabled) {
        shadowEnabled = true;
        shadowDX = textDefinition->m_shadow.m_shadowOffset.width;
        shadowDY = textDefinition->m_shadow.m_shadowOffset.height;
        shadowBlur = textDefinition->m_shadow.m_shadowBlur;
        shadowOpacity = textDefinition->m_shadow.m_shadowOpacity;
    }

    bool strokeEnabled = false;
    float strokeR = 0.0f;
    float strokeG = 0.0f;
    float strokeB = 0.0f;
    float strokeSize = 0.0f;
    if (textDefinition->m_stroke.m_strokeEnabled) {
        strokeEnabled = true;
        // Colour bytes are scaled from 0..255 to 0..1, so 51 becomes 0.2. The fill colour is
        // scaled likewise in the call below.
        strokeR = textDefinition->m_stroke.m_strokeColor.r / 255.0f;
        strokeG = textDefinition->m_stroke.m_strokeColor.g / 255.0f;
        strokeB = textDefinition->m_stroke.m_strokeColor.b / 255.0f;
        strokeSize = textDefinition->m_stroke.m_strokeSize;
    }

    CCImage* image = new (std::nothrow) CCImage();
    if (!image) {
        return false;
    }
    const ccColor3B& fill = textDefinition->m_fontFillColor;
    bool ok = image->initWithStringShadowStroke(
        text, ccTruncateToInt(textDefinition->m_dimensions.width),
        ccTruncateToInt(textDefinition->m_dimensions.height), align, textDefinition->m_fontName.c_str(),
        textDefinition->m_fontSize, fill.r / 255.0f, fill.g / 255.0f, fill.b / 255.0f, shadowEnabled,
        shadowDX, shadowDY, shadowOpacity, shadowBlur, strokeEnabled, strokeR, strokeG, strokeB, strokeSize);
    if (ok) {
        ok = initWithImage(image);
    }
    // Dropped on success and failure alike: the texture has its own copy of the pixels in GL.
    image->release();
    return ok;
}

// Adopts the texture the loader has already uploaded instead of uploading again. Nothing in this
// object changes until the load has succeeded, so a failed load keeps the previous texture.
bool CCTexture2D::initWithPVRFile(const char* file) {
    CCTexturePVR* pvr = new (std::nothrow) CCTexturePVR();
    if (!pvr) {
        return false;
    }
    // A failed load has released the loader.
    if (!pvr->initWithContentsOfFile(file)) {
        return false;
    }
    // From here the GL name belongs to this texture, so the loader has to leave it alive when it
    // is released below.
    pvr->setRetainName(true);
    if (m_uName != 0) {
        ccGLDeleteTexture(m_uName);
    }
    m_uName = pvr->getName();
    // The whole PVR image counts as content, with no padding to leave out.
    m_fMaxS = 1.0f;
    m_fMaxT = 1.0f;
    m_uPixelsWide = pvr->getWidth();
    m_uPixelsHigh = pvr->getHeight();
    m_tContentSize = CCSize(static_cast<float>(m_uPixelsWide), static_cast<float>(m_uPixelsHigh));
    // Taken from the file-wide setting, not from the loader.
    m_bHasPremultipliedAlpha = g_PVRHaveAlphaPremultiplied;
    m_ePixelFormat = pvr->getFormat();
    // Level 0 counts as a mipmap, so only more than one level makes the minifying filters use
    // them.
    m_bHasMipmaps = pvr->getNumberOfMipmaps() > 1;
    pvr->release();
    // Without a program drawAtPoint and drawInRect would have nothing to draw with.
    if (CCShaderCache* cache = CCShaderCache::sharedShaderCache()) {
        setShaderProgram(cache->programForKey(kCCShader_PositionTexture));
    }
    return true;
}

// Passes on the loader's answer only; no field of this texture is set here.
bool CCTexture2D::initWithETCFile(const char* file) {
    CCTextureETC* etc = new (std::nothrow) CCTextureETC();
    if (!etc) {
        return false;
    }
    const bool ok = etc->initWithFile(file);
    etc->release();
    return ok;
}

// Shared by both draw methods. The vertices are x, y pairs in strip order: bottom left, bottom
// right, top left, top right.
void CCTexture2D::drawQuad(const GLfloat vertices[8]) {
    if (!m_pShaderProgram) {
        return;
    }
    // The first uploaded row has t = 0 and is the top of the picture, so the bottom vertices get
    // m_fMaxT and the top ones 0; otherwise the image would stand on its head.
    const GLfloat coordinates[] = {0.0f, m_fMaxT, m_fMaxS, m_fMaxT, 0.0f, 0.0f, m_fMaxS, 0.0f};
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_TexCoords);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    ccGLBindTexture2D(m_uName);
    // Client-side arrays: no vertex buffer may be bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
    // The arrays live on the stack, here and in the caller. That works because GL reads
    // client-side arrays before this call returns.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void CCTexture2D::drawAtPoint(const CCPoint& point) {
    // Recovers the content size in pixels: 128 pixels times 0.78125 gives 100. No content scale
    // factor is applied.
    const GLfloat width = static_cast<GLfloat>(m_uPixelsWide) * m_fMaxS;
    const GLfloat height = static_cast<GLfloat>(m_uPixelsHigh) * m_fMaxT;
    const GLfloat vertices[] = {point.x, point.y,          width + point.x, point.y,
                                point.x, height + point.y, width + point.x, height + point.y};
    drawQuad(vertices);
}

void CCTexture2D::drawInRect(const CCRect& rect) {
    // Stretches the content to the rectangle, whatever its own proportions are.
    const GLfloat vertices[] = {rect.origin.x,
                                rect.origin.y,
                                rect.origin.x + rect.size.width,
                                rect.origin.y,
                                rect.origin.x,
                                rect.origin.y + rect.size.height,
                                rect.origin.x + rect.size.width,
                                rect.origin.y + rect.size.height};
    drawQuad(vertices);
}

// Parameters belong to the bound texture, hence the bind first. A minifying filter that uses
// mipmaps needs them to exist, so generateMipmap has to come earlier.
void CCTexture2D::setTexParameters(ccTexParams* texParams) {
    if (!texParams) {
        return;
    }
    ccGLBindTexture2D(m_uName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(texParams->minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(texParams->magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(texParams->wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(texParams->wrapT));
}

void CCTexture2D::setAliasTexParameters() {
    ccGLBindTexture2D(m_uName);
    // A mipmap filter may be chosen only when all levels exist. generateMipmap leaves the filter
    // alone, so this method or its smoothing counterpart must be called after it for the levels to
    // be used.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    m_bHasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void CCTexture2D::setAntiAliasTexParameters() {
    ccGLBindTexture2D(m_uName);
    // Smooths within a level but takes the nearest one, without blending two levels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    m_bHasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void CCTexture2D::generateMipmap() {
    ccGLBindTexture2D(m_uName);
    glGenerateMipmap(GL_TEXTURE_2D);
    m_bHasMipmaps = true;
}

const char* CCTexture2D::stringForFormat() {
    return knownFormat(m_ePixelFormat) ? kFormats[m_ePixelFormat].name : nullptr;
}

int CCTexture2D::bitsPerPixelForFormat() {
    return bitsPerPixelForFormat(m_ePixelFormat);
}

// The nominal value from the table, which for RGB888 is 32 and not the 24 that initWithData
// uploads.
int CCTexture2D::bitsPerPixelForFormat(CCTexture2DPixelFormat format) {
    return knownFormat(format) ? kFormats[format].bitsPerPixel : -1;
}

void CCTexture2D::setDefaultAlphaPixelFormat(CCTexture2DPixelFormat format) {
    g_defaultAlphaPixelFormat = format;
}

CCTexture2DPixelFormat CCTexture2D::defaultAlphaPixelFormat() {
    return g_defaultAlphaPixelFormat;
}

void CCTexture2D::PVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied) {
    g_PVRHaveAlphaPremultiplied = haveAlphaPremultiplied;
}

void* CCTexture2D::keepData(void* data, unsigned int length) {
    CC_UNUSED_PARAM(length);
    return data;
}

// Uses free, so the block must come from malloc or its relatives, not from new.
void CCTexture2D::releaseData(void* data) {
    std::free(data);
}

const CCSize& CCTexture2D::getContentSizeInPixels() {
    return m_tContentSize;
}

bool CCTexture2D::hasPremultipliedAlpha() {
    return m_bHasPremultipliedAlpha;
}

bool CCTexture2D::hasMipmaps() {
    return m_bHasMipmaps;
}

CCSize CCTexture2D::getContentSize() {
    // Pixels to points: 200 pixels at a scale factor of 2 are 100 points.
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    return CCSize(m_tContentSize.width / scale, m_tContentSize.height / scale);
}

CCGLProgram* CCTexture2D::getShaderProgram() {
    return m_pShaderProgram;
}

void CCTexture2D::setShaderProgram(CCGLProgram* program) {
    // Retaining first keeps the program alive when the one already held is set again.
    CC_SAFE_RETAIN(program);
    CC_SAFE_RELEASE(m_pShaderProgram);
    m_pShaderProgram = program;
}

} // namespace engine
