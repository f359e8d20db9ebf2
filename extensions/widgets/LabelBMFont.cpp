/*
 * Shows text in a bitmap font through a renderer node that is replaced each time a font is set.
 * Text that arrives before a font is only stored, and setFntFile passes it on once the font is in.
 * Changes of font, text or size end in fitRenderer, which hands the widget's size and
 * m_bIgnoreSize to a shared helper, while colour, opacity and anchor are pushed to the renderer
 * separately.
 */
#include "widgets/LabelBMFont.h"

#include "label_nodes/CCLabelBMFont.h"
#include "widgets/ObjectFactory.h"
#include "widgets/RendererFit.h"

namespace engine {
namespace ui {

namespace {
const extension::ObjectFactoryEntry s_labelBMFontEntry("LabelBMFont", &LabelBMFont::createInstance);
} // namespace

// The renderer exists from construction on, so a label made without its init step (a script's `new`)
// is safe to use.
LabelBMFont::LabelBMFont() {
    addRenderer();
}

LabelBMFont* LabelBMFont::create() {
    return createInitialised<LabelBMFont>();
}

CCObject* LabelBMFont::createInstance() {
    return create();
}

void LabelBMFont::addRenderer() {
    m_pLabelBMFontRenderer = CCLabelBMFont::create();
    CCNode::addChild(m_pLabelBMFontRenderer, -1, -1);
}

void LabelBMFont::setFntFile(const char* fileName) {
    if (!fileName || !*fileName) {
        return;
    }
    m_strFntFileName = fileName;
    // A fresh renderer: a label keeps glyph sprites and settings of its previous font.
    CCNode::removeChild(m_pLabelBMFontRenderer, true);
    addRenderer();
    m_pLabelBMFontRenderer->initWithString("", m_strFntFileName.c_str(), kCCLabelAutomaticWidth,
                                           kCCTextAlignmentLeft, CCPointZero);
    // The new renderer has default colour, opacity and anchor, so the widget's own values have to
    // be put on it again.
    applyRGBAToRenderers();
    reapplyAnchorPoint();
    fitRenderer();
    // Must be set before the setText call, which would otherwise only store the text and leave the
    // renderer empty.
    m_bFntFileHasInit = true;
    setText(m_strStringValue.c_str());
}

void LabelBMFont::setText(const char* value) {
    if (!value) {
        return;
    }
    m_strStringValue = value;
    if (!m_bFntFileHasInit) {
        return;
    }
    m_pLabelBMFontRenderer->setString(value);
    fitRenderer();
}

void LabelBMFont::setAnchorPoint(const CCPoint& point) {
    Widget::setAnchorPoint(point);
    m_pLabelBMFontRenderer->setAnchorPoint(point);
}

const CCSize& LabelBMFont::getContentSize() const {
    return m_pLabelBMFontRenderer->getContentSize();
}

CCNode* LabelBMFont::getVirtualRenderer() {
    return m_pLabelBMFontRenderer;
}

void LabelBMFont::handleSizeChanged() {
    Widget::handleSizeChanged();
    fitRenderer();
}

void LabelBMFont::fitRenderer() {
    fitRendererToSize(m_pLabelBMFontRenderer, m_bIgnoreSize, &m_size);
}

void LabelBMFont::applyColorToRenderers() {
    pushColorToRenderer(m_pLabelBMFontRenderer);
}

void LabelBMFont::applyOpacityToRenderers() {
    pushOpacityToRenderer(m_pLabelBMFontRenderer);
}

void LabelBMFont::applyRGBAToRenderers() {
    pushRGBAToRenderer(m_pLabelBMFontRenderer);
}

Widget* LabelBMFont::newCloneInstance() {
    return create();
}

void LabelBMFont::copyClassProperties(Widget* model) {
    if (auto* label = dynamic_cast<LabelBMFont*>(model)) {
        // The font goes first. If the model has none, this call does nothing and the text is only
        // stored.
        setFntFile(label->m_strFntFileName.c_str());
        setText(label->m_strStringValue.c_str());
    }
}

} // namespace ui
} // namespace engine
