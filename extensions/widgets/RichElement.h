#ifndef EXTENSIONS_WIDGETS_RICHELEMENT_H
#define EXTENSIONS_WIDGETS_RICHELEMENT_H

#include <string>

#include "ccTypes.h"
#include "cocoa/CCObject.h"

namespace engine {

class CCNode;

namespace ui {

enum RichElementType {
    RICH_TEXT = 0,
    RICH_IMAGE = 1,
    RICH_CUSTOM = 2,
};

// One run of a rich text: its kind, the caller's tag, and the colour and opacity its node gets.
class RichElement : public CCObject {
public:
    RichElement() = default;

    virtual bool init(int tag, const ccColor3B& color, GLubyte opacity);

protected:
    friend class RichText;

    // A bare element (a script's `new` of the base) is of no kind: the layout skips it rather than read
    // it as a text run.
    int m_nType = -1;
    int m_nTag = 0;
    ccColor3B m_color = ccWHITE;
    GLubyte m_nOpacity = 255;
};

// Text in one font, wrapped by the rich text where it does not fit.
class RichElementText : public RichElement {
public:
    RichElementText();

    // Null texts count as "".
    static RichElementText* create(int tag, const ccColor3B& color, GLubyte opacity, const char* text,
                                   const char* fontName, float fontSize);
    using RichElement::init;
    virtual bool init(int tag, const ccColor3B& color, GLubyte opacity, const char* text,
                      const char* fontName, float fontSize);

protected:
    friend class RichText;

    std::string m_strText;
    std::string m_strFontName;
    float m_fFontSize = 0.0f;
};

// A sprite of an image file; skipped by the layout when the image does not load.
class RichElementImage : public RichElement {
public:
    RichElementImage();

    static RichElementImage* create(int tag, const ccColor3B& color, GLubyte opacity, const char* filePath);
    using RichElement::init;
    virtual bool init(int tag, const ccColor3B& color, GLubyte opacity, const char* filePath);

protected:
    friend class RichText;

    std::string m_strFilePath;
};

// Any node, kept alive by the element and placed as it is.
class RichElementCustomNode : public RichElement {
public:
    RichElementCustomNode();
    ~RichElementCustomNode() override;

    static RichElementCustomNode* create(int tag, const ccColor3B& color, GLubyte opacity,
                                         CCNode* customNode);
    using RichElement::init;
    virtual bool init(int tag, const ccColor3B& color, GLubyte opacity, CCNode* customNode);

protected:
    friend class RichText;

    CCNode* m_pCustomNode = nullptr;
};

} // namespace ui
} // namespace engine

#endif
