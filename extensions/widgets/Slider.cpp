/*
 * Shows a whole percent as a bar, a cropped or resized progress image and a ball, and turns
 * touches back into that percent. Image loads and size changes lead to fitBar and then
 * fitProgressBar; both end in setPercent, which places the ball and cuts the progress image from
 * the stored bar length. Touches go through percentAt to setPercent and then to the listener,
 * whereas setPercent called by other code tells nobody. File names, texture types and cap insets
 * are kept in members, because switching scale9 replaces the bar and progress renderers and has to
 * load them again.
 */
#include "widgets/Slider.h"

#include "sprite_nodes/CCSprite.h"
#include "support/ccUtils.h"
#include "touch_dispatcher/CCTouch.h"
#include "widgets/ImageRenderer.h"
#include "widgets/ObjectFactory.h"

namespace engine {
namespace ui {

namespace {
// Built during static initialisation, it pairs the class name with the creation function before
// any code asks for a slider by name.
const extension::ObjectFactoryEntry s_sliderEntry("Slider", &Slider::createInstance);
} // namespace

// The renderers exist from construction on, so a slider made without its init step (a script's
// `new`) is safe to use.
Slider::Slider() {
    addRenderers();
}

Slider::~Slider() {
    m_pSliderEventListener = nullptr;
    m_pfnSliderEventSelector = nullptr;
}

Slider* Slider::create() {
    return createInitialised<Slider>();
}

CCObject* Slider::createInstance() {
    return create();
}

bool Slider::init() {
    if (!Widget::init()) {
        return false;
    }
    setTouchEnabled(true);
    return true;
}

void Slider::addRenderers() {
    m_pBarRenderer = CCSprite::create();
    m_pProgressBarRenderer = CCSprite::create();
    // Anchored at the middle of its left edge, so that a narrower progress image keeps its left
    // end in place and loses width only on the right.
    m_pProgressBarRenderer->setAnchorPoint(CCPoint(0.0f, 0.5f));
    // The negative orders stack bar, progress image and ball in that sequence, below children with
    // order 0 or more. The qualified calls go straight to CCNode and bypass any override of
    // addChild in the widget classes.
    CCNode::addChild(m_pBarRenderer, -3, -1);
    CCNode::addChild(m_pProgressBarRenderer, -2, -1);
    // One plain node carries all three ball sprites, so setPercent moves a single node whichever
    // sprite is visible. The sprites stay alive as its children; m_balls holds plain pointers.
    m_pSlidBallRenderer = CCNode::create();
    for (CCSprite*& ball : m_balls) {
        ball = CCSprite::create();
        m_pSlidBallRenderer->addChild(ball);
    }
    m_balls[kBallPressed]->setVisible(false);
    m_balls[kBallDisabled]->setVisible(false);
    CCNode::addChild(m_pSlidBallRenderer, -1, -1);
}

// ---- images

void Slider::loadBarTexture(const char* fileName, int texType) {
    // A null or empty name leaves the present image and the stored name untouched.
    // setScale9Enabled and copyClassProperties rely on this when no image was ever loaded.
    if (!fileName || !*fileName) {
        return;
    }
    m_strTextureFile = fileName;
    m_eBarTexType = texType;
    loadImageRenderer(m_pBarRenderer, fileName, texType);
    syncBarContentSize();
    pushRGBAToRenderer(m_pBarRenderer);
    // The bar has to be fitted first: fitBar sets m_fBarLength, and m_size too when size is
    // ignored, and fitProgressBar works from both.
    fitBar();
    fitProgressBar();
}

void Slider::loadProgressBarTexture(const char* fileName, int texType) {
    if (!fileName || !*fileName) {
        return;
    }
    m_strProgressBarTextureFile = fileName;
    m_eProgressBarTexType = texType;
    loadImageRenderer(m_pProgressBarRenderer, fileName, texType);
    pushRGBAToRenderer(m_pProgressBarRenderer);
    m_pProgressBarRenderer->setAnchorPoint(CCPoint(0.0f, 0.5f));
    // The full image size is taken before fitProgressBar, because setPercent crops the renderer
    // and computes each crop from this uncropped width.
    m_progressBarTextureSize = m_pProgressBarRenderer->getContentSize();
    fitProgressBar();
}

void Slider::loadSlidBallTextures(const char* normal, const char* pressed, const char* disabled,
                                  int texType) {
    loadSlidBallTextureNormal(normal, texType);
    loadSlidBallTexturePressed(pressed, texType);
    loadSlidBallTextureDisabled(disabled, texType);
}

void Slider::loadSlidBallTextureNormal(const char* normal, int texType) {
    loadBall(kBallNormal, normal, texType);
}

void Slider::loadSlidBallTexturePressed(const char* pressed, int texType) {
    loadBall(kBallPressed, pressed, texType);
}

void Slider::loadSlidBallTextureDisabled(const char* disabled, int texType) {
    loadBall(kBallDisabled, disabled, texType);
}

void Slider::loadBall(Ball ball, const char* name, int texType) {
    if (!name || !*name) {
        return;
    }
    m_ballFiles[ball] = name;
    m_ballTexTypes[ball] = texType;
    loadImageRenderer(m_balls[ball], name, texType);
    pushRGBAToRenderer(m_balls[ball]);
}

// ---- size

void Slider::fitBar() {
    // With ignore size on, the image dictates the widget's size; otherwise the widget's size is
    // imposed on the image, by preferred size in scale9 mode and by scaling in the other. Either
    // way the bar length becomes the widget's width.
    if (m_bIgnoreSize) {
        m_pBarRenderer->setScale(1.0f);
        m_size = m_pBarRenderer->getContentSize();
        m_fBarLength = m_size.width;
    } else {
        m_fBarLength = m_size.width;
        if (m_bScale9Enabled) {
            setRendererPreferredSize(m_pBarRenderer, m_size);
        } else if (!stretchRenderer(m_pBarRenderer, m_size, m_pBarRenderer->getContentSize())) {
            return;
        }
    }
    syncBarContentSize();
    // The percent itself is unchanged; the call moves the ball and progress image to match the new
    // length.
    setPercent(m_nPercent);
}

void Slider::fitProgressBar() {
    if (!m_bScale9Enabled) {
        // With ignore size on the widget has the bar's size, so the progress image covers the bar.
        if (!stretchRenderer(m_pProgressBarRenderer, m_size, m_progressBarTextureSize)) {
            return;
        }
    } else if (!m_bIgnoreSize) {
        // The full size is set and read back first, since setPercent then narrows the width to the
        // share but keeps this height.
        setRendererPreferredSize(m_pProgressBarRenderer, m_size);
        m_progressBarTextureSize = m_pProgressBarRenderer->getContentSize();
    }
    // The widget's local origin is the middle of the bar, so the left end lies half a length to
    // the left.
    m_pProgressBarRenderer->setPosition(CCPoint(-m_fBarLength * 0.5f, 0.0f));
    setPercent(m_nPercent);
}

void Slider::handleSizeChanged() {
    Widget::handleSizeChanged();
    fitBar();
    fitProgressBar();
}

const CCSize& Slider::getContentSize() const {
    // Copied afresh on each call into one member, so a caller that wants to keep an old size must
    // copy the result.
    syncBarContentSize();
    return m_barContentSize;
}

// ---- scale9

void Slider::setScale9Enabled(bool able) {
    if (m_bScale9Enabled == able) {
        return;
    }
    // The flag changes before anything else because the fitting, setPercent and cap inset calls
    // below all branch on it.
    m_bScale9Enabled = able;
    m_pBarRenderer = replaceImageRenderer(m_pBarRenderer, -3);
    m_pProgressBarRenderer = replaceImageRenderer(m_pProgressBarRenderer, -2);
    // The replaced renderers get their images again from the stored names and types; the cap
    // insets follow once the images are in. The balls are not replaced and need no reload.
    loadBarTexture(m_strTextureFile.c_str(), m_eBarTexType);
    loadProgressBarTexture(m_strProgressBarTextureFile.c_str(), m_eProgressBarTexType);
    adaptSizeToScale9();
    setCapInsetsBarRenderer(m_capInsetsBarRenderer);
    setCapInsetProgressBarRebderer(m_capInsetsProgressBarRenderer);
    syncBarContentSize();
}

void Slider::setCapInsets(const CCRect& capInsets) {
    setCapInsetsBarRenderer(capInsets);
    setCapInsetProgressBarRebderer(capInsets);
}

void Slider::setCapInsetsBarRenderer(const CCRect& capInsets) {
    // Remembered even while scale9 is off, so that setScale9Enabled can apply the insets later.
    m_capInsetsBarRenderer = capInsets;
    if (m_bScale9Enabled) {
        setRendererCapInsets(m_pBarRenderer, capInsets);
        syncBarContentSize();
    }
}

void Slider::setCapInsetProgressBarRebderer(const CCRect& capInsets) {
    m_capInsetsProgressBarRenderer = capInsets;
    if (m_bScale9Enabled) {
        setRendererCapInsets(m_pProgressBarRenderer, capInsets);
    }
}

// ---- value

void Slider::setPercent(int percent) {
    m_nPercent = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
    const float share = m_nPercent / 100.0f;
    // With a length of 200 and 25 percent, the ball goes to -100 + 50 = -50.
    m_pSlidBallRenderer->setPosition(CCPoint(-m_fBarLength * 0.5f + m_fBarLength * share, 0.0f));
    if (m_bScale9Enabled) {
        setRendererPreferredSize(m_pProgressBarRenderer,
                                 CCSize(m_fBarLength * share, m_progressBarTextureSize.height));
    } else {
        // The crop counts in texture units and the scale from fitProgressBar does the rest: a 100
        // wide image stretched over a 200 long bar is cropped to 25 at 25 percent and covers 50 of
        // the bar.
        cropToWidth(m_pProgressBarRenderer, m_progressBarTextureSize.width * share);
    }
}

int Slider::percentAt(const CCPoint& point) {
    // A slider without length has no position for any value: every touch reads as 0.
    if (m_fBarLength <= 0.0f) {
        return 0;
    }
    const float x = convertToNodeSpace(point).x;
    // With a length of 200, a local x of 50 gives (50 + 100) / 200 * 100 = 75. A point beyond the
    // ends gives a value outside 0..100, which setPercent clamps.
    return ccTruncateToInt((x + m_fBarLength * 0.5f) / m_fBarLength * 100.0f);
}

void Slider::addEventListenerSlider(CCObject* target, SEL_SlidPercentChangedEvent selector) {
    m_pSliderEventListener = target;
    m_pfnSliderEventSelector = selector;
}

void Slider::percentChangedEvent() {
    // Both halves of the pair must be set. A listener may call setPercent from here without
    // causing another event.
    if (m_pSliderEventListener && m_pfnSliderEventSelector) {
        (m_pSliderEventListener->*m_pfnSliderEventSelector)(this, SLIDER_PERCENTCHANGED);
    }
}

// ---- touches

bool Slider::onTouchBegan(CCTouch* touch, CCEvent* event) {
    // The base call comes first, as m_bHit and m_touchStartPos are read after it. A hit moves the
    // value at once, without waiting for a drag.
    const bool pass = Widget::onTouchBegan(touch, event);
    if (m_bHit) {
        setPercent(percentAt(m_touchStartPos));
        percentChangedEvent();
    }
    return pass;
}

// Every move reports, also one that leaves the value as it was; the widget's own move handling
// (focus and the moved event) does not run for a slider.
void Slider::onTouchMoved(CCTouch* touch, CCEvent*) {
    if (!touch) {
        return;
    }
    m_touchMovePos = touch->getLocation();
    m_pSlidBallRenderer->setPosition(CCPoint(convertToNodeSpace(m_touchMovePos).x, 0.0f));
    // setPercent has the last word on the ball's place, so it stops at the bar's end: with a
    // length of 200, a touch at local x 130 reads as 115, is clamped to 100 and puts the ball at
    // 100.
    setPercent(percentAt(m_touchMovePos));
    percentChangedEvent();
}

// No percent event is sent here, since the press and each move have already reported their values.
void Slider::onTouchEnded(CCTouch* touch, CCEvent* event) {
    Widget::onTouchEnded(touch, event);
}

void Slider::onTouchCancelled(CCTouch* touch, CCEvent* event) {
    Widget::onTouchCancelled(touch, event);
}

// ---- looks

void Slider::showBall(Ball shown) {
    for (int ball = kBallNormal; ball < kBalls; ++ball) {
        m_balls[ball]->setVisible(ball == shown);
    }
}

void Slider::showNormalState() {
    showBall(kBallNormal);
}

void Slider::showPressedState() {
    showBall(kBallPressed);
}

void Slider::showDisabledState() {
    showBall(kBallDisabled);
}

void Slider::applyColorToRenderers() {
    pushColorToRenderer(m_pBarRenderer);
    pushColorToRenderer(m_pProgressBarRenderer);
    // Hidden balls are coloured too, so a change of state shows the right colour without another
    // pass.
    for (CCSprite* ball : m_balls) {
        pushColorToRenderer(ball);
    }
}

void Slider::applyOpacityToRenderers() {
    pushOpacityToRenderer(m_pBarRenderer);
    pushOpacityToRenderer(m_pProgressBarRenderer);
    for (CCSprite* ball : m_balls) {
        pushOpacityToRenderer(ball);
    }
}

void Slider::applyRGBAToRenderers() {
    applyColorToRenderers();
    applyOpacityToRenderers();
}

// ---- cloning

Widget* Slider::newCloneInstance() {
    return create();
}

void Slider::copyClassProperties(Widget* model) {
    auto* slider = dynamic_cast<Slider*>(model);
    if (!slider) {
        return;
    }
    m_bPrevIgnoreSize = slider->m_bPrevIgnoreSize;
    // Scale9 is switched before the images are loaded, so that they go into the renderers the
    // clone will keep.
    setScale9Enabled(slider->m_bScale9Enabled);
    loadBarTexture(slider->m_strTextureFile.c_str(), slider->m_eBarTexType);
    loadProgressBarTexture(slider->m_strProgressBarTextureFile.c_str(), slider->m_eProgressBarTexType);
    for (int ball = kBallNormal; ball < kBalls; ++ball) {
        loadBall(static_cast<Ball>(ball), slider->m_ballFiles[ball].c_str(), slider->m_ballTexTypes[ball]);
    }
    setPercent(slider->m_nPercent);
}

} // namespace ui
} // namespace engine
