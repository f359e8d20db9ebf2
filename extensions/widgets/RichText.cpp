/*
 * Lays out a list of elements as nodes in an inner container. Changes to the list or the size mode
 * just set a dirty flag, and the next visit rebuilds everything. formatText first sorts the nodes
 * into m_lines, wrapping them when the size is fixed, and formatRenderers then places them and
 * adds them to the container. m_lines is working state, filled and emptied within that one pass.
 */
#include "widgets/RichText.h"

#include <algorithm>

#include "CCProtocols.h"
#include "cocoa/CCArray.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"
#include "support/ccUTF8.h"

namespace engine {
namespace ui {

namespace {

// A node without the colour interface is left as it is.
void tint(CCNode* node, const ccColor3B& color, GLubyte opacity) {
    if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(node)) {
        rgba->setColor(color);
        rgba->setOpacity(opacity);
    }
}

} // namespace

// The element list and the renderers' container exist from construction on, so a rich text made
// without its init step (a script's `new`) is safe to use.
RichText::RichText() : m_pRichElements(new CCArray()), m_pElementRenderersContainer(CCNode::create()) {
    m_pElementRenderersContainer->setAnchorPoint(CCPoint(0.5f, 0.5f));
    // Calling the CCNode version by name goes past any override of addChild in the widget classes.
    // The node tree then holds the container, so the destructor releases the element list alone.
    CCNode::addChild(m_pElementRenderersContainer, 0, -1);
}

RichText::~RichText() {
    CC_SAFE_RELEASE(m_pRichElements);
}

RichText* RichText::create() {
    return createInitialised<RichText>();
}

void RichText::insertElement(RichElement* element, int index) {
    // An index equal to the count appends: with three elements, 3 is accepted and 4 is ignored.
    if (!element || index < 0 || static_cast<unsigned int>(index) > m_pRichElements->count()) {
        return;
    }
    m_pRichElements->insertObject(element, static_cast<unsigned int>(index));
    m_bFormatTextDirty = true;
}

void RichText::pushBackElement(RichElement* element) {
    if (!element) {
        return;
    }
    m_pRichElements->addObject(element);
    m_bFormatTextDirty = true;
}

void RichText::removeElement(int index) {
    if (index < 0 || static_cast<unsigned int>(index) >= m_pRichElements->count()) {
        return;
    }
    m_pRichElements->removeObjectAtIndex(static_cast<unsigned int>(index));
    m_bFormatTextDirty = true;
}

void RichText::removeElement(RichElement* element) {
    if (!element) {
        return;
    }
    m_pRichElements->removeObject(element);
    m_bFormatTextDirty = true;
}

void RichText::visit() {
    // Formatting comes first so that the frame about to be drawn shows the latest elements. While
    // disabled, the text is neither formatted nor drawn, and the flag stays set until it is
    // enabled.
    if (m_bEnabled) {
        formatText();
        Widget::visit();
    }
}

void RichText::ignoreContentAdaptWithSize(bool ignore) {
    if (m_bIgnoreSize != ignore) {
        m_bFormatTextDirty = true;
        Widget::ignoreContentAdaptWithSize(ignore);
    }
}

void RichText::setAnchorPoint(const CCPoint& point) {
    Widget::setAnchorPoint(point);
    m_pElementRenderersContainer->setAnchorPoint(point);
}

const CCSize& RichText::getContentSize() const {
    // This is the size from the last layout pass, so elements added since then do not count until
    // the next one.
    return m_pElementRenderersContainer->getContentSize();
}

// Labels and sprites are made anew on each call, while a custom element hands back its one node
// each time. The result can be null, for a failed creation, an empty custom element or a bare
// element, and callers have to test it.
CCNode* RichText::nodeOf(RichElement* element) {
    switch (element->m_nType) {
    case RICH_TEXT: {
        auto* text = static_cast<RichElementText*>(element);
        return CCLabelTTF::create(text->m_strText.c_str(), text->m_strFontName.c_str(), text->m_fFontSize);
    }
    case RICH_IMAGE:
        return CCSprite::create(static_cast<RichElementImage*>(element)->m_strFilePath.c_str());
    case RICH_CUSTOM:
        return static_cast<RichElementCustomNode*>(element)->m_pCustomNode;
    default:
        return nullptr;
    }
}

void RichText::formatText() {
    if (!m_bFormatTextDirty) {
        return;
    }
    // Without clean-up: custom nodes come back and keep their actions.
    m_pElementRenderersContainer->removeAllChildrenWithCleanup(false);
    m_lines.clear();
    // There has to be a line before the first element, as the code below uses m_lines.back() and
    // m_lines.front() without checking, even for an empty list.
    addNewLine();
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pRichElements, object) {
        auto* element = static_cast<RichElement*>(object);
        // When the size is ignored there is no width to wrap at, so every node goes on the one
        // line.
        if (m_bIgnoreSize) {
            if (CCNode* node = nodeOf(element)) {
                tint(node, element->m_color, element->m_nOpacity);
                m_lines.back().push_back(node);
            }
        } else if (element->m_nType == RICH_TEXT) {
            auto* text = static_cast<RichElementText*>(element);
            handleTextRenderer(text->m_strText, text->m_strFontName.c_str(), text->m_fFontSize, text->m_color,
                               text->m_nOpacity);
        } else if (CCNode* node = nodeOf(element)) {
            handleBlockRenderer(node);
        }
    }
    formatRenderers();
    m_bFormatTextDirty = false;
}

