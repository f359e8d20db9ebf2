/*
 * Draws a text through one CCLabelTTF and keeps it fitted to the widget. The text, font, area and
 * alignment setters end in fitRenderer, which sets the wrapping box, has the renderer scaled and
 * records that scale as the resting value. The normal and pressed looks build on the recorded
 * scale, and cloning replays the setters on a new label.
 */
#include "widgets/Label.h"

#include <cstring>

#include "label_nodes/CCLabelTTF.h"
#include "support/ccUtils.h"
#include "widgets/ObjectFactory.h"
#include "widgets/RendererFit.h"

namespace engine {
namespace ui {

namespace {
const extension::ObjectFactoryEntry s_labelEntry("Label", &Label::createInstance);
} // namespace

// The renderer exists from construction on, so a label made without its init step (a script's `new`)
// is safe to use.
Label::Label() : m_pLabelRenderer(CCLabelTTF::create()) {
    // The qualified call skips any addChild override in Widget; z-order -1 keeps the text behind
    // children added at the default 0.
    CCNode::addChild(m_pLabelRenderer, -1, -1);
}

Label* Label::create() {
    return createInitialised<Label>();
}

CCObject* Label::createInstance() {
    return create();
}

bool Label::init() {
    return Widget::init();
}

void Label::setText(const char* text) {
    m_pLabelRenderer->setString(text);
    fitRenderer();
}

const char* Label::getStringValue() {
    return m_pLabelRenderer->getString();
}

int Label::getStringLength() {
    return static_cast<int>(std::strlen(m_pLabelRenderer->getString()));
}

void Label::setFontSize(int size) {
    m_nFontSize = size;
    m_pLabelRenderer->setFontSize(static_cast<float>(size));
    fitRenderer();
}

void Label::setFontName(const char* name) {
    // Null is stored as an empty name, so getFontName and a clone get a valid string.
    m_strFontName = name ? name : "";
    m_pLabelRenderer->setFontName(m_strFontName.c_str());
    fitRenderer();
}

void Label::setTextAreaSize(const CCSize& size) {
    m_pLabelRenderer->setDimensions(size);
    fitRenderer();
}

const CCSize& Label::getTextAreaSize() const {
    return m_pLabelRenderer->getDimensions();
}

void Label::setTextHorizontalAlignment(CCTextAlignment alignment) {
    m_pLabelRenderer->setHorizontalAlignment(alignment);
    fitRenderer();
}

CCTextAlignment Label::getTextHorizontalAlignment() const {
    return m_pLabelRenderer->getHorizontalAlignment();
}

void Label::setTextVerticalAlignment(CCVerticalTextAlignment alignment) {
    m_pLabelRenderer->setVerticalAlignment(alignment);
    fitRenderer();
}

CCVerticalTextAlignment Label::getTextVerticalAlignment() const {
    return m_pLabelRenderer->getVerticalAlignment();
}

void Label::setAnchorPoint(const CCPoint& point) {
    Widget::setAnchorPoint(point);
    m_pLabelRenderer->setAnchorPoint(point);
}

const CCSize& Label::getContentSize() const {
    return m_pLabelRenderer->getContentSize();
}

CCNode* Label::getVirtualRenderer() {
    return m_pLabelRenderer;
}

void Label::handleSizeChanged() {
    Widget::handleSizeChanged();
    fitRenderer();
}

void Label::fitRenderer() {
    // The text wraps in the widget's box (none while the size is ignored); what still overflows it is
    // squeezed in.
    m_pLabelRenderer->setDimensions(m_bIgnoreSize ? CCSizeZero : m_size);
    // The scale is recorded only when the fit reports true. On false, a label that ignores its
    // size falls back to 1, while one with a fixed size keeps the last recorded scale.
    if (fitRendererToSize(m_pLabelRenderer, m_bIgnoreSize, &m_size)) {
        m_fNormalScaleValueX = m_pLabelRenderer->getScaleX();
        m_fNormalScaleValueY = m_pLabelRenderer->getScaleY();
    } else if (m_bIgnoreSize) {
        m_fNormalScaleValueX = m_fNormalScaleValueY = 1.0f;
    }
}

void Label::showNormalState() {
    // With touch scale change off the renderer is left alone, so the fitted scale stays.
    if (m_bTouchScaleChangeEnabled) {
        m_pLabelRenderer->setScaleX(m_fNormalScaleValueX);
        m_pLabelRenderer->setScaleY(m_fNormalScaleValueY);
    }
}

void Label::showPressedState() {
    if (m_bTouchScaleChangeEnabled) {
        // The offset is added, not multiplied: with 0.5, a resting scale of 1 becomes 1.5 and one
        // of 0.8 becomes 1.3. Starting from the recorded value keeps repeated presses from adding
        // up.
        m_pLabelRenderer->setScaleX(m_fNormalScaleValueX + m_fOnSelectedScaleOffset);
        m_pLabelRenderer->setScaleY(m_fNormalScaleValueY + m_fOnSelectedScaleOffset);
    }
}

void Label::applyColorToRenderers() {
    pushColorToRenderer(m_pLabelRenderer);
}

void Label::applyOpacityToRenderers() {
    pushOpacityToRenderer(m_pLabelRenderer);
}

void Label::applyRGBAToRenderers() {
    pushRGBAToRenderer(m_pLabelRenderer);
}

void Label::applyFlipX() {
    m_pLabelRenderer->setFlipX(m_bFlippedX);
}

void Label::applyFlipY() {
    m_pLabelRenderer->setFlipY(m_bFlippedY);
}

Widget* Label::newCloneInstance() {
    return create();
}

void Label::copyClassProperties(Widget* model) {
    auto* label = dynamic_cast<Label*>(model);
    if (!label) {
        return;
    }
    CCLabelTTF* renderer = label->m_pLabelRenderer;
    setFontName(label->m_strFontName.c_str());
    // The renderer holds a float size and setFontSize takes an int, so a fraction is cut off: 12.7
    // becomes 12.
    setFontSize(ccTruncateToInt(renderer->getFontSize()));
    setText(renderer->getString());
    setTouchScaleChangeEnabled(label->m_bTouchScaleChangeEnabled);
    setTextHorizontalAlignment(renderer->getHorizontalAlignment());
    setTextVerticalAlignment(renderer->getVerticalAlignment());
    // This setter refits like the others, so the clone's wrapping box in the end comes from its
    // own size settings and not from the dimensions passed here.
    setTextAreaSize(renderer->getDimensions());
}

} // namespace ui
} // namespace engine
