/*
 * Builds a colour chooser from a hue part and a saturation/brightness part and keeps their
 * combined result in m_hsv. A drag on a part sends value-changed to the matching handler here,
 * which copies the part's numbers into m_hsv, shows the colour and passes the event on to the
 * picker's own listeners. Setting a colour from outside runs the other way: it is converted to HSV
 * and pushed into both parts. The parts' setters send no event, which keeps the two directions
 * from feeding each other.
 */
#include "extensions/controls/CCControlColourPicker.h"
#include "extensions/controls/retained.h"

#include "extensions/controls/CCControlHuePicker.h"
#include "extensions/controls/CCControlSaturationBrightnessPicker.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "support/CCPointExtension.h"

namespace engine {
namespace extension {

namespace {
const char* const kSheetPlist = "extensions/CCControlColourPickerSpriteSheet.plist";
const char* const kSheetTexture = "extensions/CCControlColourPickerSpriteSheet.png";
} // namespace

// Detaching comes before releasing: the picker's own reference keeps a node alive while its parent
// lets go of it. Released first, a node could already be gone when it is asked to leave its
// parent.
CCControlColourPicker::~CCControlColourPicker() {
    for (CCNode* node : {static_cast<CCNode*>(m_background), static_cast<CCNode*>(m_huePicker),
                         static_cast<CCNode*>(m_colourPicker)}) {
        if (node) {
            node->removeFromParentAndCleanup(true);
        }
    }
    CC_SAFE_RELEASE(m_background);
    CC_SAFE_RELEASE(m_huePicker);
    CC_SAFE_RELEASE(m_colourPicker);
}

CCControlColourPicker* CCControlColourPicker::create() {
    CCControlColourPicker* picker = new CCControlColourPicker();
    // The result of init is not checked, so callers get a non-null picker even when the sheet is
    // absent. Its parts are then null, which is why later methods test them.
    picker->init();
    picker->autorelease();
    return picker;
}

void CCControlColourPicker::setcolourPicker(CCControlSaturationBrightnessPicker* picker) {
    assignRetained(m_colourPicker, picker);
}

void CCControlColourPicker::setHuePicker(CCControlHuePicker* picker) {
    assignRetained(m_huePicker, picker);
}

void CCControlColourPicker::setBackground(CCSprite* sprite) {
    assignRetained(m_background, sprite);
}

bool CCControlColourPicker::init() {
    if (!CCControl::init()) {
        return false;
    }
    setTouchEnabled(true);
    // Without its sheet the picker stays an empty control rather than drawing from missing frames.
    if (!CCFileUtils::sharedFileUtils()->isFileExist(
            CCFileUtils::sharedFileUtils()->fullPathForFilename(kSheetPlist))) {
        CCLog("CCControlColourPicker: cannot find %s", kSheetPlist);
        return false;
    }
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kSheetPlist);
    // The second argument is the batch's starting capacity, not a limit on its sprites.
    CCSpriteBatchNode* batch = CCSpriteBatchNode::create(kSheetTexture, 29);
    if (!batch) {
        CCLog("CCControlColourPicker: cannot load %s", kSheetTexture);
        return false;
    }
    addChild(batch);
    m_hsv = HSV();
    setBackground(CCControlUtils::addSpriteToTargetWithPosAndAnchor("menuColourPanelBackground.png", batch,
                                                                    CCPointZero, ccp(0.5f, 0.5f)));
    if (!m_background) {
        CCLog("CCControlColourPicker: %s lacks its frames", kSheetPlist);
        return false;
    }
    const CCSize size = m_background->getContentSize();
    // The panel is anchored at its middle, so half its size is taken off to find the lower-left
    // corner from which the parts are placed. A 200 by 200 panel at (0, 0) has its corner at
    // (-100, -100), which puts the hue ring at (-92, -92) and the disc at (-72, -72).
    const CCPoint corner = ccpSub(m_background->getPosition(), ccp(size.width / 2, size.height / 2));

