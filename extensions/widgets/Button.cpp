/*
 * Shows a button as three stacked images, one per state, with a text label over them, and changes
 * state by switching which image is visible. Images go through loadFace, which remembers the file,
 * texture type and natural size and lets fitFace scale the image to the widget. The fitted scale
 * kept there is the resting point of the press zoom in showNormalState and showPressedState.
 * Changing scale9 replaces the image renderers, so whatever was set on them has to be restored
 * from the values stored in m_faces and the widget.
 */
#include "widgets/Button.h"

#include "actions/CCActionTransform.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"
#include "widgets/ImageRenderer.h"
#include "widgets/ObjectFactory.h"

namespace engine {
namespace ui {

namespace {
const extension::ObjectFactoryEntry s_buttonEntry("Button", &Button::createInstance);

// How long the pressed and released zooms take.
constexpr float kZoomDuration = 0.05f;
// What a press adds to the fitted scale.
constexpr float kPressedGrowth = 0.1f;

void scaleTo(CCNode* renderer, const CCPoint& scale) {
    renderer->setScaleX(scale.x);
    renderer->setScaleY(scale.y);
}
} // namespace

// The renderers exist from construction on, so a button made without its init step (a script's
// `new`) is safe to use.
Button::Button() {
    addRenderers();
}

Button::~Button() = default;

Button* Button::create() {
    return createInitialised<Button>();
}

CCObject* Button::createInstance() {
    return create();
}

bool Button::init() {
    if (!Widget::init()) {
        return false;
    }
    setTouchEnabled(true);
    return true;
}

void Button::addRenderers() {
    for (Face& face : m_faces) {
        face.renderer = CCSprite::create();
        // The qualified call goes to the node's version, past any override. The images share order
        // -2 and the title has -1, so the text is drawn over them and both lie under children of
        // order 0 or more.
        CCNode::addChild(face.renderer, -2, -1);
    }
    m_pTitleRenderer = CCLabelTTF::create();
    CCNode::addChild(m_pTitleRenderer, -1, -1);
}

// ---- images

void Button::loadTextures(const char* normal, const char* selected, const char* disabled, int texType) {
    loadTextureNormal(normal, texType);
    loadTexturePressed(selected, texType);
    loadTextureDisabled(disabled, texType);
}

void Button::loadTextureNormal(const char* normal, int texType) {
    loadFace(kNormal, normal, texType);
}

void Button::loadTexturePressed(const char* selected, int texType) {
    loadFace(kPressed, selected, texType);
}

void Button::loadTextureDisabled(const char* disabled, int texType) {
    loadFace(kDisabled, disabled, texType);
}

void Button::loadFace(State state, const char* name, int texType) {
    if (!name || !*name) {
        // An empty name leaves the state as it is. setScale9Enabled and copyClassProperties rely
        // on this, since they pass the stored name even for a state that was never given an image.
        return;
    }
    Face& face = m_faces[state];
    face.file = name;
    face.texType = texType;
    const bool loaded = loadImageRenderer(face.renderer, name, texType);
    if (m_bScale9Enabled) {
        setRendererCapInsets(face.renderer, face.capInsets);
    }
    // fitFace works from the natural size, so it is recorded first. The anchor follows because
    // fitting the normal image can change m_size, on which the title's place depends. Flips and
    // colour come again because the renderer may be a new one.
    face.textureSize = face.renderer->getContentSize();
    fitFace(state);
    reapplyAnchorPoint();
    applyFlipX();
    applyFlipY();
    pushRGBAToRenderer(face.renderer);
    // A state whose image never loaded keeps the looks of a button without that image.
    if (loaded) {
        face.loaded = true;
    }
}

void Button::fitFace(State state) {
    Face& face = m_faces[state];
    // When the widget ignores its set size, images without scale9 are shown at natural size, and
    // the normal image alone decides the widget's size.
    if (m_bIgnoreSize) {
        if (m_bScale9Enabled) {
            return;
        }
        face.renderer->setScale(1.0f);
        // The disabled image takes no part in the press zoom, so no fitted scale is kept for it.
        if (state != kDisabled) {
            face.fitScale = CCPoint(1.0f, 1.0f);
        }
        if (state == kNormal) {
            m_size = face.textureSize;
        }
        return;
    }
    if (m_bScale9Enabled) {
        setRendererPreferredSize(face.renderer, m_size);
        if (state != kDisabled) {
            face.fitScale = CCPoint(1.0f, 1.0f);
        }
        return;
    }
    // When the stretch returns false, the fitted scale keeps its earlier value.
    if (stretchRenderer(face.renderer, m_size, face.textureSize) && state != kDisabled) {
        face.fitScale = CCPoint(face.renderer->getScaleX(), face.renderer->getScaleY());
    }
}

void Button::handleSizeChanged() {
    Widget::handleSizeChanged();
    fitFace(kNormal);
    fitFace(kPressed);
    fitFace(kDisabled);
}

// ---- cap insets and scale9

void Button::setCapInsets(const CCRect& capInsets) {
    setCapInsetsNormalRenderer(capInsets);
    setCapInsetsPressedRenderer(capInsets);
    setCapInsetsDisabledRenderer(capInsets);
}

void Button::setCapInsetsNormalRenderer(const CCRect& capInsets) {
    setFaceCapInsets(kNormal, capInsets);
}

void Button::setCapInsetsPressedRenderer(const CCRect& capInsets) {
    setFaceCapInsets(kPressed, capInsets);
}

void Button::setCapInsetsDisabledRenderer(const CCRect& capInsets) {
    setFaceCapInsets(kDisabled, capInsets);
}

void Button::setFaceCapInsets(State state, const CCRect& capInsets) {
    // Stored even while scale9 is off, so that the insets are there when it is turned on.
    m_faces[state].capInsets = capInsets;
    if (m_bScale9Enabled) {
        setRendererCapInsets(m_faces[state].renderer, capInsets);
    }
}

void Button::setScale9Enabled(bool able) {
    if (m_bScale9Enabled == able) {
        return;
    }
    // No style at all, so that the closing setBright shows a state on the new renderers.
    m_nBrightStyle = BRIGHT_NONE;
    // The flag changes before the reload because loadFace and fitFace choose their path by it.
    m_bScale9Enabled = able;
    for (Face& face : m_faces) {
        face.renderer = replaceImageRenderer(face.renderer, -2);
    }
    for (int state = kNormal; state < kStates; ++state) {
        loadFace(static_cast<State>(state), m_faces[state].file.c_str(), m_faces[state].texType);
    }
    adaptSizeToScale9();
    // loadFace skipped the states without a file, so the insets are set once more to reach those
    // renderers too.
    setCapInsetsNormalRenderer(m_faces[kNormal].capInsets);
    setCapInsetsPressedRenderer(m_faces[kPressed].capInsets);
    setCapInsetsDisabledRenderer(m_faces[kDisabled].capInsets);
    setBright(m_bBright);
}

// ---- looks

CCNode* Button::getVirtualRenderer() {
    // Not being bright overrides the style. The result is null while the style is BRIGHT_NONE, so
    // callers have to allow for that.
    if (!m_bBright) {
        return m_faces[kDisabled].renderer;
    }
    switch (m_nBrightStyle) {
    case BRIGHT_NORMAL:
        return m_faces[kNormal].renderer;
    case BRIGHT_HIGHLIGHT:
        return m_faces[kPressed].renderer;
    default:
        return nullptr;
    }
}

void Button::setAnchorPoint(const CCPoint& anchor) {
    Widget::setAnchorPoint(anchor);
    for (Face& face : m_faces) {
        face.renderer->setAnchorPoint(anchor);
    }
    // This keeps the title in the middle of the widget whatever the anchor: for a size of 200 by
    // 50, anchor (0, 0) gives (100, 25) and anchor (0.5, 0.5) gives (0, 0).
    m_pTitleRenderer->setPosition(
        CCPoint(m_size.width * (0.5f - anchor.x), m_size.height * (0.5f - anchor.y)));
}

void Button::showNormalState() {
    CCNode* normal = m_faces[kNormal].renderer;
    CCNode* pressed = m_faces[kPressed].renderer;
    normal->setVisible(true);
    pressed->setVisible(false);
    m_faces[kDisabled].renderer->setVisible(false);
    if (!m_faces[kPressed].loaded) {
        normal->stopAllActions();
        // Takes back at once the growth that showPressedState gives the normal image when there is
        // no pressed one.
        scaleTo(normal, m_faces[kNormal].fitScale);
        return;
    }
    if (m_bPressedActionEnabled) {
        normal->stopAllActions();
        pressed->stopAllActions();
        const CCPoint& fit = m_faces[kNormal].fitScale;
        // The normal image was left at the grown scale by showPressedState, so it appears at the
        // size of the pressed image and shrinks from there. Earlier zooms are stopped first, or
        // two actions would set the same scale.
        normal->runAction(CCScaleTo::create(kZoomDuration, fit.x, fit.y));
        scaleTo(pressed, m_faces[kPressed].fitScale);
    }
}

void Button::showPressedState() {
    CCNode* normal = m_faces[kNormal].renderer;
    CCNode* pressed = m_faces[kPressed].renderer;
    m_faces[kDisabled].renderer->setVisible(false);
    if (!m_faces[kPressed].loaded) {
        // Without a pressed image the normal one grows while held.
        normal->setVisible(true);
        pressed->setVisible(true);
        normal->stopAllActions();
        const CCPoint& fit = m_faces[kNormal].fitScale;
        // The growth is added, not multiplied, so its effect depends on the fit: 0.5 becomes 0.6,
        // a fifth larger, while 2.0 becomes 2.1, a twentieth larger.
        scaleTo(normal, CCPoint(fit.x + kPressedGrowth, fit.y + kPressedGrowth));
        return;
    }
    normal->setVisible(false);
    pressed->setVisible(true);
    if (m_bPressedActionEnabled) {
        normal->stopAllActions();
        pressed->stopAllActions();
        const CCPoint& fit = m_faces[kPressed].fitScale;
        const CCPoint grown(fit.x + kPressedGrowth, fit.y + kPressedGrowth);
        pressed->runAction(CCScaleTo::create(kZoomDuration, grown.x, grown.y));
        // The hidden normal image takes the grown scale at once, ready for the zoom back in
        // showNormalState.
        scaleTo(normal, grown);
    }
}

void Button::showDisabledState() {
    m_faces[kNormal].renderer->setVisible(false);
    m_faces[kPressed].renderer->setVisible(false);
    m_faces[kDisabled].renderer->setVisible(true);
    // The fitted scales are written directly, without a zoom, as neither image is in view.
    scaleTo(m_faces[kNormal].renderer, m_faces[kNormal].fitScale);
    scaleTo(m_faces[kPressed].renderer, m_faces[kPressed].fitScale);
}

// The title keeps its own colour; only the images take the widget's.
void Button::applyColorToRenderers() {
    for (Face& face : m_faces) {
        pushColorToRenderer(face.renderer);
    }
}

void Button::applyOpacityToRenderers() {
    for (Face& face : m_faces) {
        pushOpacityToRenderer(face.renderer);
    }
}

void Button::applyRGBAToRenderers() {
    for (Face& face : m_faces) {
        pushRGBAToRenderer(face.renderer);
    }
}

void Button::applyFlipX() {
    applyFlip(true);
}

void Button::applyFlipY() {
    applyFlip(false);
}

void Button::applyFlip(bool flipX) {
    const bool flipped = flipX ? m_bFlippedX : m_bFlippedY;
    // The title is mirrored along with the images. The current flag is passed rather than a
    // change, because loadFace comes through here again for each image it loads.
    mirrorRenderer(m_pTitleRenderer, flipX, flipped);
    for (Face& face : m_faces) {
        mirrorRenderer(face.renderer, flipX, flipped);
    }
}

// ---- title

void Button::setTitleText(const std::string& text) {
    m_pTitleRenderer->setString(text.c_str());
}

std::string Button::getTitleText() const {
    return m_pTitleRenderer->getString();
}

void Button::setTitleColor(const ccColor3B& color) {
    m_titleColor = color;
    m_pTitleRenderer->setColor(color);
}

const ccColor3B& Button::getTitleColor() const {
    return m_pTitleRenderer->getColor();
}

void Button::setTitleFontSize(float size) {
    m_pTitleRenderer->setFontSize(size);
}

float Button::getTitleFontSize() const {
    return m_pTitleRenderer->getFontSize();
}

void Button::setTitleFontName(const char* fontName) {
    m_pTitleRenderer->setFontName(fontName);
}

const char* Button::getTitleFontName() const {
    return m_pTitleRenderer->getFontName();
}

// ---- cloning

Widget* Button::newCloneInstance() {
    return create();
}

void Button::copyClassProperties(Widget* model) {
    // A model of another type leaves this button unchanged.
    auto* button = dynamic_cast<Button*>(model);
    if (!button) {
        return;
    }
    m_bPrevIgnoreSize = button->m_bPrevIgnoreSize;
    // Scale9 comes first because switching it replaces the renderers; the model's images then load
    // straight into the final ones.
    setScale9Enabled(button->m_bScale9Enabled);
    for (int state = kNormal; state < kStates; ++state) {
        const Face& from = button->m_faces[state];
        loadFace(static_cast<State>(state), from.file.c_str(), from.texType);
    }
    for (int state = kNormal; state < kStates; ++state) {
        // loadFace applied this button's own insets, so the model's are set after the images are
        // loaded.
        setFaceCapInsets(static_cast<State>(state), button->m_faces[state].capInsets);
    }
    setTitleText(button->getTitleText());
    setTitleFontName(button->getTitleFontName());
    setTitleFontSize(button->getTitleFontSize());
    setTitleColor(button->getTitleColor());
    m_bPressedActionEnabled = button->m_bPressedActionEnabled;
}

} // namespace ui
} // namespace engine
