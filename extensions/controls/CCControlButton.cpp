/*
 * A push button that keeps a title, title colour, label and background sprite per control state in
 * four dictionaries and shows those that belong to m_eState. The labels and sprites of all states
 * are children at the same time, hidden unless current. The per-state setters call needsLayout
 * when they change the state on show; it picks the entries, falling back to the normal state, and
 * sizes the background and then the button. Touch callbacks switch the highlight, which changes
 * state and zoom, and report events through the base class. Layout stays off until the label and
 * background have been accepted.
 */
#include "extensions/controls/CCControlButton.h"
#include "extensions/controls/retained.h"

#include "actions/CCActionTransform.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "extensions/controls/CCColor3bObject.h"
#include "extensions/controls/CCControlUtils.h"
#include "extensions/controls/CCScale9Sprite.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelProtocol.h"
#include "label_nodes/CCLabelTTF.h"

namespace engine {
namespace extension {

namespace {

// Retains the new table before releasing the old one, so passing the table already held does not
// destroy it. The caller must store the result.
CCDictionary* swapTable(CCDictionary* old, CCDictionary* table) {
    CC_SAFE_RETAIN(table);
    CC_SAFE_RELEASE(old);
    return table;
}

} // namespace

CCControlButton::~CCControlButton() {
    CC_SAFE_RELEASE(m_currentTitle);
    CC_SAFE_RELEASE(m_titleLabel);
    CC_SAFE_RELEASE(m_backgroundSprite);
    CC_SAFE_RELEASE(m_titleDispatchTable);
    CC_SAFE_RELEASE(m_titleColorDispatchTable);
    CC_SAFE_RELEASE(m_titleLabelDispatchTable);
    CC_SAFE_RELEASE(m_backgroundSpriteDispatchTable);
}

bool CCControlButton::init() {
    return initWithLabelAndBackgroundSprite(CCLabelTTF::create("", "Helvetica", 12),
                                            CCScale9Sprite::create());
}

bool CCControlButton::initWithTitleAndFontNameAndFontSize(std::string title, const char* fontName,
                                                          float fontSize) {
    return initWithLabelAndBackgroundSprite(CCLabelTTF::create(title.c_str(), fontName, fontSize),
                                            CCScale9Sprite::create());
}

bool CCControlButton::initWithBackgroundSprite(CCScale9Sprite* sprite) {
    return initWithLabelAndBackgroundSprite(CCLabelTTF::create("", "Arial", 30), sprite);
}

bool CCControlButton::initWithLabelAndBackgroundSprite(CCNode* label, CCScale9Sprite* backgroundSprite) {
    if (!CCControl::init()) {
        return false;
    }
    setTitleDispatchTable(CCDictionary::create());
    setTitleColorDispatchTable(CCDictionary::create());
    setTitleLabelDispatchTable(CCDictionary::create());
    setBackgroundSpriteDispatchTable(CCDictionary::create());
    // The label must speak both the label and the colour protocols, and a background must be given.
    // Failing that the button stays inert, with its tables in place for the per-state setters.
    CCLabelProtocol* text = dynamic_cast<CCLabelProtocol*>(label);
    CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(label);
    if (!text || !rgba || !backgroundSprite) {
        return false;
    }
    // From here on needsLayout does its work. On a new button the flag setters in CCControl::init
    // have already called it, and it returned at once because this was still false.
    m_parentInited = true;

    setTouchEnabled(true);
    m_isPushed = false;
    m_zoomOnTouchDown = true;
    CC_SAFE_RELEASE_NULL(m_currentTitle);

    setAdjustBackgroundImage(true);
    setPreferredSize(CCSizeZero);
    m_zoomOnTouchDown = true;

    ignoreAnchorPointForPosition(false);
    setAnchorPoint(ccp(0.5f, 0.5f));

    setTitleLabel(label);
    setBackgroundSprite(backgroundSprite);

    // The new tables are still empty, so these calls reach neither the given label nor the given
    // sprite, and both keep their own colours.
    setColor(ccc3(255, 255, 255));
    setOpacity(255);
    setOpacityModifyRGB(true);

    // The order matters, because these calls run a layout while the state is normal. The colour
    // must be read before the label enters its table: stored earlier, the label would be painted
    // white by a layout that finds no colour entry, and its own colour would be lost. Until label
    // and sprite are stored, the layout works with null for them.
    setTitleForState(CCString::create(text->getString()), CCControlStateNormal);
    setTitleColorForState(rgba->getColor(), CCControlStateNormal);
    setTitleLabelForState(label, CCControlStateNormal);
    setBackgroundSpriteForState(backgroundSprite, CCControlStateNormal);

    setLabelAnchorPoint(ccp(0.5f, 0.5f));
    needsLayout();
    return true;
}

CCControlButton* CCControlButton::create() {
    CCControlButton* button = new CCControlButton();
    if (button->init()) {
        button->autorelease();
        return button;
    }
    delete button;
    return nullptr;
}

// Unlike create() without arguments, this ignores the result of the init: with an unfit label or
// no background the caller still gets a button, but one without layout or touch.
CCControlButton* CCControlButton::create(CCNode* label, CCScale9Sprite* backgroundSprite) {
    CCControlButton* button = new CCControlButton();
    button->initWithLabelAndBackgroundSprite(label, backgroundSprite);
    button->autorelease();
    return button;
}

CCControlButton* CCControlButton::create(std::string title, const char* fontName, float fontSize) {
    CCControlButton* button = new CCControlButton();
    button->initWithTitleAndFontNameAndFontSize(title, fontName, fontSize);
    button->autorelease();
    return button;
}

CCControlButton* CCControlButton::create(CCScale9Sprite* sprite) {
    CCControlButton* button = new CCControlButton();
    button->initWithBackgroundSprite(sprite);
    button->autorelease();
    return button;
}

void CCControlButton::setTitleDispatchTable(CCDictionary* table) {
    m_titleDispatchTable = swapTable(m_titleDispatchTable, table);
}

void CCControlButton::setTitleColorDispatchTable(CCDictionary* table) {
    m_titleColorDispatchTable = swapTable(m_titleColorDispatchTable, table);
}

void CCControlButton::setTitleLabelDispatchTable(CCDictionary* table) {
    m_titleLabelDispatchTable = swapTable(m_titleLabelDispatchTable, table);
}

void CCControlButton::setBackgroundSpriteDispatchTable(CCDictionary* table) {
    m_backgroundSpriteDispatchTable = swapTable(m_backgroundSpriteDispatchTable, table);
}

void CCControlButton::setTitleLabel(CCNode* label) {
    assignRetained(m_titleLabel, label);
}

void CCControlButton::setBackgroundSprite(CCScale9Sprite* sprite) {
    assignRetained(m_backgroundSprite, sprite);
}

void CCControlButton::setAdjustBackgroundImage(bool adjust) {
    m_doesAdjustBackgroundImage = adjust;
    needsLayout();
}

// Zero on both sides means that the background fits the title. Other sizes are fixed and go to the
// sprites of all states; 120 by 0 counts as fixed too.
void CCControlButton::setPreferredSize(CCSize size) {
    if (size.width == 0 && size.height == 0) {
        m_doesAdjustBackgroundImage = true;
    } else {
        m_doesAdjustBackgroundImage = false;
        CCDictElement* element = nullptr;
        CCDICT_FOREACH(m_backgroundSpriteDispatchTable, element) {
            static_cast<CCScale9Sprite*>(element->getObject())->setPreferredSize(size);
        }
    }
    m_preferredSize = size;
    needsLayout();
}

// Margins count only while the background fits the title.
void CCControlButton::setMargins(int marginH, int marginV) {
    m_marginV = marginV;
    m_marginH = marginH;
    needsLayout();
}

void CCControlButton::setLabelAnchorPoint(CCPoint point) {
    m_labelAnchorPoint = point;
    if (m_titleLabel) {
        m_titleLabel->setAnchorPoint(point);
    }
}

void CCControlButton::setEnabled(bool enabled) {
    CCControl::setEnabled(enabled);
    needsLayout();
}

void CCControlButton::setSelected(bool selected) {
    CCControl::setSelected(selected);
    needsLayout();
}

void CCControlButton::setHighlighted(bool highlighted) {
    // The state must change before the base call, because that call already runs a layout from it.
    m_eState = highlighted ? CCControlStateHighlighted : CCControlStateNormal;
    CCControl::setHighlighted(highlighted);
    // A zoom still under way is stopped first, or two scale actions would work against each other.
    if (CCAction* running = getActionByTag(kZoomActionTag)) {
        stopAction(running);
    }
    needsLayout();
    if (m_zoomOnTouchDown) {
        // Only a highlighted, enabled and unselected button grows; otherwise the scale returns to
        // 1. The hit test follows the scale, so a button 100 wide can be hit over 110 when fully
        // zoomed.
        const float scale = (isHighlighted() && isEnabled() && !isSelected()) ? 1.1f : 1.0f;
        CCAction* zoom = CCScaleTo::create(0.05f, scale);
        zoom->setTag(kZoomActionTag);
        runAction(zoom);
    }
}

void CCControlButton::setOpacity(GLubyte opacity) {
    CCControl::setOpacity(opacity);
    CCDictElement* element = nullptr;
    // Hidden sprites are included, so that a later change of state shows the same opacity.
    CCDICT_FOREACH(m_backgroundSpriteDispatchTable, element) {
        static_cast<CCScale9Sprite*>(element->getObject())->setOpacity(opacity);
    }
}

void CCControlButton::setColor(const ccColor3B& color) {
    CCControl::setColor(color);
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_backgroundSpriteDispatchTable, element) {
        static_cast<CCScale9Sprite*>(element->getObject())->setColor(color);
    }
}

// Tries the state and then the normal state. The result is null when neither has a title, so
// callers must check it.
CCString* CCControlButton::getTitleForState(CCControlState state) {
    if (!m_titleDispatchTable) {
        return CCString::create("");
    }
    CCString* title = static_cast<CCString*>(m_titleDispatchTable->objectForKey(static_cast<int>(state)));
    if (title) {
        return title;
    }
    return static_cast<CCString*>(m_titleDispatchTable->objectForKey(static_cast<int>(CCControlStateNormal)));
}

// A null title clears the entry, and a state other than normal then shows the normal title again.
// A change to a state not on show waits until a layout picks that state.
void CCControlButton::setTitleForState(CCString* title, CCControlState state) {
    if (!m_titleDispatchTable) {
        return;
    }
    m_titleDispatchTable->removeObjectForKey(static_cast<int>(state));
    if (title) {
        m_titleDispatchTable->setObject(title, static_cast<int>(state));
    }
    if (getState() == state) {
        needsLayout();
    }
}

const ccColor3B CCControlButton::getTitleColorForState(CCControlState state) {
    const ccColor3B white = {255, 255, 255};
    if (!m_titleColorDispatchTable) {
        return white;
    }
    auto* color =
        static_cast<CCColor3bObject*>(m_titleColorDispatchTable->objectForKey(static_cast<int>(state)));
    if (!color) {
        color = static_cast<CCColor3bObject*>(
            m_titleColorDispatchTable->objectForKey(static_cast<int>(CCControlStateNormal)));
    }
    return color ? color->value : white;
}

void CCControlButton::setTitleColorForState(ccColor3B color, CCControlState state) {
    if (!m_titleColorDispatchTable) {
        return;
    }
    m_titleColorDispatchTable->removeObjectForKey(static_cast<int>(state));
    m_titleColorDispatchTable->setObject(CCColor3bObject::create(color), static_cast<int>(state));
    if (getState() == state) {
        needsLayout();
    }
}

CCNode* CCControlButton::getTitleLabelForState(CCControlState state) {
    if (!m_titleLabelDispatchTable) {
        return nullptr;
    }
    CCNode* label = static_cast<CCNode*>(m_titleLabelDispatchTable->objectForKey(static_cast<int>(state)));
    if (label) {
        return label;
    }
    return static_cast<CCNode*>(
        m_titleLabelDispatchTable->objectForKey(static_cast<int>(CCControlStateNormal)));
}

// The old label leaves both the child list and the table before the new one enters. The new one
// starts hidden, since needsLayout shows the label of the current state only, and order 1 draws it
// above the backgrounds.
void CCControlButton::setTitleLabelForState(CCNode* label, CCControlState state) {
    if (!label || !m_titleLabelDispatchTable) {
        return;
    }
    const int key = static_cast<int>(state);
    if (CCNode* previous = static_cast<CCNode*>(m_titleLabelDispatchTable->objectForKey(key))) {
        removeChild(previous, true);
        m_titleLabelDispatchTable->removeObjectForKey(key);
    }
    m_titleLabelDispatchTable->setObject(label, key);
    label->setVisible(false);
    label->setAnchorPoint(ccp(0.5f, 0.5f));
    addChild(label, 1);
    if (getState() == state) {
        needsLayout();
    }
}

// Builds a new label at size 12 with the state's title, so a size set earlier for this state is
// lost: choose the font first, then the size.
void CCControlButton::setTitleTTFForState(const char* fntFile, CCControlState state) {
    CCString* title = getTitleForState(state);
    if (!title) {
        title = CCString::create("");
    }
    setTitleLabelForState(CCLabelTTF::create(title->getCString(), fntFile, 12), state);
}

const char* CCControlButton::getTitleTTFForState(CCControlState state) {
    CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(getTitleLabelForState(state));
    return label ? label->getFontName() : "";
}

// The lookup falls back to the normal state, so for a state without its own label this resizes the
// normal one. Labels of another kind are left alone.
void CCControlButton::setTitleTTFSizeForState(float size, CCControlState state) {
    if (CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(getTitleLabelForState(state))) {
        label->setFontSize(size);
    }
}

float CCControlButton::getTitleTTFSizeForState(CCControlState state) {
    CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(getTitleLabelForState(state));
    return label ? label->getFontSize() : 0;
}

void CCControlButton::setTitleBMFontForState(const char* fntFile, CCControlState state) {
    CCString* title = getTitleForState(state);
    if (!title) {
        title = CCString::create("");
    }
    // A font file that cannot be read gives no label; the state keeps the one it had.
    if (CCLabelBMFont* label = CCLabelBMFont::create(title->getCString(), fntFile)) {
        setTitleLabelForState(label, state);
    }
}

const char* CCControlButton::getTitleBMFontForState(CCControlState state) {
    CCLabelBMFont* label = dynamic_cast<CCLabelBMFont*>(getTitleLabelForState(state));
    return label ? label->getFntFile() : "";
}

CCScale9Sprite* CCControlButton::getBackgroundSpriteForState(CCControlState state) {
    if (!m_backgroundSpriteDispatchTable) {
        return nullptr;
    }
    auto* sprite =
        static_cast<CCScale9Sprite*>(m_backgroundSpriteDispatchTable->objectForKey(static_cast<int>(state)));
    if (sprite) {
        return sprite;
    }
    return static_cast<CCScale9Sprite*>(
        m_backgroundSpriteDispatchTable->objectForKey(static_cast<int>(CCControlStateNormal)));
}

void CCControlButton::setBackgroundSpriteForState(CCScale9Sprite* sprite, CCControlState state) {
    if (!sprite || !m_backgroundSpriteDispatchTable) {
        return;
    }
    const CCSize oldPreferredSize = m_preferredSize;
    const int key = static_cast<int>(state);
    if (CCNode* previous = static_cast<CCNode*>(m_backgroundSpriteDispatchTable->objectForKey(key))) {
        removeChild(previous, true);
        m_backgroundSpriteDispatchTable->removeObjectForKey(key);
    }
    m_backgroundSpriteDispatchTable->setObject(sprite, key);
    sprite->setVisible(false);
    sprite->setAnchorPoint(ccp(0.5f, 0.5f));
    addChild(sprite);
    // CCControlButton::setPreferredSize reaches only the sprites stored at that time, so one that
    // joins later gets the size here. With 0 by 0 there is nothing to pass on.
    if (m_preferredSize.width != 0 || m_preferredSize.height != 0) {
        // The same size again would not lay the new sprite out: nudge it first.
        if (oldPreferredSize.equals(m_preferredSize)) {
            sprite->setPreferredSize(CCSize(m_preferredSize.width + 1, m_preferredSize.height + 1));
        }
        sprite->setPreferredSize(m_preferredSize);
    }
    if (getState() == state) {
        needsLayout();
    }
}

void CCControlButton::setBackgroundSpriteFrameForState(CCSpriteFrame* spriteFrame, CCControlState state) {
    setBackgroundSpriteForState(CCScale9Sprite::createWithSpriteFrame(spriteFrame), state);
}

// Hides what was on show, picks the entries for m_eState, sizes the background from the title or
// its preferred size, fits the button around both, then centres and shows them.
void CCControlButton::needsLayout() {
    if (!m_parentInited) {
        return;
    }
    // The nodes chosen below may be different ones; without this, two states would be drawn on top
    // of each other.
    if (m_titleLabel) {
        m_titleLabel->setVisible(false);
    }
    if (m_backgroundSprite) {
        m_backgroundSprite->setVisible(false);
    }
    setLabelAnchorPoint(m_labelAnchorPoint);

    CCString* title = getTitleForState(m_eState);
    // Retained before the release, as it may be the title already held. It may also be null, and
    // then the label keeps its text.
    CC_SAFE_RETAIN(title);
    CC_SAFE_RELEASE(m_currentTitle);
    m_currentTitle = title;
    m_currentTitleColor = getTitleColorForState(m_eState);

    // Still the size of the last layout. That is enough for now: both nodes only need a common
    // point for the union below, and they are placed again once the new size is known.
    const CCSize size = getContentSize();
    const CCPoint centre = ccp(size.width / 2, size.height / 2);
    setTitleLabel(getTitleLabelForState(m_eState));
    if (CCLabelProtocol* text = dynamic_cast<CCLabelProtocol*>(m_titleLabel); text && m_currentTitle) {
        text->setString(m_currentTitle->getCString());
    }
    if (CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(m_titleLabel)) {
        rgba->setColor(m_currentTitleColor);
    }
    if (m_titleLabel) {
        m_titleLabel->setPosition(centre);
    }
    setBackgroundSprite(getBackgroundSpriteForState(m_eState));
    if (m_backgroundSprite) {
        m_backgroundSprite->setPosition(centre);
    }

    const CCSize titleSize = m_titleLabel ? m_titleLabel->boundingBox().size : CCSizeZero;
    if (m_backgroundSprite) {
        // Example: a title of 40 by 12 with margins of 8 and 4 gives a background of 56 by 20.
        if (m_doesAdjustBackgroundImage) {
            // In float: twice a margin near the int limit does not fit an int.
            m_backgroundSprite->setContentSize(
                CCSize(titleSize.width + 2.0f * static_cast<float>(m_marginH),
                       titleSize.height + 2.0f * static_cast<float>(m_marginV)));
        } else {
            // A side without a preferred size comes from the title: 120 by 0 around a title of 40
            // by 12 becomes 120 by 12.
            CCSize preferred = m_backgroundSprite->getPreferredSize();
            if (preferred.width <= 0) {
                preferred.width = titleSize.width;
            }
            if (preferred.height <= 0) {
                preferred.height = titleSize.height;
            }
            m_backgroundSprite->setContentSize(preferred);
        }
    }

    // The button becomes as large as both boxes joined. An unscaled 40 by 12 title centred on a 56
    // by 20 background gives 56 by 20, and both nodes then move to (28, 10). A title larger than a
    // fixed background makes the button grow beyond that background.
    const CCRect titleBox = m_titleLabel ? m_titleLabel->boundingBox() : CCRectZero;
    const CCRect backgroundBox = m_backgroundSprite ? m_backgroundSprite->boundingBox() : CCRectZero;
    const CCRect all = CCControlUtils::CCRectUnion(titleBox, backgroundBox);
    setContentSize(all.size);

    const CCPoint middle = ccp(getContentSize().width / 2, getContentSize().height / 2);
    if (m_titleLabel) {
        m_titleLabel->setPosition(middle);
        m_titleLabel->setVisible(true);
    }
    if (m_backgroundSprite) {
        m_backgroundSprite->setPosition(middle);
        m_backgroundSprite->setVisible(true);
    }
}

// Returning false leaves the touch to other delegates; true claims it, and its later callbacks
// come here. The highlight is set before the event goes out, so targets see the button already
// pressed.
bool CCControlButton::ccTouchBegan(CCTouch* touch, CCEvent*) {
    if (!isTouchInside(touch) || !isEnabled() || !isVisible() || !hasVisibleParents()) {
        return false;
    }
    m_isPushed = true;
    setHighlighted(true);
    sendActionsForControlEvents(CCControlEventTouchDown);
    return true;
}

void CCControlButton::ccTouchMoved(CCTouch* touch, CCEvent*) {
    // A button disabled or selected in mid-touch drops its highlight and reports no more moves.
    if (!isEnabled() || !isPushed() || isSelected()) {
        if (isHighlighted()) {
            setHighlighted(false);
        }
        return;
    }
    // The highlight remembers whether the touch was inside at the last move, which tells entering
    // and leaving from staying. A finger that goes out, moves on outside and comes back gives drag
    // exit, drag outside and drag enter.
    const bool inside = isTouchInside(touch);
    if (inside && !isHighlighted()) {
        setHighlighted(true);
        sendActionsForControlEvents(CCControlEventTouchDragEnter);
    } else if (inside && isHighlighted()) {
        sendActionsForControlEvents(CCControlEventTouchDragInside);
    } else if (!inside && isHighlighted()) {
        setHighlighted(false);
        sendActionsForControlEvents(CCControlEventTouchDragExit);
    } else {
        sendActionsForControlEvents(CCControlEventTouchDragOutside);
    }
}

void CCControlButton::ccTouchEnded(CCTouch* touch, CCEvent*) {
    m_isPushed = false;
    setHighlighted(false);
    // Only the last position counts: a touch that left and came back still ends as touch up
    // inside.
    sendActionsForControlEvents(isTouchInside(touch) ? CCControlEventTouchUpInside
                                                     : CCControlEventTouchUpOutside);
}

// Needs no hit test: targets get the cancel event wherever the touch was, and no touch up event.
void CCControlButton::ccTouchCancelled(CCTouch*, CCEvent*) {
    m_isPushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(CCControlEventTouchCancel);
}

} // namespace extension
} // namespace engine
