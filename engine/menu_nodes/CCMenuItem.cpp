/*
 * Provides the tappable entries of a menu: a plain item that reports taps, and variants that show
 * a label, up to three images, or one of several sub-items. A menu drives them through selected
 * and unselected while the finger is down, then calls activate, which reaches the native target
 * first and the script engine second. The variants override these calls to change their look and
 * pass on to the base, which holds the enabled and selected flags. Visuals are child nodes, and
 * the item takes its content size from the one it shows, so the touch area follows the picture.
 * Creation goes through an init method that must succeed before the item is handed out.
 */
#include "menu_nodes/CCMenuItem.h"

#include "actions/CCActionTransform.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCRetainPtr.h"
#include "label_nodes/CCLabelAtlas.h"
#include "label_nodes/CCLabelProtocol.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCPlatformMacros.h"
#include "script_support/CCScriptSupport.h"
#include "sprite_nodes/CCSprite.h"

namespace engine {

namespace {

// Shared defaults for font items. An item copies them when it is initialised, so changing them
// later leaves existing items as they are.
unsigned int s_defaultFontSize = 32;
// A local static is built on first use, so the name is ready even when it is asked for during the
// start-up of another static object.
std::string& defaultFontName() {
    static std::string name = "Marker Felt";
    return name;
}

CCScriptEngineProtocol* scriptEngine() {
    return CCScriptEngineRegistry::sharedRegistry()->getScriptEngine();
}

constexpr int kNormalTag = 1;
constexpr int kSelectedTag = 2;
constexpr int kDisabledTag = 3;

// Finishes a create call once init has run: ok is the init result. A failed item has no other
// owner yet and is deleted directly, so the caller gets either an autoreleased item or null.
template <typename T> T* autoreleased(T* item, bool ok) {
    if (ok) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// CCMenuItem

CCMenuItem::~CCMenuItem() {
    // The engine holds the handler under its number, so it has to be told when the item goes away.
    unregisterScriptTapHandler();
}

CCMenuItem* CCMenuItem::create() {
    return create(nullptr, nullptr);
}

CCMenuItem* CCMenuItem::create(CCObject* rec, SEL_MenuHandler selector) {
    auto* item = new CCMenuItem();
    return autoreleased(item, item->initWithTarget(rec, selector));
}

bool CCMenuItem::initWithTarget(CCObject* rec, SEL_MenuHandler selector) {
    if (!CCNodeRGBA::init()) {
        return false;
    }
    // A centred anchor makes the label zoom grow evenly, and lets a toggle centre its sub-item by
    // position alone.
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    // No retain is taken here, so the target must stay alive while the item can be activated, or
    // be replaced through setTarget.
    m_pListener = rec;
    m_pfnSelector = selector;
    m_bEnabled = true;
    m_bSelected = false;
    return true;
}

// The item's box in its parent's space, without scale. A size of 100 x 40 with a centred anchor at
// (200, 100) gives an origin of (150, 80).
CCRect CCMenuItem::rect() {
    const CCSize& size = getContentSize();
    const CCPoint& anchor = getAnchorPoint();
    const CCPoint& pos = getPosition();
    return CCRect(pos.x - size.width * anchor.x, pos.y - size.height * anchor.y, size.width, size.height);
}

void CCMenuItem::activate() {
    if (!m_bEnabled) {
        return;
    }
    // The handlers may drop the last other reference to this item (removing it from its menu).
    const CCRetainPtr<CCMenuItem> hold(this);
    // Both parts are needed; an item without a target or selector simply skips the native call.
    if (m_pListener && m_pfnSelector) {
        (m_pListener->*m_pfnSelector)(this);
    }
    // Checked after the native handler has run. The enabled flag is not read again, so a native
    // handler that disables the item does not stop the script event.
    if (getScriptType() != kScriptTypeNone) {
        if (CCScriptEngineProtocol* engine = scriptEngine()) {
            engine->dispatchMenuItemEvent(this);
        }
    }
}

void CCMenuItem::selected() {
    m_bSelected = true;
}

void CCMenuItem::unselected() {
    m_bSelected = false;
}

// The previous handler is released before its number is overwritten, because afterwards nothing
// here could name it to the engine.
void CCMenuItem::registerScriptTapHandler(int nHandler) {
    unregisterScriptTapHandler();
    m_nScriptTapHandler = nHandler;
}

// 0 means no handler. The number is cleared even when there is no engine to release it, so
// repeated calls do nothing more.
void CCMenuItem::unregisterScriptTapHandler() {
    if (m_nScriptTapHandler) {
        if (CCScriptEngineProtocol* engine = scriptEngine()) {
            engine->releaseScriptHandler(m_nScriptTapHandler);
        }
        m_nScriptTapHandler = 0;
    }
}

void CCMenuItem::setTarget(CCObject* rec, SEL_MenuHandler selector) {
    m_pListener = rec;
    m_pfnSelector = selector;
}

// ---------------------------------------------------------------------------------------------------
// CCMenuItemLabel

CCMenuItemLabel* CCMenuItemLabel::create(CCNode* label) {
    return create(label, nullptr, nullptr);
}

CCMenuItemLabel* CCMenuItemLabel::create(CCNode* label, CCObject* target, SEL_MenuHandler selector) {
    auto* item = new CCMenuItemLabel();
    return autoreleased(item, item->initLabelItem(label, target, selector));
}

bool CCMenuItemLabel::initLabelItem(CCNode* label, CCObject* target, SEL_MenuHandler selector) {
    if (!CCMenuItem::initWithTarget(target, selector)) {
        return false;
    }
    // Gives activate and unselected a scale to return to even if the item has not been pressed
    // yet.
    m_fOriginalScale = 1.0f;
    m_tColorBackup = ccc3(255, 255, 255);
    setDisabledColor(ccc3(126, 126, 126));
    setLabel(label);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void CCMenuItemLabel::setLabel(CCNode* label) {
    // Re-adding the current label would remove it below.
    if (label == m_pLabel) {
        return;
    }
    // The new label is added before the old one is removed. Its (0, 0) anchor puts it in the
    // item's lower-left corner, so the item's size and the label's cover the same area. A null
    // label removes the current one and leaves the content size as it was.
    if (label) {
        addChild(label);
        label->setAnchorPoint(CCPoint(0, 0));
        setContentSize(label->getContentSize());
    }
    if (m_pLabel) {
        removeChild(m_pLabel, true);
    }
    m_pLabel = label;
}

void CCMenuItemLabel::setString(const char* label) {
    if (!m_pLabel) {
        return;
    }
    // A label without the text interface keeps its text. The size is taken over again in either
    // case, because new text usually changes it and touches are tested against it.
    if (auto* text = dynamic_cast<CCLabelProtocol*>(m_pLabel)) {
        text->setString(label ? label : "");
    }
    setContentSize(m_pLabel->getContentSize());
}

void CCMenuItemLabel::activate() {
    if (m_bEnabled) {
        // A menu calls unselected just before this, which starts the zoom back. Stopping it and
        // setting the scale at once lets the handler see the item at its resting size. Other
        // actions running on the item are stopped as well.
        stopAllActions();
        setScale(m_fOriginalScale);
        CCMenuItem::activate();
    }
}

void CCMenuItemLabel::selected() {
    if (!m_bEnabled) {
        return;
    }
    CCMenuItem::selected();
    // From scale 1 the item grows to 1.2 in 0.1 seconds. A second press while it is shrinking back
    // through 1.1 must still aim for 1.2; taking 1.1 as the resting scale would aim for 1.32 and
    // the item would grow with each quick tap.
    if (CCAction* zoom = getActionByTag(kCCMenuItemZoomActionTag)) {
        // A press during the zoom back keeps the scale from before the first press.
        stopAction(zoom);
    } else {
        m_fOriginalScale = getScale();
    }
    CCAction* zoomIn = CCScaleTo::create(0.1f, m_fOriginalScale * 1.2f);
    zoomIn->setTag(kCCMenuItemZoomActionTag);
    runAction(zoomIn);
}

void CCMenuItemLabel::unselected() {
    if (!m_bEnabled) {
        return;
    }
    CCMenuItem::unselected();
    // Press and release zooms share one tag, so a press that is still growing is stopped here and
    // does not fight the way back.
    stopActionByTag(kCCMenuItemZoomActionTag);
    CCAction* zoomOut = CCScaleTo::create(0.1f, m_fOriginalScale);
    zoomOut->setTag(kCCMenuItemZoomActionTag);
    runAction(zoomOut);
}

void CCMenuItemLabel::setEnabled(bool enabled) {
    // The colour is saved on a real change from enabled to disabled. Without this test, disabling
    // twice would save the disabled colour and lose the original. The base call comes last because
    // the test needs the old flag.
    if (m_bEnabled != enabled) {
        if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(m_pLabel)) {
            if (!enabled) {
                m_tColorBackup = rgba->getColor();
                rgba->setColor(m_tDisabledColor);
            } else {
                rgba->setColor(m_tColorBackup);
            }
        }
    }
    CCMenuItem::setEnabled(enabled);
}

// ---------------------------------------------------------------------------------------------------
// CCMenuItemAtlasFont

CCMenuItemAtlasFont* CCMenuItemAtlasFont::create(const char* value, const char* charMapFile, int itemWidth,
                                                 int itemHeight, char startCharMap) {
    return create(value, charMapFile, itemWidth, itemHeight, startCharMap, nullptr, nullptr);
}

CCMenuItemAtlasFont* CCMenuItemAtlasFont::create(const char* value, const char* charMapFile, int itemWidth,
                                                 int itemHeight, char startCharMap, CCObject* target,
                                                 SEL_MenuHandler selector) {
    auto* item = new CCMenuItemAtlasFont();
    return autoreleased(item, item->initAtlasFontItem(value, charMapFile, itemWidth, itemHeight, startCharMap,
                                                      target, selector));
}

bool CCMenuItemAtlasFont::initAtlasFontItem(const char* value, const char* charMapFile, int itemWidth,
                                            int itemHeight, char startCharMap, CCObject* target,
                                            SEL_MenuHandler selector) {
    // Sizes are rejected here while still signed: a negative width would turn into a huge value in
    // the unsigned casts below.
    if (!value || !charMapFile || itemWidth <= 0 || itemHeight <= 0) {
        return false;
    }
    auto* label = new CCLabelAtlas();
    // Characters above 127 arrive as negative chars; the map counts them from 128.
    const unsigned int start = static_cast<unsigned char>(startCharMap);
    if (!label->initWithString(value, charMapFile, static_cast<unsigned int>(itemWidth),
                               static_cast<unsigned int>(itemHeight), start)) {
        // The label is not autoreleased yet, so it is deleted directly. After autorelease, adding
        // it as a child is what keeps it.
        delete label;
        return false;
    }
    label->autorelease();
    return initLabelItem(label, target, selector);
}

// ---------------------------------------------------------------------------------------------------
// CCMenuItemFont

void CCMenuItemFont::setFontSize(unsigned int s) {
    s_defaultFontSize = s;
}

unsigned int CCMenuItemFont::fontSize() {
    return s_defaultFontSize;
}

void CCMenuItemFont::setFontName(const char* name) {
    defaultFontName() = name ? name : "";
}

const char* CCMenuItemFont::fontName() {
    return defaultFontName().c_str();
}

CCMenuItemFont* CCMenuItemFont::create(const char* value) {
    return create(value, nullptr, nullptr);
}

CCMenuItemFont* CCMenuItemFont::create(const char* value, CCObject* target, SEL_MenuHandler selector) {
    auto* item = new CCMenuItemFont();
    return autoreleased(item, item->initFontItem(value, target, selector));
}

bool CCMenuItemFont::initFontItem(const char* value, CCObject* target, SEL_MenuHandler selector) {
    // The item keeps its own copies of the name and size, which rebuildLabel uses when either one
    // is changed later.
    m_strFontName = defaultFontName();
    m_uFontSize = s_defaultFontSize;
    CCLabelTTF* label =
        CCLabelTTF::create(value ? value : "", m_strFontName.c_str(), static_cast<float>(m_uFontSize));
    if (!label) {
        return false;
    }
    return initLabelItem(label, target, selector);
}

// Makes a new label from the item's stored font and the current text, then swaps it in through
// setLabel, which also updates the content size. If the new label cannot be made, the old one
// stays in place.
void CCMenuItemFont::rebuildLabel() {
    const char* text = "";
    if (auto* current = dynamic_cast<CCLabelProtocol*>(m_pLabel)) {
        text = current->getString();
    }
    // The text lives in the old label, which setLabel removes: copy it first.
    const std::string copy = text ? text : "";
    CCLabelTTF* label =
        CCLabelTTF::create(copy.c_str(), m_strFontName.c_str(), static_cast<float>(m_uFontSize));
    if (label) {
        setLabel(label);
    }
}

void CCMenuItemFont::setFontSizeObj(unsigned int s) {
    m_uFontSize = s;
    rebuildLabel();
}

void CCMenuItemFont::setFontNameObj(const char* name) {
    m_strFontName = name ? name : "";
    rebuildLabel();
}

// ---------------------------------------------------------------------------------------------------
// CCMenuItemSprite

CCMenuItemSprite* CCMenuItemSprite::create(CCNode* normalSprite, CCNode* selectedSprite,
                                           CCNode* disabledSprite) {
    return create(normalSprite, selectedSprite, disabledSprite, nullptr, nullptr);
}

CCMenuItemSprite* CCMenuItemSprite::create(CCNode* normalSprite, CCNode* selectedSprite, CCObject* target,
                                           SEL_MenuHandler selector) {
    return create(normalSprite, selectedSprite, nullptr, target, selector);
}

CCMenuItemSprite* CCMenuItemSprite::create(CCNode* normalSprite, CCNode* selectedSprite,
                                           CCNode* disabledSprite, CCObject* target,
                                           SEL_MenuHandler selector) {
    auto* item = new CCMenuItemSprite();
    return autoreleased(item,
                        item->initSpriteItem(normalSprite, selectedSprite, disabledSprite, target, selector));
}

bool CCMenuItemSprite::initSpriteItem(CCNode* normalSprite, CCNode* selectedSprite, CCNode* disabledSprite,
                                      CCObject* target, SEL_MenuHandler selector) {
    if (!CCMenuItem::initWithTarget(target, selector)) {
        return false;
    }
    // The normal image goes first because the other two setters compare against it. Passing the
    // same node as normal and selected adds it once and leaves the selected image null, and a
    // press then keeps showing the normal one.
    setNormalImage(normalSprite);
    setSelectedImage(selectedSprite);
    setDisabledImage(disabledSprite);
    // setNormalImage returns early for an unchanged image, so the size is set here for that case
    // too.
    if (m_pNormalImage) {
        setContentSize(m_pNormalImage->getContentSize());
    }
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// Swaps the child: the new image is added before the old one is removed with cleanup. Null removes
// the image and keeps the last content size.
void CCMenuItemSprite::setNormalImage(CCNode* image) {
    if (image == m_pNormalImage) {
        return;
    }
    if (image) {
        addChild(image, 0, kNormalTag);
        image->setAnchorPoint(CCPoint(0, 0));
    }
    if (m_pNormalImage) {
        removeChild(m_pNormalImage, true);
    }
    m_pNormalImage = image;
    if (m_pNormalImage) {
        setContentSize(m_pNormalImage->getContentSize());
    }
    // A new child may have to be hidden at once, for example when the item is disabled and shows
    // its disabled image. The refresh also ends a pressed look, since it hides the selected image.
    refreshImageVisibility();
}

void CCMenuItemSprite::setSelectedImage(CCNode* image) {
    // An image already shown as the normal one is ignored, as it cannot be added as a child twice.
    // The current selected image then stays.
    if (image == m_pNormalImage || image == m_pSelectedImage) {
        return;
    }
    if (image) {
        addChild(image, 0, kSelectedTag);
        image->setAnchorPoint(CCPoint(0, 0));
    }
    if (m_pSelectedImage) {
        removeChild(m_pSelectedImage, true);
    }
    m_pSelectedImage = image;
    refreshImageVisibility();
}

void CCMenuItemSprite::setDisabledImage(CCNode* image) {
    if (image == m_pNormalImage || image == m_pDisabledImage) {
        return;
    }
    if (image) {
        addChild(image, 0, kDisabledTag);
        image->setAnchorPoint(CCPoint(0, 0));
    }
    if (m_pDisabledImage) {
        removeChild(m_pDisabledImage, true);
    }
    m_pDisabledImage = image;
    refreshImageVisibility();
}

void CCMenuItemSprite::selected() {
    CCMenuItem::selected();
    // Without a normal image there is nothing to switch between, and the other images keep their
    // visibility.
    if (!m_pNormalImage) {
        return;
    }
    if (m_pDisabledImage) {
        m_pDisabledImage->setVisible(false);
    }
    if (m_pSelectedImage) {
        m_pNormalImage->setVisible(false);
        m_pSelectedImage->setVisible(true);
    } else {
        // With no selected image the normal one has to stay visible, or the item would vanish
        // while pressed.
        m_pNormalImage->setVisible(true);
    }
}

void CCMenuItemSprite::unselected() {
    CCMenuItem::unselected();
    if (!m_pNormalImage) {
        return;
    }
    m_pNormalImage->setVisible(true);
    if (m_pSelectedImage) {
        m_pSelectedImage->setVisible(false);
    }
    if (m_pDisabledImage) {
        m_pDisabledImage->setVisible(false);
    }
}

void CCMenuItemSprite::setEnabled(bool bEnabled) {
    if (m_bEnabled != bEnabled) {
        // The flag must change before the refresh, which reads it to choose the image.
        CCMenuItem::setEnabled(bEnabled);
        refreshImageVisibility();
    }
}

// Sets the look for an item that is not pressed. Enabled shows the normal image; disabled shows
// the disabled image if there is one and otherwise falls back to the normal one. The selected
// image is hidden in each case.
void CCMenuItemSprite::refreshImageVisibility() {
    const bool showDisabled = !m_bEnabled && m_pDisabledImage;
    if (m_pNormalImage) {
        m_pNormalImage->setVisible(!showDisabled);
    }
    if (m_pSelectedImage) {
        m_pSelectedImage->setVisible(false);
    }
    if (m_pDisabledImage) {
        m_pDisabledImage->setVisible(showDisabled);
    }
}

// ---------------------------------------------------------------------------------------------------
// CCMenuItemImage

CCMenuItemImage* CCMenuItemImage::create() {
    auto* item = new CCMenuItemImage();
    return autoreleased(item, item->init());
}

bool CCMenuItemImage::init() {
    return initImageItem(nullptr, nullptr, nullptr, nullptr, nullptr);
}

CCMenuItemImage* CCMenuItemImage::create(const char* normalImage, const char* selectedImage) {
    return create(normalImage, selectedImage, nullptr, nullptr, nullptr);
}

CCMenuItemImage* CCMenuItemImage::create(const char* normalImage, const char* selectedImage,
                                         const char* disabledImage) {
    return create(normalImage, selectedImage, disabledImage, nullptr, nullptr);
}

CCMenuItemImage* CCMenuItemImage::create(const char* normalImage, const char* selectedImage, CCObject* target,
                                         SEL_MenuHandler selector) {
    return create(normalImage, selectedImage, nullptr, target, selector);
}

CCMenuItemImage* CCMenuItemImage::create(const char* normalImage, const char* selectedImage,
                                         const char* disabledImage, CCObject* target,
                                         SEL_MenuHandler selector) {
    auto* item = new CCMenuItemImage();
    return autoreleased(item,
                        item->initImageItem(normalImage, selectedImage, disabledImage, target, selector));
}

bool CCMenuItemImage::initImageItem(const char* normalImage, const char* selectedImage,
                                    const char* disabledImage, CCObject* target, SEL_MenuHandler selector) {
    // A null path means no image for that state. initSpriteItem accepts null sprites, so an item
    // can be made with none and be given frames later.
    CCNode* normal = normalImage ? CCSprite::create(normalImage) : nullptr;
    CCNode* selected = selectedImage ? CCSprite::create(selectedImage) : nullptr;
    CCNode* disabled = disabledImage ? CCSprite::create(disabledImage) : nullptr;
    return initSpriteItem(normal, selected, disabled, target, selector);
}

void CCMenuItemImage::setNormalSpriteFrame(CCSpriteFrame* frame) {
    // A null frame removes the image, as setNormalImage does for null.
    setNormalImage(frame ? CCSprite::createWithSpriteFrame(frame) : nullptr);
}

void CCMenuItemImage::setSelectedSpriteFrame(CCSpriteFrame* frame) {
    setSelectedImage(frame ? CCSprite::createWithSpriteFrame(frame) : nullptr);
}

void CCMenuItemImage::setDisabledSpriteFrame(CCSpriteFrame* frame) {
    setDisabledImage(frame ? CCSprite::createWithSpriteFrame(frame) : nullptr);
}

// ---------------------------------------------------------------------------------------------------
// CCMenuItemToggle

CCMenuItemToggle::~CCMenuItemToggle() {
    // Balances the reference from new in initToggleItem or addSubItem, or the retain in
    // setSubItems.
    CC_SAFE_RELEASE(m_pSubItems);
}

CCMenuItemToggle* CCMenuItemToggle::create(CCMenuItem* item) {
    auto* toggle = new CCMenuItemToggle();
    return autoreleased(toggle, toggle->initToggleItem(item));
}

bool CCMenuItemToggle::initToggleItem(CCMenuItem* item) {
    if (!CCMenuItem::initWithTarget(nullptr, nullptr)) {
        return false;
    }
    CC_SAFE_RELEASE(m_pSubItems);
    m_pSubItems = new CCArray();
    m_pSubItems->init();
    if (item) {
        m_pSubItems->addObject(item);
    }
    // An index no array reaches, so that setSelectedIndex(0) is not taken for an unchanged index
    // and really adds the first sub-item. With no sub-item the value stays, and selectedItem
    // returns null.
    m_uSelectedIndex = 0xFFFFFFFFu;
    setSelectedIndex(0);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// Extends the list without changing what is shown. In a toggle that started empty, the new item
// appears after setSelectedIndex or the next activate.
void CCMenuItemToggle::addSubItem(CCMenuItem* item) {
    if (!item) {
        return;
    }
    if (!m_pSubItems) {
        m_pSubItems = new CCArray();
        m_pSubItems->init();
    }
    m_pSubItems->addObject(item);
}

void CCMenuItemToggle::setSubItems(CCArray* items) {
    // Retaining first keeps the array alive when it is the one already held. The shown child and
    // the index do not change here; the next accepted setSelectedIndex replaces the child.
    CC_SAFE_RETAIN(items);
    CC_SAFE_RELEASE(m_pSubItems);
    m_pSubItems = items;
}

CCMenuItem* CCMenuItemToggle::selectedItem() {
    if (!m_pSubItems || m_uSelectedIndex >= m_pSubItems->count()) {
        return nullptr;
    }
    // A script may hand over an array holding anything.
    return dynamic_cast<CCMenuItem*>(m_pSubItems->objectAtIndex(m_uSelectedIndex));
}

// An unchanged or out-of-range index is ignored. Otherwise the shown child is swapped for the
// sub-item at the index, and the toggle takes over its size.
void CCMenuItemToggle::setSelectedIndex(unsigned int index) {
    if (index == m_uSelectedIndex || !m_pSubItems || index >= m_pSubItems->count()) {
        return;
    }
    m_uSelectedIndex = index;
    if (CCNode* current = getChildByTag(kCCMenuItemToggleCurrentTag)) {
        // Removed without cleanup, because the sub-item stays in the list and may be shown again
        // with its actions intact. The tag finds the old child even if the array has been replaced
        // since.
        current->removeFromParentAndCleanup(false);
    }
    auto* item = dynamic_cast<CCNode*>(m_pSubItems->objectAtIndex(index));
    // The index has already moved, so an element that is not a node leaves the toggle with no
    // child and its former size.
    if (!item) {
        return;
    }
    addChild(item, 0, kCCMenuItemToggleCurrentTag);
    const CCSize& s = item->getContentSize();
    setContentSize(s);
    // Half the size centres a sub-item that has the centred anchor set by initWithTarget.
    item->setPosition(CCPoint(s.width / 2, s.height / 2));
}

void CCMenuItemToggle::selected() {
    CCMenuItem::selected();
    // The press is passed on to the sub-item, which shows its own highlight; the toggle has no
    // visuals of its own.
    if (CCMenuItem* item = selectedItem()) {
        item->selected();
    }
}

void CCMenuItemToggle::unselected() {
    CCMenuItem::unselected();
    if (CCMenuItem* item = selectedItem()) {
        item->unselected();
    }
}

void CCMenuItemToggle::activate() {
    if (m_bEnabled && m_pSubItems && m_pSubItems->count() > 0) {
        // Moves on before the handlers run, so they see the new choice. With three sub-items,
        // index 2 goes to 3 % 3 = 0. From the unset index the addition wraps to 0, which shows the
        // first sub-item. The sub-item's own activate is not called.
        setSelectedIndex((m_uSelectedIndex + 1) % m_pSubItems->count());
    }
    CCMenuItem::activate();
}

void CCMenuItemToggle::setEnabled(bool var) {
    if (m_bEnabled == var) {
        return;
    }
    CCMenuItem::setEnabled(var);
    if (!m_pSubItems) {
        return;
    }
    CCObject* obj = nullptr;
    // Sub-items that are not shown are switched too, so they have the right state when their turn
    // comes. One added later keeps its own state until the next change.
    CCARRAY_FOREACH(m_pSubItems, obj) {
        if (auto* item = dynamic_cast<CCMenuItem*>(obj)) {
            item->setEnabled(var);
        }
    }
}

} // namespace engine
