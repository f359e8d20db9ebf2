#ifndef ENGINE_LABEL_NODES_CCLABELTTF_H
#define ENGINE_LABEL_NODES_CCLABELTTF_H

#include <string>

#include "label_nodes/CCLabelProtocol.h"
#include "sprite_nodes/CCSprite.h"
#include "textures/CCFontDefinition.h"

namespace engine {

// Text drawn with a system font: a sprite whose texture is the whole text rendered into a bitmap. Every
// effective change of text, font, size, box or alignment renders a new texture; unchanged values render
// nothing. Glyphs are rendered white and tinted by the node's colour. Main thread only.
class CCLabelTTF : public CCSprite, public CCLabelProtocol {
public:
    CCLabelTTF();
    ~CCLabelTTF() override;

    // "Helvetica" 12, left aligned, empty. Autoreleased, or null.
    static CCLabelTTF* create();
    // Centred, top, no box.
    static CCLabelTTF* create(const char* string, const char* fontName, float fontSize);
    static CCLabelTTF* create(const char* string, const char* fontName, float fontSize,
                              const CCSize& dimensions, CCTextAlignment hAlignment);
    static CCLabelTTF* create(const char* string, const char* fontName, float fontSize,
                              const CCSize& dimensions, CCTextAlignment hAlignment,
                              CCVerticalTextAlignment vAlignment);

    bool init() override;
    // Left aligned, top, no box.
    bool initWithString(const char* string, const char* fontName, float fontSize);
    bool initWithString(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                        CCTextAlignment hAlignment);
    // False only when the sprite cannot be initialised.
    bool initWithString(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                        CCTextAlignment hAlignment, CCVerticalTextAlignment vAlignment);

    // Renders when the text differs from the one shown (null counts as "").
    void setString(const char* label) override;
    const char* getString() override { return m_string.c_str(); }

    CCTextAlignment getHorizontalAlignment() const { return m_hAlignment; }
    void setHorizontalAlignment(CCTextAlignment alignment);
    CCVerticalTextAlignment getVerticalAlignment() const { return m_vAlignment; }
    void setVerticalAlignment(CCVerticalTextAlignment verticalAlignment);
    const CCSize& getDimensions() const { return m_tDimensions; }
    void setDimensions(const CCSize& dim);
    float getFontSize() const { return m_fFontSize; }
    void setFontSize(float fontSize);
    const char* getFontName() const { return m_pFontName ? m_pFontName->c_str() : ""; }
    void setFontName(const char* fontName);

    // The definition the texture is rendered from; sizes in pixels when adjusted for the screen.
    ccFontDefinition buildFontDefinition(bool adjustForResolution);

protected:
    bool updateTexture();

    CCSize m_tDimensions;
    CCTextAlignment m_hAlignment = kCCTextAlignmentCenter;
    CCVerticalTextAlignment m_vAlignment = kCCVerticalTextAlignmentTop;
    std::string* m_pFontName = nullptr;
    float m_fFontSize = 0.0f;
    std::string m_string;
    bool m_shadowEnabled = false;
    CCSize m_shadowOffset;
    float m_shadowOpacity = 0.0f;
    float m_shadowBlur = 0.0f;
    bool m_strokeEnabled = false;
    ccColor3B m_strokeColor = {0, 0, 0};
    float m_strokeSize = 0.0f;
    ccColor3B m_textFillColor = {255, 255, 255};
};

} // namespace engine

#endif
