/*
 * Wraps a UICCTextField as a widget: the renderer holds the text, font, limit and password
 * settings, and most methods pass straight through to it. Keyboard activity reaches the listener
 * indirectly, through four flags on the renderer that update polls each frame, reports and clears.
 * setText is where the length limit and password mode are applied, so setters that affect them run
 * the present text through it again. Changes of text, font or size end in fitRenderer, which
 * brings the renderer and the widget's size into line.
 */
#include "widgets/TextField.h"

#include "support/ccUTF8.h"
#include "support/ccUtils.h"
#include "cocoa/CCRetainPtr.h"
#include "widgets/ObjectFactory.h"
#include "widgets/RendererFit.h"
#include "widgets/UICCTextField.h"

namespace engine {
namespace ui {

namespace {
const extension::ObjectFactoryEntry s_textFieldEntry("TextField", &TextField::createInstance);
} // namespace

// The renderer exists from construction on, so a field made without its init step (a script's `new`)
// is safe to use.
TextField::TextField() : m_pTextFieldRenderer(UICCTextField::create("input words here", "Thonburi", 20.0f)) {
    CCNode::addChild(m_pTextFieldRenderer, -1, -1);
}

TextField* TextField::create() {
    return createInitialised<TextField>();
}

CCObject* TextField::createInstance() {
    return create();
}

bool TextField::init() {
    if (!Widget::init()) {
        return false;
    }
    setTouchEnabled(true);
    return true;
}

void TextField::onEnter() {
    Widget::onEnter();
    // Without the per-frame update no flag would be turned into an event, as update is the only
    // caller of sendEvent.
    scheduleUpdate();
}

void TextField::update(float) {
    // A listener may drop the last reference to the field.
    const CCRetainPtr<TextField> hold(this);
    UICCTextField* r = m_pTextFieldRenderer;
    // Each flag gives at most one event per frame, however often it was raised since the last one.
    // It is cleared after the event, so a listener that raises the same flag again does not cause
    // a repeat, while a flag checked earlier in this method waits for the next frame.
    if (r->getAttachWithIME()) {
        sendEvent(TEXTFIELD_EVENT_ATTACH_WITH_IME);
        r->setAttachWithIME(false);
    }
    if (r->getDetachWithIME()) {
        sendEvent(TEXTFIELD_EVENT_DETACH_WITH_IME);
        r->setDetachWithIME(false);
    }
    if (r->getInsertText()) {
        sendEvent(TEXTFIELD_EVENT_INSERT_TEXT);
        r->setInsertText(false);
        // The edited text may need a different size. Fitting after the listener also covers
        // whatever it changed.
        fitRenderer();
    }
    if (r->getDeleteBackward()) {
        sendEvent(TEXTFIELD_EVENT_DELETE_BACKWARD);
        r->setDeleteBackward(false);
        fitRenderer();
    }
}

void TextField::sendEvent(TextFieldEventType type) {
    if (m_pTextFieldEventListener && m_pfnTextFieldEventSelector) {
        (m_pTextFieldEventListener->*m_pfnTextFieldEventSelector)(this, type);
    }
}

void TextField::addEventListenerTextField(CCObject* target, SEL_TextFieldEvent selector) {
    m_pTextFieldEventListener = target;
    m_pfnTextFieldEventSelector = selector;
}

void TextField::setText(const char* text) {
    // Null counts as empty text. The copy also lets the limit below shorten the text without
    // touching the caller's buffer.
    std::string value = text ? text : "";
    if (m_pTextFieldRenderer->isMaxLengthEnabled()) {
        // A byte limit, but never half a character.
        const int max = m_pTextFieldRenderer->getMaxLength();
        // With a limit of 4, characters of 1, 2 and 3 bytes make 6 bytes; a cut at 4 would split
        // the last one, so 3 bytes remain. A limit of zero or less leaves nothing.
        value.resize(ccUTF8CutPoint(value.data(), value.size(), max > 0 ? static_cast<size_t>(max) : 0));
    }
    if (m_pTextFieldRenderer->isPasswordEnabled()) {
        m_pTextFieldRenderer->setPasswordText(value.c_str());
        // The string is emptied first so that insertText starts from nothing instead of adding to
        // the old text. The length passed is in bytes, not characters.
        m_pTextFieldRenderer->setString("");
        m_pTextFieldRenderer->insertText(value.c_str(), static_cast<int>(value.size()));
    } else {
        m_pTextFieldRenderer->setString(value.c_str());
    }
    fitRenderer();
}

const char* TextField::getStringValue() {
    return m_pTextFieldRenderer->getString();
}

void TextField::setPlaceHolder(const char* value) {
    m_pTextFieldRenderer->setPlaceHolder(value);
    fitRenderer();
}

const char* TextField::getPlaceHolder() {
    return m_pTextFieldRenderer->getPlaceHolder();
}

void TextField::setFontSize(int size) {
    m_pTextFieldRenderer->setFontSize(static_cast<float>(size));
    fitRenderer();
}

int TextField::getFontSize() {
    return ccTruncateToInt(m_pTextFieldRenderer->getFontSize());
}

void TextField::setFontName(const char* name) {
    m_pTextFieldRenderer->setFontName(name);
    fitRenderer();
}

const char* TextField::getFontName() {
    return m_pTextFieldRenderer->getFontName();
}

void TextField::setTextAreaSize(const CCSize& size) {
    m_pTextFieldRenderer->setDimensions(size);
}

void TextField::setTextHorizontalAlignment(CCTextAlignment alignment) {
    m_pTextFieldRenderer->setHorizontalAlignment(alignment);
}

void TextField::setTextVerticalAlignment(CCVerticalTextAlignment alignment) {
    m_pTextFieldRenderer->setVerticalAlignment(alignment);
}

void TextField::setMaxLengthEnabled(bool enabled) {
    // Does not go through setText, so text that is already too long is cut by the next setText or
    // setMaxLength.
    m_pTextFieldRenderer->setMaxLengthEnabled(enabled);
}

bool TextField::isMaxLengthEnabled() {
    return m_pTextFieldRenderer->isMaxLengthEnabled();
}

void TextField::setMaxLength(int length) {
    m_pTextFieldRenderer->setMaxLength(length);
    // Sets the present text again so that a lower limit cuts it at once; with the limit disabled
    // it stays whole. The temporary string lives until setText returns, independent of the
    // renderer's own buffer.
    setText(std::string(getStringValue()).c_str());
}

int TextField::getMaxLength() {
    return m_pTextFieldRenderer->getMaxLength();
}

void TextField::setPasswordEnabled(bool enabled) {
    // Changes the mode only; the present text takes the password path at the next setText.
    m_pTextFieldRenderer->setPasswordEnabled(enabled);
}

bool TextField::isPasswordEnabled() {
    return m_pTextFieldRenderer->isPasswordEnabled();
}

void TextField::setPasswordStyleText(const char* styleText) {
    m_pTextFieldRenderer->setPasswordStyleText(styleText);
    // Kept here because copyClassProperties reads the style text from this member, not from the
    // renderer.
    m_strPasswordStyleText = styleText ? styleText : "";
    setText(std::string(getStringValue()).c_str());
}

void TextField::setTouchSize(const CCSize& size) {
    m_fTouchWidth = size.width;
    m_fTouchHeight = size.height;
}

bool TextField::hitTest(const CCPoint& pt) {
    if (!m_bUseTouchArea) {
        return Widget::hitTest(pt);
    }
    // The local origin lies at the anchor, so the area is shifted by the anchor's share of its
    // size. A 100 by 40 area with anchor (0.5, 0.5) spans -50..50 and -20..20, edges included.
    const CCPoint p = convertToNodeSpace(pt);
    const CCPoint& anchor = getAnchorPoint();
    const float left = -m_fTouchWidth * anchor.x;
    const float bottom = -m_fTouchHeight * anchor.y;
    return p.x >= left && p.x <= left + m_fTouchWidth && p.y >= bottom && p.y <= bottom + m_fTouchHeight;
}

bool TextField::onTouchBegan(CCTouch* touch, CCEvent* event) {
    const bool taken = Widget::onTouchBegan(touch, event);
    // Read after the base call, so that only a touch that hit the field opens the keyboard.
    if (m_bHit) {
        attachWithIME();
    }
    return taken;
}

void TextField::attachWithIME() {
    m_pTextFieldRenderer->attachWithIME();
}

void TextField::closeIME() {
    m_pTextFieldRenderer->detachWithIME();
}

void TextField::setAttachWithIME(bool attach) {
    // Writes the flag that update polls and does not itself open the keyboard; attachWithIME does
    // that. The other three flag setters work in the same way.
    m_pTextFieldRenderer->setAttachWithIME(attach);
}

bool TextField::getAttachWithIME() {
    return m_pTextFieldRenderer->getAttachWithIME();
}

void TextField::setDetachWithIME(bool detach) {
    m_pTextFieldRenderer->setDetachWithIME(detach);
}

bool TextField::getDetachWithIME() {
    return m_pTextFieldRenderer->getDetachWithIME();
}

void TextField::setInsertText(bool insert) {
    m_pTextFieldRenderer->setInsertText(insert);
}

bool TextField::getInsertText() {
    return m_pTextFieldRenderer->getInsertText();
}

void TextField::setDeleteBackward(bool deleteBackward) {
    m_pTextFieldRenderer->setDeleteBackward(deleteBackward);
}

bool TextField::getDeleteBackward() {
    return m_pTextFieldRenderer->getDeleteBackward();
}

void TextField::setAnchorPoint(const CCPoint& point) {
    Widget::setAnchorPoint(point);
    // The renderer shares the widget's anchor, which keeps the text over the widget's own box.
    m_pTextFieldRenderer->setAnchorPoint(point);
}

const CCSize& TextField::getContentSize() const {
    return m_pTextFieldRenderer->getContentSize();
}

CCNode* TextField::getVirtualRenderer() {
    return m_pTextFieldRenderer;
}

void TextField::handleSizeChanged() {
    Widget::handleSizeChanged();
    fitRenderer();
}

void TextField::fitRenderer() {
    // Zero dimensions let the text take its natural size; otherwise it is laid out inside the
    // widget's size. This precedes the fit, which works with the resulting content size and
    // receives m_size by address.
    m_pTextFieldRenderer->setDimensions(m_bIgnoreSize ? CCSizeZero : m_size);
    fitRendererToSize(m_pTextFieldRenderer, m_bIgnoreSize, &m_size);
}

void TextField::applyColorToRenderers() {
    pushColorToRenderer(m_pTextFieldRenderer);
}

void TextField::applyOpacityToRenderers() {
    pushOpacityToRenderer(m_pTextFieldRenderer);
}

void TextField::applyRGBAToRenderers() {
    pushRGBAToRenderer(m_pTextFieldRenderer);
}

Widget* TextField::newCloneInstance() {
    return create();
}

void TextField::copyClassProperties(Widget* model) {
    auto* field = dynamic_cast<TextField*>(model);
    if (!field) {
        return;
    }
    UICCTextField* source = field->m_pTextFieldRenderer;
    setText(source->getString());
    setPlaceHolder(source->getPlaceHolder());
    setFontSize(ccTruncateToInt(source->getFontSize()));
    setFontName(source->getFontName());
    // The text is already in place, so enabling the limit before setting its length lets
    // setMaxLength cut it right away.
    setMaxLengthEnabled(source->isMaxLengthEnabled());
    setMaxLength(source->getMaxLength());
    // Must precede the style text, whose setter calls setText and thereby sends the text down the
    // password path.
    setPasswordEnabled(source->isPasswordEnabled());
    setPasswordStyleText(field->m_strPasswordStyleText.c_str());
    // The flags come last, overwriting whatever the setText calls above did to them. One still
    // raised on the model gives the clone an event of its own.
    setAttachWithIME(source->getAttachWithIME());
    setDetachWithIME(source->getDetachWithIME());
    setInsertText(source->getInsertText());
    setDeleteBackward(source->getDeleteBackward());
}

} // namespace ui
} // namespace engine
