/*
 * Builds an image from text: the arguments are gathered in a CCTextStyle, ccRenderText draws a
 * bitmap, and the image takes over its pixels. The plain variant forwards to the one with shadow
 * and stroke, so both share one path.
 */
#include "platform/CCImage.h"

#include "platform/linux/CCTextRenderer.h"

namespace engine {

bool CCImage::initWithString(const char* pText, int nWidth, int nHeight, ETextAlign eAlignMask,
                             const char* pFontName, int nSize) {
    // White fill with shadow and stroke off; the numbers after each false only complete the
    // argument list.
    return initWithStringShadowStroke(pText, nWidth, nHeight, eAlignMask, pFontName, nSize, 1, 1, 1, false, 0,
                                      0, 0, 0, false, 1, 1, 1, 1);
}

bool CCImage::initWithStringShadowStroke(const char* pText, int nWidth, int nHeight, ETextAlign eAlignMask,
                                         const char* pFontName, int nSize, float textTintR, float textTintG,
                                         float textTintB, bool shadow, float shadowOffsetX,
                                         float shadowOffsetY, float shadowOpacity, float shadowBlur,
                                         bool stroke, float strokeR, float strokeG, float strokeB,
                                         float strokeSize) {
    (void)shadowOpacity; // the shadow is always black at one third opacity
    // Only null text is refused here. Empty text and a null font name go on to the renderer.
    if (!pText)
        return false;
    CCTextStyle style;
    style.fontName = pFontName;
    style.fontSize = static_cast<float>(nSize);
    style.fillR = textTintR;
    style.fillG = textTintG;
    style.fillB = textTintB;
    style.shadow = shadow;
    style.shadowOffsetX = shadowOffsetX;
    style.shadowOffsetY = shadowOffsetY;
    style.shadowBlur = shadowBlur;
    style.stroke = stroke;
    style.strokeR = strokeR;
    style.strokeG = strokeG;
    style.strokeB = strokeB;
    style.strokeWidth = strokeSize;

    CCTextBitmap bitmap;
    // Returns before adopt, so a failed rendering hands the image no pixels.
    if (!ccRenderText(pText, nWidth, nHeight, static_cast<int>(eAlignMask), style, &bitmap))
        return false;
    // release gives up the bitmap's ownership, so the pixels are not freed when the local bitmap
    // goes out of scope.
    adopt(bitmap.pixels.release(), static_cast<unsigned short>(bitmap.width),
          static_cast<unsigned short>(bitmap.height), 8, true);
    return true;
}

} // namespace engine
