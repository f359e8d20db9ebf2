#ifndef ENGINE_PLATFORM_CCIMAGE_H
#define ENGINE_PLATFORM_CCIMAGE_H

#include "cocoa/CCObject.h"

namespace engine {

// In-memory RGBA8888 bitmap: decodes PNG, JPEG, TIFF, WebP and TGA files and raw pixels, renders text,
// and saves PNG or JPEG. Colour is premultiplied (and the flag set) for decoded images with alpha and
// rendered text.
class CCImage : public CCObject {
public:
    CCImage();
    ~CCImage() override;

    typedef enum { kFmtJpg = 0, kFmtPng, kFmtTiff, kFmtWebp, kFmtRawData, kFmtUnKnown } EImageFormat;

    // Low four bits horizontal (1 left, 2 right, 3 centre), next four vertical (1 top, 2 bottom, 3 centre).
    typedef enum {
        kAlignCenter = 0x33,
        kAlignTop = 0x13,
        kAlignTopRight = 0x12,
        kAlignRight = 0x32,
        kAlignBottomRight = 0x22,
        kAlignBottom = 0x23,
        kAlignBottomLeft = 0x21,
        kAlignLeft = 0x31,
        kAlignTopLeft = 0x11,
    } ETextAlign;

    // Resolves the name through the file utilities and decodes the file.
    bool initWithImageFile(const char* strPath, EImageFormat imageType = kFmtPng);
    // Decodes the file at a full path; touches no shared state, so loader threads may call it.
    bool initWithImageFileThreadSafe(const char* fullpath, EImageFormat imageType = kFmtPng);
    // Decodes an image file in memory (the format is told by its content) or copies raw RGBA8888 pixels
    // (kFmtRawData, with the size and bits per component given).
    bool initWithImageData(void* pData, int nDataLen, EImageFormat eFmt = kFmtUnKnown, int nWidth = 0,
                           int nHeight = 0, int nBitsPerComponent = 8);
    bool initWithWebpData(void* pData, int nDataLen);

    // White text, no shadow or stroke. nSize is in pixels.
    bool initWithString(const char* pText, int nWidth = 0, int nHeight = 0,
                        ETextAlign eAlignMask = kAlignCenter, const char* pFontName = nullptr, int nSize = 0);
    // Colours are fractions 0..1. The bitmap grows by the stroke width (rounded up) and the shadow
    // offset; the shadow opacity is not used.
    bool initWithStringShadowStroke(const char* pText, int nWidth = 0, int nHeight = 0,
                                    ETextAlign eAlignMask = kAlignCenter, const char* pFontName = nullptr,
                                    int nSize = 0, float textTintR = 1, float textTintG = 1,
                                    float textTintB = 1, bool shadow = false, float shadowOffsetX = 0,
                                    float shadowOffsetY = 0, float shadowOpacity = 0, float shadowBlur = 0,
                                    bool stroke = false, float strokeR = 1, float strokeG = 1,
                                    float strokeB = 1, float strokeSize = 1);

    unsigned char* getData() { return m_pData; }
    // Pixels, not bytes.
    int getDataLen() { return static_cast<int>(m_nWidth) * static_cast<int>(m_nHeight); }
    bool hasAlpha() { return m_bHasAlpha; }
    bool isPremultipliedAlpha() { return m_bPreMulti; }

    // PNG when the path contains ".png", else JPEG (quality 100). Written atomically to the path as
    // given; false when encoding or writing failed.
    bool saveToFile(const char* pszFilePath, bool bIsToRGB = true);

    virtual unsigned short getWidth() const { return m_nWidth; }
    virtual unsigned short getHeight() const { return m_nHeight; }
    virtual int getBitsPerComponent() const { return m_nBitsPerComponent; }

    // Decoded images larger than this many bytes of RGBA pixels are refused (default 256 MiB).
    static void setMaxImageBytes(unsigned long bytes);
    static unsigned long getMaxImageBytes();

protected:
    unsigned short m_nWidth;
    unsigned short m_nHeight;
    int m_nBitsPerComponent;
    unsigned char* m_pData;
    bool m_bHasAlpha;
    bool m_bPreMulti;

private:
    // Takes ownership of a new[] pixel array.
    void adopt(unsigned char* pixels, unsigned short width, unsigned short height, int bits,
               bool premultiplied);
};

} // namespace engine

#endif
