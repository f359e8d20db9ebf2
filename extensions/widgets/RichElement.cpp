/*
 * Makes the runs that a rich text is built from. Each constructor stamps the kind number of its
 * class, and the create functions then allocate, initialise and hand the element to the
 * autorelease pool. The layout picks its static casts by that number, so a class and its number
 * have to match.
 */
#include "widgets/RichElement.h"

#include "base_nodes/CCNode.h"

namespace engine {
namespace ui {

namespace {

// A failed element is not in the pool yet, so it is deleted directly and the caller gets null. A
// successful one belongs to the pool, and whoever wants to keep it must retain it.
template <class T> T* autoreleased(T* element, bool initialised) {
    if (!initialised) {
        delete element;
        return nullptr;
    }
    element->autorelease();
    return element;
}

} // namespace

bool RichElement::init(int tag, const ccColor3B& color, GLubyte opacity) {
    m_nTag = tag;
    m_color = color;
    m_nOpacity = opacity;
    return true;
}

RichElementText::RichElementText() {
    m_nType = RICH_TEXT;
}

RichElementText* RichElementText::create(int tag, const ccColor3B& color, GLubyte opacity, const char* text,
                                         const char* fontName, float fontSize) {
    auto* element = new RichElementText();
    return autoreleased(element, element->init(tag, color, opacity, text, fontName, fontSize));
}

bool RichElementText::init(int tag, const ccColor3B& color, GLubyte opacity, const char* text,
                           const char* fontName, float fontSize) {
    if (!RichElement::init(tag, color, opacity)) {
        return false;
    }
    // A std::string must not be built from a null pointer, hence the test.
    m_strText = text ? text : "";
    m_strFontName = fontName ? fontName : "";
    m_fFontSize = fontSize;
    return true;
}

RichElementImage::RichElementImage() {
    m_nType = RICH_IMAGE;
}

RichElementImage* RichElementImage::create(int tag, const ccColor3B& color, GLubyte opacity,
                                           const char* filePath) {
    auto* element = new RichElementImage();
    return autoreleased(element, element->init(tag, color, opacity, filePath));
}

bool RichElementImage::init(int tag, const ccColor3B& color, GLubyte opacity, const char* filePath) {
    if (!RichElement::init(tag, color, opacity)) {
        return false;
    }
    m_strFilePath = filePath ? filePath : "";
    return true;
}

RichElementCustomNode::RichElementCustomNode() {
    m_nType = RICH_CUSTOM;
}

RichElementCustomNode::~RichElementCustomNode() {
    CC_SAFE_RELEASE(m_pCustomNode);
}

RichElementCustomNode* RichElementCustomNode::create(int tag, const ccColor3B& color, GLubyte opacity,
                                                     CCNode* customNode) {
    auto* element = new RichElementCustomNode();
    return autoreleased(element, element->init(tag, color, opacity, customNode));
}

bool RichElementCustomNode::init(int tag, const ccColor3B& color, GLubyte opacity, CCNode* customNode) {
    if (!RichElement::init(tag, color, opacity)) {
        return false;
    }
    // Retaining comes before releasing because init may be given the node it already holds:
    // released first, that node could be destroyed if this was its last reference. Null is
    // accepted and leaves the element without a node, which the layout skips.
    CC_SAFE_RETAIN(customNode);
    CC_SAFE_RELEASE(m_pCustomNode);
    m_pCustomNode = customNode;
    return true;
}

} // namespace ui
} // namespace engine
