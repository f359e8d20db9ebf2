/*
 * Keeps the text and its style as plain values and turns them into a sprite texture on demand. A
 * setter stores its value first and then calls updateTexture, which gathers the stored values into
 * a font definition, renders a fresh texture from it and sizes the sprite to the result. While the
 * text is empty, style changes are only stored and take effect when a text is set. The font name
 * is a heap string owned by the label.
 */
#include "label_nodes/CCLabelTTF.h"

#include <climits>

#include "CCDirector.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "textures/CCTexture2D.h"

namespace engine {

CCLabelTTF::CCLabelTTF() = default;

CCLabelTTF::~CCLabelTTF() {
    CC_SAFE_DELETE(m_pFontName);
}

CCLabelTTF* CCLabelTTF::create() {
    CCLabelTTF* label = new CCLabelTTF();
    if (label->init()) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

CCLabelTTF* CCLabelTTF::create(const char* string, const char* fontName, float fontSize) {
    return create(string, fontName, fontSize, CCSizeZero, kCCTextAlignmentCenter,
                  kCCVerticalTextAlignmentTop);
}

CCLabelTTF* CCLabelTTF::create(const char* string, const char* fontName, float fontSize,
                               const CCSize& dimensions, CCTextAlignment hAlignment) {
    return create(string, fontName, fontSize, dimensions, hAlignment, kCCVerticalTextAlignmentTop);
}

CCLabelTTF* CCLabelTTF::create(const char* string, const char* fontName, float fontSize,
                               const CCSize& dimensions, CCTextAlignment hAlignment,
                               CCVerticalTextAlignment vAlignment) {
    CCLabelTTF* label = new CCLabelTTF();
    if (label->initWithString(string, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool CCLabelTTF::init() {
    // A new label already holds an empty text, so setString sees no change and nothing is rendered
    // here.
    return initWithString("", "Helvetica", 12);
}

bool CCLabelTTF::initWithString(const char* string, const char* fontName, float fontSize) {
    // The short create above centres while this one aligns left, so exchanging the two changes how
    // text of several lines looks.
    return initWithString(string, fontName, fontSize, CCSizeZero, kCCTextAlignmentLeft,
                          kCCVerticalTextAlignmentTop);
}

bool CCLabelTTF::initWithString(const char* string, const char* fontName, float fontSize,
                                const CCSize& dimensions, CCTextAlignment hAlignment) {
    return initWithString(string, fontName, fontSize, dimensions, hAlignment, kCCVerticalTextAlignmentTop);
}

bool CCLabelTTF::initWithString(const char* string, const char* fontName, float fontSize,
                                const CCSize& dimensions, CCTextAlignment hAlignment,
                                CCVerticalTextAlignment vAlignment) {
    if (!CCSprite::init()) {
        return false;
    }
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));

    m_tDimensions = dimensions;
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    // Frees the name from an earlier initialisation, so that calling this again does not leak it.
    CC_SAFE_DELETE(m_pFontName);
    m_pFontName = new std::string(fontName ? fontName : "");
    m_fFontSize = fontSize;

    // Must follow the assignments above, since rendering reads them. A new label with a non-empty
    // text is thus rendered once, with its full style.
    setString(string);
    return true;
}

void CCLabelTTF::setString(const char* label) {
    const char* text = label ? label : "";
    // Unlike the style setters, this one renders for an empty text too, so that clearing a label
    // replaces the old picture.
    if (m_string.compare(text) != 0) {
        m_string = text;
        updateTexture();
    }
}

void CCLabelTTF::setHorizontalAlignment(CCTextAlignment alignment) {
    if (alignment != m_hAlignment) {
        m_hAlignment = alignment;
        // With no text there is nothing to redraw; the stored value is picked up when setString
        // next renders. The other style setters follow the same rule.
        if (!m_string.empty()) {
            updateTexture();
        }
    }
}

void CCLabelTTF::setVerticalAlignment(CCVerticalTextAlignment verticalAlignment) {
    if (verticalAlignment != m_vAlignment) {
        m_vAlignment = verticalAlignment;
        if (!m_string.empty()) {
            updateTexture();
        }
    }
}

void CCLabelTTF::setDimensions(const CCSize& dim) {
    if (dim.width != m_tDimensions.width || dim.height != m_tDimensions.height) {
        m_tDimensions = dim;
        if (!m_string.empty()) {
            updateTexture();
        }
    }
}

void CCLabelTTF::setFontSize(float fontSize) {
    if (m_fFontSize != fontSize) {
        m_fFontSize = fontSize;
        if (!m_string.empty()) {
            updateTexture();
        }
    }
}

void CCLabelTTF::setFontName(const char* fontName) {
    const char* name = fontName ? fontName : "";
    // Null counts as an empty name. The pointer is null until the label is initialised, which
    // counts as a change. Passing back the result of getFontName compares equal and returns before
    // the string is deleted.
    if (!m_pFontName || m_pFontName->compare(name) != 0) {
        delete m_pFontName;
        m_pFontName = new std::string(name);
        if (!m_string.empty()) {
            updateTexture();
        }
    }
}

bool CCLabelTTF::updateTexture() {
    CCTexture2D* texture = new CCTexture2D();
    ccFontDefinition definition = buildFontDefinition(true);
    texture->initWithString(m_string.c_str(), &definition);

    setTexture(texture);
    // Gives up the reference from new, which leaves the sprite as owner. It must come after
    // setTexture, and the size is still read below because the sprite holds its own reference.
    texture->release();

    CCRect rect = CCRectZero;
    rect.size = texture->getContentSize();
    // Shows the whole texture and gives the node the size of the rendered text.
    setTextureRect(rect);
    return true;
}

// Lengths are kept in points. With adjustForResolution they are multiplied by the content scale
// factor, so the bitmap matches the screen's pixels; otherwise they pass unchanged.
ccFontDefinition CCLabelTTF::buildFontDefinition(bool adjustForResolution) {
    ccFontDefinition definition;
    const float scale = adjustForResolution ? CCDirector::sharedDirector()->getContentScaleFactor() : 1.0f;

    // Truncated; a size beyond what an int holds (or not a number) is clamped rather than converted.
    const float pixels = m_fFontSize * scale;
    // The negated test also catches not-a-number, which gives 0 like zero and negative sizes. The
    // upper bound is the largest float below 2 to the power of 31, so the cast stays within range.
    // A size of 12.7 at scale 2 is 25.4 and becomes 25.
    definition.m_fontSize =
        !(pixels > 0.0f) ? 0 : (pixels >= 2147483520.0f ? INT_MAX : static_cast<int>(pixels));
    definition.m_fontName = m_pFontName ? *m_pFontName : std::string();
    definition.m_alignment = m_hAlignment;
    definition.m_vertAlignment = m_vAlignment;
    // A zero dimension stays zero at any scale, so "no box" survives the conversion.
    definition.m_dimensions = CCSize(m_tDimensions.width * scale, m_tDimensions.height * scale);

    // Stroke size and shadow offset are scaled like the font size, to keep their proportion to the
    // letters. When an effect is off only its flag is written, so its other fields must not be
    // read.
    if (m_strokeEnabled) {
        definition.m_stroke.m_strokeEnabled = true;
        definition.m_stroke.m_strokeSize = m_strokeSize * scale;
        definition.m_stroke.m_strokeColor = m_strokeColor;
    } else {
        definition.m_stroke.m_strokeEnabled = false;
    }
    if (m_shadowEnabled) {
        definition.m_shadow.m_shadowEnabled = true;
        definition.m_shadow.m_shadowBlur = m_shadowBlur;
        definition.m_shadow.m_shadowOpacity = m_shadowOpacity;
        definition.m_shadow.m_shadowOffset =
            CCSize(m_shadowOffset.width * scale, m_shadowOffset.height * scale);
    } else {
        definition.m_shadow.m_shadowEnabled = false;
    }
    definition.m_fontFillColor = m_textFillColor;
    return definition;
}

} // namespace engine