    CCControlHuePicker* hue = new CCControlHuePicker();
    // Autoreleased before its init runs, so the early return below needs no clean-up for either
    // part.
    hue->autorelease();
    const bool hueMade = hue->initWithTargetAndPos(batch, ccpAdd(corner, ccp(8, 8)));
    CCControlSaturationBrightnessPicker* colour = new CCControlSaturationBrightnessPicker();
    colour->autorelease();
    const bool colourMade = colour->initWithTargetAndPos(batch, ccpAdd(corner, ccp(28, 28)));
    if (!hueMade || !colourMade) {
        return false;
    }
    setHuePicker(hue);
    setcolourPicker(colour);
    hue->addTargetWithActionForControlEvents(
        this, cccontrol_selector(CCControlColourPicker::hueSliderValueChanged), CCControlEventValueChanged);
    colour->addTargetWithActionForControlEvents(
        this, cccontrol_selector(CCControlColourPicker::colourSliderValueChanged),
        CCControlEventValueChanged);
    // Moves both draggers from where their init left them to the spots that match m_hsv.
    updateHueAndControlPicker();
    addChild(hue);
    addChild(colour);
    setContentSize(size);
    return true;
}

void CCControlColourPicker::showColour() {
    // Calls the base setColor on purpose. The override would rebuild m_hsv from colours rounded to
    // bytes, and a grey would lose the hue the user had picked.
    CCLayerRGBA::setColor(CCControlUtils::colourFromRGBA(CCControlUtils::RGBfromHSV(m_hsv)));
}

void CCControlColourPicker::hueSliderValueChanged(CCObject* sender, CCControlEvent) {
    // Scripts can call this with any object as the sender.
    CCControlHuePicker* hue = dynamic_cast<CCControlHuePicker*>(sender);
    if (!hue) {
        return;
    }
    m_hsv.h = hue->getHue();
    showColour();
    // Listeners run once m_hsv and the layer colour are new, but before the disc is tinted with
    // the new hue.
    sendActionsForControlEvents(CCControlEventValueChanged);
    updateControlPicker();
}

void CCControlColourPicker::colourSliderValueChanged(CCObject* sender, CCControlEvent) {
    CCControlSaturationBrightnessPicker* colour = dynamic_cast<CCControlSaturationBrightnessPicker*>(sender);
    if (!colour) {
        return;
    }
    m_hsv.s = colour->getSaturation();
    m_hsv.v = colour->getBrightness();
    showColour();
    sendActionsForControlEvents(CCControlEventValueChanged);
}

void CCControlColourPicker::setColor(const ccColor3B& colour) {
    CCLayerRGBA::setColor(colour);
    RGBA rgba;
    // Dividing by a double keeps the fraction: a byte of 51 gives 0.2, where integer division
    // would give 0.
    rgba.r = colour.r / 255.0;
    rgba.g = colour.g / 255.0;
    rgba.b = colour.b / 255.0;
    rgba.a = 1.0;
    m_hsv = CCControlUtils::HSVfromRGB(rgba);
    updateHueAndControlPicker();
}

// Leaves the disc's dragger where it is, because a hue change does not alter saturation or
// brightness. Writing the hue back to the ring sends no event, so the handler is not entered
// again.
void CCControlColourPicker::updateControlPicker() {
    if (m_huePicker) {
        m_huePicker->setHue(static_cast<float>(m_hsv.h));
    }
    if (m_colourPicker) {
        m_colourPicker->updateWithHSV(m_hsv);
    }
}

void CCControlColourPicker::updateHueAndControlPicker() {
    updateControlPicker();
    if (m_colourPicker) {
        m_colourPicker->updateDraggerWithHSV(m_hsv);
    }
}

void CCControlColourPicker::setEnabled(bool enabled) {
    CCControl::setEnabled(enabled);
    // CCControl::init calls setEnabled before the parts are made, hence the null checks.
    if (m_huePicker) {
        m_huePicker->setEnabled(enabled);
    }
    if (m_colourPicker) {
        m_colourPicker->setEnabled(enabled);
    }
}

bool CCControlColourPicker::ccTouchBegan(CCTouch*, CCEvent*) {
    return false;
}

} // namespace extension
} // namespace engine
