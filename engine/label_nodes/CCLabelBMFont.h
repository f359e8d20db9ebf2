#ifndef ENGINE_LABEL_NODES_CCLABELBMFONT_H
#define ENGINE_LABEL_NODES_CCLABELBMFONT_H

#include <string>
#include <vector>

#include "base_nodes/CCRGBACascade.h"
#include "label_nodes/CCLabelProtocol.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "textures/CCFontDefinition.h"

namespace engine {

class CCBMFontConfiguration;
class CCSprite;

// Width that turns line breaking off.
constexpr float kCCLabelAutomaticWidth = -1.0f;

// Text drawn with a bitmap font: one sprite per shown character, cut from the font's page texture and drawn
// in one batch. Lays glyphs out from the font's metrics and kerning, wraps at a width (at white space or
// anywhere) and aligns lines. Glyph sprites carry their character's index in the laid-out text as tag and z
// order and are reused across text changes. Main thread only.
class CCLabelBMFont : public CCRGBACascade<CCSpriteBatchNode>, public CCLabelProtocol {
public:
    CCLabelBMFont();
    ~CCLabelBMFont() override;

    // Empties the font configuration cache.
    static void purgeCachedData();

    // Autoreleased, or null (a font file that cannot be read, or whose page image does not load).
    static CCLabelBMFont* create();
    static CCLabelBMFont* create(const char* str, const char* fntFile);
    static CCLabelBMFont* create(const char* str, const char* fntFile, float width,
                                 CCTextAlignment alignment);
    static CCLabelBMFont* create(const char* str, const char* fntFile, float width, CCTextAlignment alignment,
                                 CCPoint imageOffset);

    bool init() override;
    bool initWithString(const char* str, const char* fntFile, float width = kCCLabelAutomaticWidth,
                        CCTextAlignment alignment = kCCTextAlignmentLeft, CCPoint imageOffset = CCPointZero);

    // ---- text

    void setString(const char* newString) override;
    // With needUpdateLabel the text becomes the one set by the caller and is broken and aligned again;
    // without it the text is laid out as it is.
    virtual void setString(const char* newString, bool needUpdateLabel);
    // The text as set, without inserted line breaks.
    const char* getString() override { return m_sInitialStringUTF8.c_str(); }
    virtual void setCString(const char* label);
    virtual void setString(const unsigned short* newString, bool needUpdateLabel);

    // Lays the glyphs out, breaks lines at the width and aligns them.
    virtual void updateLabel();
    virtual void setAlignment(CCTextAlignment alignment);
    virtual void setWidth(float width);
    virtual void setLineBreakWithoutSpace(bool breakWithoutSpace);

    void createFontChars();
    // The kerning between two characters of the font, 0 without a pair.
    int kerningAmountForFirst(unsigned short first, unsigned short second);

    void setFntFile(const char* fntFile);
    const char* getFntFile() { return m_sFntFile.c_str(); }
    CCBMFontConfiguration* getConfiguration() const { return m_pConfiguration; }
    // The text as laid out (after line breaking).
    const std::vector<unsigned short>& getLaidOutString() const { return m_sString; }

    // ---- node overrides: each lays the label out again

    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    using CCSpriteBatchNode::setScale;
    void setAnchorPoint(const CCPoint& point) override;

    // ---- colour

    bool isOpacityModifyRGB() override { return m_bIsOpacityModifyRGB; }
    void setOpacityModifyRGB(bool isOpacityModifyRGB) override;
    // Always hands its displayed values to the glyphs.
    void updateDisplayedOpacity(GLubyte parentOpacity) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    // Always false, whatever was set (the stored flags still steer setOpacity and setColor).
    bool isCascadeOpacityEnabled() override { return false; }
    bool isCascadeColorEnabled() override { return false; }

private:
    // The breaking pass over the laid-out glyphs; ends with setString(result, false).
    void breakLines();
    // Moves each line so that it sits left, centred or right in the content width.
    void alignLines();
    // The child with the tag when it is a glyph sprite shown now, else null.
    CCSprite* visibleGlyph(int tag);
    void hideAllChildren();

    std::vector<unsigned short> m_sString;
    std::string m_sFntFile;
    std::vector<unsigned short> m_sInitialString;
    std::string m_sInitialStringUTF8;
    CCTextAlignment m_pAlignment = kCCTextAlignmentCenter;
    float m_fWidth = kCCLabelAutomaticWidth;
    CCBMFontConfiguration* m_pConfiguration = nullptr;
    bool m_bLineBreakWithoutSpaces = false;
    CCPoint m_tImageOffset;
    bool m_bIsOpacityModifyRGB = false;
};

} // namespace engine

#endif
