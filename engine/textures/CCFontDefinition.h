#ifndef ENGINE_TEXTURES_CCFONTDEFINITION_H
#define ENGINE_TEXTURES_CCFONTDEFINITION_H

#include <string>

#include "ccTypes.h"
#include "cocoa/CCGeometry.h"

namespace engine {

// Horizontal text alignment of labels and text textures.
typedef enum {
    kCCTextAlignmentLeft = 0,
    kCCTextAlignmentCenter = 1,
    kCCTextAlignmentRight = 2,
} CCTextAlignment;

// Vertical text alignment of labels and text textures.
typedef enum {
    kCCVerticalTextAlignmentTop = 0,
    kCCVerticalTextAlignmentCenter = 1,
    kCCVerticalTextAlignmentBottom = 2,
} CCVerticalTextAlignment;

struct _ccFontShadow {
    _ccFontShadow() : m_shadowEnabled(false), m_shadowOffset(0, 0), m_shadowBlur(0), m_shadowOpacity(0) {}
    bool m_shadowEnabled;
    CCSize m_shadowOffset;
    float m_shadowBlur;
    float m_shadowOpacity;
};

struct _ccFontStroke {
    _ccFontStroke() : m_strokeEnabled(false), m_strokeColor(ccBLACK), m_strokeSize(0) {}
    bool m_strokeEnabled;
    ccColor3B m_strokeColor;
    float m_strokeSize;
};

// What the system-font label hands to CCTexture2D::initWithString. Sizes are in pixels.
struct _ccFontDefinition {
    _ccFontDefinition()
        : m_fontSize(0), m_alignment(kCCTextAlignmentCenter), m_vertAlignment(kCCVerticalTextAlignmentTop),
          m_dimensions(CCSizeZero), m_fontFillColor(ccWHITE) {}

    std::string m_fontName;
    int m_fontSize;
    CCTextAlignment m_alignment;
    CCVerticalTextAlignment m_vertAlignment;
    CCSize m_dimensions;
    ccColor3B m_fontFillColor;
    _ccFontShadow m_shadow;
    _ccFontStroke m_stroke;
};

typedef _ccFontDefinition ccFontDefinition;

} // namespace engine

#endif
