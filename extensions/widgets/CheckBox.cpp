/*
 * Turns finished taps into a selected flag and shows that flag through five stacked sprites. The
 * load calls meet in loadPart, which stores the name, fills the part's sprite and then fits,
 * anchors, flips and tints it again. Colour, opacity and flip changes go to all five sprites,
 * hidden ones included, so a change of look needs only visibility. The cross follows
 * setSelectedState, while the boxes follow the normal, pressed and disabled looks.
 */
#include "widgets/CheckBox.h"

#include "sprite_nodes/CCSprite.h"
#include "touch_dispatcher/CCTouch.h"
#include "widgets/ImageRenderer.h"
#include "widgets/ObjectFactory.h"

namespace engine {
namespace ui {

namespace {
// Built during static initialisation, so the name is tied to the creation function without a call
// from elsewhere.
const extension::ObjectFactoryEntry s_checkBoxEntry("CheckBox", &CheckBox::createInstance);
} // namespace

// The renderers exist from construction on, so a check box made without its init step (a script's
// `new`) is safe to use.
CheckBox::CheckBox() {
    addRenderers();
}

CheckBox::~CheckBox() {
    m_pSelectedStateEventListener = nullptr;
    m_pfnSelectedStateEventSelector = nullptr;
}

CheckBox* CheckBox::create() {
    return createInitialised<CheckBox>();
}

CCObject* CheckBox::createInstance() {
    return create();
}

bool CheckBox::init() {
    if (!Widget::init()) {
        return false;
    }
    // The flag starts out true, so this call gets past the equality check in setSelectedState and
    // really hides the cross. Were the flag false from the start, the call would return early and
    // leave the cross visible on an unselected box.
    setSelectedState(false);
    setTouchEnabled(true);
    return true;
}

void CheckBox::addRenderers() {
    for (CCRetainPtr<CCSprite>& renderer : m_renderers) {
        renderer = CCSprite::create();
        // The qualified call goes straight to the node's addChild and past any override in Widget.
        // The parts share z-order -1, which puts them behind children at the default 0; among
        // themselves they draw in the order of the Part values.
        CCNode::addChild(renderer, -1, -1);
    }
}

// ---- images

void CheckBox::loadTextures(const char* backGround, const char* backGroundSelected, const char* cross,
                            const char* backGroundDisabled, const char* frontCrossDisabled, int texType) {
    // A null or empty name skips its part, so one call can replace just some of the images.
    loadTextureBackGround(backGround, texType);
    loadTextureBackGroundSelected(backGroundSelected, texType);
    loadTextureFrontCross(cross, texType);
    loadTextureBackGroundDisabled(backGroundDisabled, texType);
    loadTextureFrontCrossDisabled(frontCrossDisabled, texType);
}

void CheckBox::loadTextureBackGround(const char* backGround, int texType) {
    loadPart(kBox, backGround, texType);
}

void CheckBox::loadTextureBackGroundSelected(const char* backGroundSelected, int texType) {
    loadPart(kBoxSelected, backGroundSelected, texType);
}

void CheckBox::loadTextureFrontCross(const char* cross, int texType) {
    loadPart(kCross, cross, texType);
}

void CheckBox::loadTextureBackGroundDisabled(const char* backGroundDisabled, int texType) {
    loadPart(kBoxDisabled, backGroundDisabled, texType);
}

void CheckBox::loadTextureFrontCrossDisabled(const char* frontCrossDisabled, int texType) {
    loadPart(kCrossDisabled, frontCrossDisabled, texType);
}

void CheckBox::loadPart(Part part, const char* name, int texType) {
    if (!name || !*name) {
        return;
    }
    m_files[part] = name;
    m_texTypes[part] = texType;
    loadImageRenderer(m_renderers[part], name, texType);
    fitPart(part);
    // Loading re-initialises the sprite, so anchor, flips and colour have to be put back on it.
    reapplyAnchorPoint();
    applyFlipX();
    applyFlipY();
    pushRGBAToRenderer(m_renderers[part]);
}

// While the size is ignored the sprites keep scale 1 and the plain box alone sets the widget's
// size, so a larger cross does not enlarge it. Otherwise the image is stretched to m_size: a 40 by
// 20 image in an 80 by 80 widget gets scales 2 and 4.
void CheckBox::fitPart(Part part) {
    CCSprite* renderer = m_renderers[part];
    if (m_bIgnoreSize) {
        renderer->setScale(1.0f);
        if (part == kBox) {
            m_size = renderer->getContentSize();
        }
        return;
    }
    stretchRenderer(renderer, m_size, renderer->getContentSize());
}

void CheckBox::handleSizeChanged() {
    Widget::handleSizeChanged();
    for (int part = kBox; part < kParts; ++part) {
        fitPart(static_cast<Part>(part));
    }
}

const CCSize& CheckBox::getContentSize() const {
    return m_renderers[kBox]->getContentSize();
}

CCNode* CheckBox::getVirtualRenderer() {
    return m_renderers[kBox];
}

void CheckBox::setAnchorPoint(const CCPoint& anchor) {
    Widget::setAnchorPoint(anchor);
    for (CCSprite* renderer : m_renderers) {
        renderer->setAnchorPoint(anchor);
    }
}

// ---- state

void CheckBox::setSelectedState(bool selected) {
    if (selected == m_bIsSelected) {
        return;
    }
    m_bIsSelected = selected;
    show(kCross, selected);
}

void CheckBox::addEventListenerCheckBox(CCObject* target, SEL_SelectedStateEvent selector) {
    m_pSelectedStateEventListener = target;
    m_pfnSelectedStateEventSelector = selector;
}

void CheckBox::onTouchEnded(CCTouch* touch, CCEvent*) {
    if (!touch) {
        return;
    }
    m_touchEndPos = touch->getLocation();
    // Only a tap that stayed on the box toggles it; one that left it ends quietly.
    if (m_bFocus) {
        // The touch event goes out before the flip and the selected-state event after it, so the
        // latter's listener already gets the new value from getSelectedState.
        sendTouchEvent(TOUCH_EVENT_ENDED);
        setSelectedState(!m_bIsSelected);
        if (m_pSelectedStateEventListener && m_pfnSelectedStateEventSelector) {
            (m_pSelectedStateEventListener->*m_pfnSelectedStateEventSelector)(
                this, m_bIsSelected ? CHECKBOX_STATE_EVENT_SELECTED : CHECKBOX_STATE_EVENT_UNSELECTED);
        }
    }
    // The focus is dropped only now because the test above depends on it. The parent is then
    // informed whether or not the box was toggled.
    setFocused(false);
    if (Widget* parent = parentWidget()) {
        parent->checkChildInfo(2, this, m_touchEndPos);
    }
}

// ---- looks

void CheckBox::show(Part part, bool visible) {
    m_renderers[part]->setVisible(visible);
}

// The cross keeps its visibility in the normal and pressed looks.
void CheckBox::showNormalState() {
    show(kBox, true);
    show(kBoxSelected, false);
    show(kBoxDisabled, false);
    show(kCrossDisabled, false);
}

void CheckBox::showPressedState() {
    show(kBox, false);
    show(kBoxSelected, true);
    show(kBoxDisabled, false);
    show(kCrossDisabled, false);
}

// The cross stays hidden after enabling again, until the selected state next changes.
void CheckBox::showDisabledState() {
    show(kBox, false);
    show(kBoxSelected, false);
    show(kCross, false);
    show(kBoxDisabled, true);
    if (m_bIsSelected) {
        show(kCrossDisabled, true);
    }
}

void CheckBox::applyColorToRenderers() {
    for (CCSprite* renderer : m_renderers) {
        pushColorToRenderer(renderer);
    }
}

void CheckBox::applyOpacityToRenderers() {
    for (CCSprite* renderer : m_renderers) {
        pushOpacityToRenderer(renderer);
    }
}

void CheckBox::applyRGBAToRenderers() {
    for (CCSprite* renderer : m_renderers) {
        pushRGBAToRenderer(renderer);
    }
}

void CheckBox::applyFlipX() {
    for (CCSprite* renderer : m_renderers) {
        renderer->setFlipX(m_bFlippedX);
    }
}

void CheckBox::applyFlipY() {
    for (CCSprite* renderer : m_renderers) {
        renderer->setFlipY(m_bFlippedY);
    }
}

// ---- cloning

Widget* CheckBox::newCloneInstance() {
    return create();
}

void CheckBox::copyClassProperties(Widget* model) {
    auto* checkBox = dynamic_cast<CheckBox*>(model);
    if (!checkBox) {
        return;
    }
    // Parts without an image have an empty name, which loadPart skips, so the clone's own sprites
    // stay as they are. The listener pair is not copied.
    for (int part = kBox; part < kParts; ++part) {
        loadPart(static_cast<Part>(part), checkBox->m_files[part].c_str(), checkBox->m_texTypes[part]);
    }
    setSelectedState(checkBox->m_bIsSelected);
}

} // namespace ui
} // namespace engine