void RichText::addNewLine() {
    m_fLeftSpaceWidth = m_customSize.width;
    m_lines.emplace_back();
}

void RichText::handleTextRenderer(const std::string& whole, const char* fontName, float fontSize,
                                  const ccColor3B& color, GLubyte opacity) {
    // Each round measures the remaining text as a label, puts what fits on the current line and
    // carries the rest to a new one. With 100 left and 50 bytes measuring 250 wide, 50 * 100 / 250
    // = 20 bytes stay and 30 go on. The cut is an estimate, since it treats all bytes as equally
    // wide.
    std::string text = whole;
    for (;;) {
        CCLabelTTF* label = CCLabelTTF::create(text.c_str(), fontName, fontSize);
        if (!label) {
            return;
        }
        const float width = label->getContentSize().width;
        // Kept from before the subtraction, because the proportion below needs the space that was
        // there and not the negative remainder.
        const float spaceBefore = m_fLeftSpaceWidth;
        m_fLeftSpaceWidth -= width;
        if (m_fLeftSpaceWidth >= 0.0f) {
            tint(label, color, opacity);
            m_lines.back().push_back(label);
            return;
        }
        // The bytes that fit, in proportion to the space that was left, moved back to a whole
        // character; none when no space was left.
        size_t keep = 0;
        if (spaceBefore > 0.0f && width > 0.0f) {
            keep = static_cast<size_t>(static_cast<double>(text.size()) * spaceBefore / width);
            keep = ccUTF8CutPoint(text.data(), text.size(), keep);
        }
        if (keep == 0 && m_lines.back().empty()) {
            // Not even a fresh line takes a character: one goes here anyway so that the layout ends.
            keep = ccUTF8PrefixLength(text.data(), text.size(), 1);
            // The text is down to its last character, so the label already made for measuring is
            // used and the loop ends.
            if (keep >= text.size()) {
                tint(label, color, opacity);
                m_lines.back().push_back(label);
                return;
            }
        }
        if (keep > 0) {
            CCLabelTTF* head = CCLabelTTF::create(text.substr(0, keep).c_str(), fontName, fontSize);
            if (head) {
                tint(head, color, opacity);
                m_lines.back().push_back(head);
            }
        }
        addNewLine();
        // With nothing kept, the whole text is tried again on the empty line. Each round thus
        // either shortens the text or moves it to a fresh line, where at least one character is
        // taken.
        text.erase(0, keep);
    }
}

void RichText::handleBlockRenderer(CCNode* node) {
    const float width = node->getContentSize().width;
    m_fLeftSpaceWidth -= width;
    // A block cannot be split, so it moves to a new line whole. With 30 left on a line of 100, a
    // block of 50 starts the next line and leaves 50. One of 120 is placed all the same and leaves
    // -20, which sends a following block to another line.
    if (m_fLeftSpaceWidth < 0.0f) {
        addNewLine();
        m_lines.back().push_back(node);
        m_fLeftSpaceWidth -= width;
    } else {
        m_lines.back().push_back(node);
    }
}

void RichText::formatRenderers() {
    CCNode* container = m_pElementRenderersContainer;
    if (m_bIgnoreSize) {
        float x = 0.0f;
        float height = 0.0f;
        int tag = 0;
        for (CCNode* node : m_lines.front()) {
            // With the anchor at zero, the position is the node's lower left corner, which the
            // running x relies on.
            node->setAnchorPoint(CCPointZero);
            node->setPosition(CCPoint(x, 0.0f));
            container->addChild(node, 1, tag++);
            x += node->getContentSize().width;
            height = std::max(height, node->getContentSize().height);
        }
        // The content decides the size here: nodes of 40 by 20 and 60 by 30 give 100 by 30.
        container->setContentSize(CCSize(x, height));
    } else {
        float y = m_customSize.height;
        for (size_t i = 0; i < m_lines.size(); ++i) {
            float height = 0.0f;
            for (CCNode* node : m_lines[i]) {
                // The tallest node sets the line's height, and all nodes of the line share its
                // bottom edge.
                height = std::max(height, node->getContentSize().height);
            }
            y -= height + m_fVerticalSpace;
            float x = 0.0f;
            for (size_t j = 0; j < m_lines[i].size(); ++j) {
                CCNode* node = m_lines[i][j];
                node->setAnchorPoint(CCPointZero);
                node->setPosition(CCPoint(x, y));
                container->addChild(node, 1, static_cast<int>(10 * i + j));
                x += node->getContentSize().width;
            }
        }
        container->setContentSize(m_size);
    }
    m_lines.clear();
    // The widget's own size follows the layout when the size is ignored, and otherwise stays the
    // one that was set for it.
    m_size = m_bIgnoreSize ? container->getContentSize() : m_customSize;
}

} // namespace ui
} // namespace engine
