/*
 * Edits and shows the text of an edit box with engine-drawn labels and a caret. A tap leads to
 * openKeyboard, which swaps the inactive labels for the field and asks the platform for its
 * keyboard; typed text then arrives through insertText, deleteBackward and insertReturn. Each
 * accepted change updates m_text, redraws the field and tells the script. Ending goes through
 * resignFirstResponder, which swaps the labels back. m_text is the one source for what is shown,
 * and m_editing decides which set of labels a change has to refresh.
 */
#include "extensions/edit_box/CCEditBoxImplLinux.h"

#include "cocoa/CCAffineTransform.h"
#include "extensions/edit_box/CCEditBox.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes/CCLayerColor.h"
#include "script_support/CCScriptSupport.h"
#include "support/ccUtils.h"

namespace engine {
namespace extension {

// Used when the labels are made and again whenever setFont gets a null or empty name.
const char* const CCEditBoxImplLinux::kDefaultFontName = "Arial";
const char* const CCEditBoxImplLinux::kPasswordMark = "\xE2\x97\x8F"; // U+25CF

// CCEditBox owns the result and deletes it through the virtual destructor of CCEditBoxImpl.
CCEditBoxImpl* createPlatformEditBox(CCEditBox* editBox) {
    return new CCEditBoxImplLinux(editBox);
}

namespace {

// Bytes in the UTF-8 sequence that starts with this byte (1 for a stray continuation byte).
size_t sequenceLength(unsigned char lead) {
    // Tested from the highest threshold down, so the first match gives the length: 0xE2 fails the
    // first test, passes the second and yields 3.
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    if (lead >= 0xC0) {
        return 2;
    }
    return 1;
}

// Counts the bytes that are not continuation bytes (10xxxxxx): "é" is C3 A9, of which only C3
// counts, giving 1.
size_t characterCount(const std::string& utf8) {
    size_t count = 0;
    for (unsigned char c : utf8) {
        count += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

std::string repeated(const char* mark, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) {
        out += mark;
    }
    return out;
}

} // namespace

size_t CCEditBoxImplLinux::utf16Length(const std::string& utf8) {
    size_t units = 0;
    // Each step is at least 1, so the loop ends; a sequence cut short at the end merely carries i
    // past the size. "a" followed by a four-byte emoji gives 1 + 2 = 3 units.
    for (size_t i = 0; i < utf8.size();) {
        const size_t n = sequenceLength(static_cast<unsigned char>(utf8[i]));
        // Characters beyond the basic plane take a surrogate pair.
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return units;
}

CCEditBoxImplLinux::CCEditBoxImplLinux(CCEditBox* editBox) : CCEditBoxImpl(editBox) {}

CCEditBoxImplLinux::~CCEditBoxImplLinux() {
    // The box is going away: its field neither keeps the keyboard nor hears touches any more.
    CCNativeTextInput::closeKeyboard(this);
    // The labels and the caret need no release here: they are children of the edit box and live as
    // long as it keeps them.
    CCNativeTextInput::removeField(this);
}

bool CCEditBoxImplLinux::initWithSize(const CCSize& size) {
    // Saturated: a box taller than the int range would make the plain cast undefined.
    const int fontSize = ccTruncateToInt(size.height * 2 / 3);
    m_label = CCLabelTTF::create("", kDefaultFontName, static_cast<float>(fontSize));
    m_labelPlaceHolder = CCLabelTTF::create("", kDefaultFontName, static_cast<float>(fontSize));
    m_fieldLabel = CCLabelTTF::create("", kDefaultFontName, static_cast<float>(fontSize));
    m_caret = CCLayerColor::create(ccc4(255, 255, 255, 255), 2, static_cast<float>(fontSize));
    // Checked before anything is attached or registered, because the setters below use these
    // pointers unchecked.
    if (!m_label || !m_labelPlaceHolder || !m_fieldLabel || !m_caret) {
        return false;
    }
    m_label->setAnchorPoint(CCPoint(0, 0.5f));
    m_label->setColor(ccc3(255, 255, 255));
    m_label->setVisible(false);
    // The members are plain pointers; it is the edit box, as parent, that keeps the nodes alive.
    m_pEditBox->addChild(m_label, kFieldZOrder);
    m_labelPlaceHolder->setAnchorPoint(CCPoint(0, 0.5f));
    m_labelPlaceHolder->setColor(ccc3(166, 166, 166));
    m_pEditBox->addChild(m_labelPlaceHolder, kFieldZOrder);
    m_fieldLabel->setAnchorPoint(CCPoint(0, 0.5f));
    m_fieldLabel->setColor(ccc3(255, 255, 255));
    m_fieldLabel->setVisible(false);
    m_pEditBox->addChild(m_fieldLabel, kFieldZOrder);
    m_caret->setVisible(false);
    m_pEditBox->addChild(m_caret, kFieldZOrder);
    // Has to follow the creation of all three labels and the caret, since it touches each of them.
    // A box 30 high gets size 20.
    setFont(kDefaultFontName, fontSize);
    setPlaceholderFont(kDefaultFontName, fontSize);
    setContentSize(size);
    // Registered last, so that the platform's input only meets a finished field.
    CCNativeTextInput::addField(this);
    return true;
}

void CCEditBoxImplLinux::setFont(const char* fontName, int fontSize) {
    const char* name = fontName && *fontName ? fontName : kDefaultFontName;
    for (CCLabelTTF* label : {m_label, m_labelPlaceHolder, m_fieldLabel}) {
        label->setFontName(name);
        label->setFontSize(static_cast<float>(fontSize));
    }
    // The caret is as tall as the font size, and updateField below centres it again for the new
    // height.
    m_caret->setContentSize(CCSize(2, static_cast<float>(fontSize)));
    updateField();
}

void CCEditBoxImplLinux::setFontColor(const ccColor3B& color) {
    m_label->setColor(color);
    m_fieldLabel->setColor(color);
    m_caret->setColor(color);
}

void CCEditBoxImplLinux::setPlaceholderFont(const char*, int) {
    // The placeholder label follows setFont.
}

void CCEditBoxImplLinux::setPlaceholderFontColor(const ccColor3B& color) {
    m_labelPlaceHolder->setColor(color);
}

void CCEditBoxImplLinux::setInputFlag(int inputFlag) {
    // Flags only add up; the other traits have no meaning for a desktop keyboard.
    if (inputFlag == kEditBoxInputFlagPassword) {
        m_secure = true;
        updateField();
    }
}

void CCEditBoxImplLinux::setText(const char* text) {
    m_text = text ? text : "";
    // During editing only the field is visible; onEndEditing brings the inactive labels up to date
    // later. The length limit is not applied to text set this way.
    if (m_editing) {
        updateField();
        return;
    }
    setInactiveText(m_text.c_str());
    m_label->setVisible(!m_text.empty());
    m_labelPlaceHolder->setVisible(m_text.empty());
}

void CCEditBoxImplLinux::setPlaceHolder(const char* text) {
    m_placeholder = text ? text : "";
    m_labelPlaceHolder->setString(m_placeholder.c_str());
}

// The callers pass m_text itself, so both branches show the same content, masked or plain.
void CCEditBoxImplLinux::setInactiveText(const char* text) {
    if (m_secure) {
        // One mark per byte of the text.
        m_label->setString(repeated(kPasswordMark, std::string(text).size()).c_str());
    } else {
        m_label->setString(m_text.c_str());
    }
    // Fitted after the string is set, because a new string gives the label a new texture
    // rectangle. The start of the text stays visible.
    fitLabel(m_label, false);
}

// Cuts by narrowing the texture rectangle, not the string. In a box 200 wide 190 are available;
// text 250 wide is cut to 190, and with keepEnd the rectangle also starts 60 further right. Text
// that fits, or a box no wider than its padding, is left alone.
void CCEditBoxImplLinux::fitLabel(CCLabelTTF* label, bool keepEnd) {
    const float available = m_pEditBox->getContentSize().width - 2 * kPadding;
    CCRect rect = label->getTextureRect();
    if (rect.size.width > available && available > 0) {
        if (keepEnd) {
            rect.origin.x += rect.size.width - available;
        }
        rect.size.width = available;
        label->setTextureRect(rect);
    }
}

void CCEditBoxImplLinux::placeInactiveLabels() {
    // The labels are anchored at their left middle, so this point puts them one padding in and
    // vertically centred.
    const CCPoint where(kPadding, m_contentSize.height / 2);
    m_label->setPosition(where);
    m_labelPlaceHolder->setPosition(where);
    m_fieldLabel->setPosition(where);
    updateField();
}

void CCEditBoxImplLinux::updateField() {
    // Lets setInputFlag come before initWithSize has made the labels.
    if (!m_fieldLabel) {
        return;
    }
    // One mark per character here, so a masked "é" shows a single mark while it is edited.
    const std::string shown = m_secure ? repeated(kPasswordMark, characterCount(m_text)) : m_text;
    m_fieldLabel->setString(shown.c_str());
    fitLabel(m_fieldLabel, true);
    const float textWidth = shown.empty() ? 0.0f : m_fieldLabel->getTextureRect().size.width;
    const float caretHeight = m_caret->getContentSize().height;
    // The caret follows the visible part of the text: with 190 shown it stands at 195, and with no
    // text at 5. In a box 30 high a caret of 20 sits at height 5.
    m_caret->setPosition(CCPoint(kPadding + textWidth, (m_contentSize.height - caretHeight) / 2));
}

void CCEditBoxImplLinux::setContentSize(const CCSize& size) {
    m_contentSize = size;
    placeInactiveLabels();
}

void CCEditBoxImplLinux::setAnchorPoint(const CCPoint& anchorPoint) {
    m_anchorPoint = anchorPoint;
    setPosition(m_position);
}

void CCEditBoxImplLinux::onEnter() {
    if (!m_text.empty()) {
        setInactiveText(m_text.c_str());
    }
}

void CCEditBoxImplLinux::doAnimationWhenKeyboardMove(float duration, float distance) {
    // Every box hears the keyboard, but only the one being edited may ask for a move up. Negative
    // distances pass regardless, because m_editing is already false when resignFirstResponder
    // closes the keyboard.
    if (m_editing || distance < 0.0f) {
        CCNativeTextInput::moveViewForKeyboard(duration, distance);
    }
}

void CCEditBoxImplLinux::sendEvent(const char* name) {
    const int handler = m_pEditBox->getScriptEditBoxHandler();
    CCScriptEngineProtocol* engine = CCScriptEngineRegistry::sharedRegistry()->getScriptEngine();
    if (handler != 0 && engine) {
        engine->dispatchEvent(handler, name, m_pEditBox);
    }
}

// ---- editing

void CCEditBoxImplLinux::openKeyboard() {
    m_label->setVisible(false);
    m_labelPlaceHolder->setVisible(false);
    m_fieldLabel->setVisible(true);
    m_caret->setVisible(true);
    // Done before the test below, so a second call while editing refreshes the display without
    // another "began" event.
    updateField();
    if (m_editing) {
        return;
    }
    // Set before the event and the repeated notification; otherwise doAnimationWhenKeyboardMove
    // would ignore this box's upward move.
    m_editing = true;
    // Read before "began" is sent, since the script's handler may itself open or close a keyboard.
    const bool keyboardUp = CCNativeTextInput::isKeyboardShown();
    sendEvent("began");
    // With the keyboard already up no show notification comes: post the last one again so that this box
    // can move the view.
    if (keyboardUp) {
        CCNativeTextInput::repostKeyboardShow();
    }
    const CCSize& size = m_pEditBox->getContentSize();
    const CCRect rect =
        CCRectApplyAffineTransform(CCRect(0, 0, size.width, size.height), m_pEditBox->nodeToWorldTransform());
    CCNativeTextInput::openKeyboard(this, rect);
}

void CCEditBoxImplLinux::closeKeyboard() {
    resignFirstResponder();
}

void CCEditBoxImplLinux::resignFirstResponder() {
    if (!m_editing) {
        return;
    }
    // Cleared first, so that setText takes its inactive path and a nested call returns at the test
    // above.
    m_editing = false;
    setText(getText());
    sendEvent("ended");
    sendEvent("return");
    // Runs after the events and reads m_text afresh, so text that the script sets in its handler
    // is what the labels show.
    onEndEditing();
    CCNativeTextInput::closeKeyboard(this);
}

void CCEditBoxImplLinux::onEndEditing() {
    m_fieldLabel->setVisible(false);
    m_caret->setVisible(false);
    if (!m_text.empty()) {
        m_label->setVisible(true);
        m_labelPlaceHolder->setVisible(false);
        setInactiveText(m_text.c_str());
    } else {
        m_label->setVisible(false);
        m_labelPlaceHolder->setVisible(true);
    }
}

void CCEditBoxImplLinux::insertText(const char* text, int length) {
    if (!m_editing || !text || length <= 0) {
        return;
    }
    // The length is in bytes, so the text is not read up to a terminator.
    const std::string typed(text, static_cast<size_t>(length));
    // Input that would pass the limit is refused whole, not shortened: with a limit of 5 and
    // "abcd" present, "xy" makes 6 and is dropped without an event. A negative limit switches the
    // test off.
    if (m_maxLength >= 0 && utf16Length(m_text) + utf16Length(typed) > static_cast<size_t>(m_maxLength)) {
        return;
    }
    m_text += typed;
    updateField();
    sendEvent("changed");
}

void CCEditBoxImplLinux::deleteBackward() {
    if (!m_editing || m_text.empty()) {
        return;
    }
    // Steps back over continuation bytes to the lead byte, so that no partial character is left.
    // For "a€" (61 E2 82 AC) cut goes from 3 to 1 and "a" remains. The test for 0 stops the walk
    // in text without a lead byte.
    size_t cut = m_text.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(m_text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    m_text.erase(cut);
    updateField();
    sendEvent("changed");
}

void CCEditBoxImplLinux::insertReturn() {
    // The return key ends editing; no line break goes into a single-line box.
    resignFirstResponder();
}

} // namespace extension
} // namespace engine
