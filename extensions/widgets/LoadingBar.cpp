/*
 * Shows a percentage of an image by cropping a plain renderer or resizing a scale-9 one. Loading a
 * texture records its size, anchors the renderer at the edge the bar grows from and fits it to the
 * widget; the total length found there is what setPercent and setDirection work with. Switching
 * scale-9 replaces the renderer, so the stored texture, insets and percent are then applied again.
 */
#include "widgets/LoadingBar.h"

#include "sprite_nodes/CCSprite.h"
#include "widgets/ImageRenderer.h"
#include "widgets/ObjectFactory.h"

namespace engine {
namespace ui {

namespace {
const extension::ObjectFactoryEntry s_loadingBarEntry("LoadingBar", &LoadingBar::createInstance);
} // namespace

// The renderers exist from construction on, so a loading bar made without its init step (a script's
// `new`) is safe to use.
LoadingBar::LoadingBar() {
    addRenderers();
}

LoadingBar::~LoadingBar() = default;

LoadingBar* LoadingBar::create() {
    return createInitialised<LoadingBar>();
}

CCObject* LoadingBar::createInstance() {
    return create();
}

void LoadingBar::addRenderers() {
    m_pBarRenderer = CCSprite::create();
    // The qualified call goes straight to CCNode's addChild, past any override in the widget
    // classes.
    CCNode::addChild(m_pBarRenderer, -1, -1);
    m_pBarRenderer->setAnchorPoint(CCPoint(0.0f, 0.5f));
}

void LoadingBar::loadTexture(const char* texture, int texType) {
    if (!texture || !*texture) {
        return;
    }
    m_eRenderBarTexType = texType;
    m_strTextureFile = texture;
    loadImageRenderer(m_pBarRenderer, texture, texType);
    if (m_bScale9Enabled) {
        setRendererCapInsets(m_pBarRenderer, m_capInsets);
    }
    pushRGBAToRenderer(m_pBarRenderer);
    // Read after the image is loaded, because fitRenderer and setPercent both measure from it.
    m_barRendererTextureSize = m_pBarRenderer->getContentSize();
    anchorAtDirection();
    fitRenderer();
}

bool LoadingBar::anchorAtDirection() {
    if (m_nBarType != LoadingBarTypeLeft && m_nBarType != LoadingBarTypeRight) {
        return false;
    }
    const bool right = m_nBarType == LoadingBarTypeRight;
    // With the anchor on the fixed edge, a change of width moves only the other end.
    m_pBarRenderer->setAnchorPoint(CCPoint(right ? 1.0f : 0.0f, 0.5f));
    if (!m_bScale9Enabled) {
        // The shown share starts at the image's left edge; mirrored, it grows from the right.
        mirrorRenderer(m_pBarRenderer, true, right);
    }
    return true;
}

void LoadingBar::setDirection(int dir) {
    if (m_nBarType == dir) {
        return;
    }
    // An unknown direction is stored too, but the renderer then keeps its anchor and position.
    m_nBarType = dir;
    if (anchorAtDirection()) {
        // The bar is centred on the widget's origin: a length of 200 puts the fixed edge at -100
        // for left and at 100 for right.
        const float half = m_fTotalLength * 0.5f;
        m_pBarRenderer->setPosition(CCPoint(dir == LoadingBarTypeRight ? half : -half, 0.0f));
    }
}

void LoadingBar::fitRenderer() {
    if (m_bIgnoreSize) {
        if (!m_bScale9Enabled) {
            m_fTotalLength = m_barRendererTextureSize.width;
            m_pBarRenderer->setScale(1.0f);
            m_size = m_barRendererTextureSize;
        }
    } else {
        m_fTotalLength = m_size.width;
        if (m_bScale9Enabled) {
            // The float length is multiplied first, so no integer division cuts the share to zero:
            // 200 * 25 / 100 gives 50.
            setRendererPreferredSize(m_pBarRenderer,
                                     CCSize(m_fTotalLength * m_nPercent / 100.0f, m_size.height));
        } else if (!stretchRenderer(m_pBarRenderer, m_size, m_barRendererTextureSize)) {
            return;
        }
    }
    const float half = m_fTotalLength * 0.5f;
    if (m_nBarType == LoadingBarTypeLeft) {
        m_pBarRenderer->setPosition(CCPoint(-half, 0.0f));
    } else if (m_nBarType == LoadingBarTypeRight) {
        m_pBarRenderer->setPosition(CCPoint(half, 0.0f));
    }
}

void LoadingBar::handleSizeChanged() {
    Widget::handleSizeChanged();
    fitRenderer();
}

void LoadingBar::setPercent(int percent) {
    // The cast turns a negative percent into a huge number, so one comparison rejects both ends of
    // the range.
    if (static_cast<unsigned int>(percent) > 100u || m_fTotalLength <= 0.0f) {
        return;
    }
    m_nPercent = percent;
    const float share = percent / 100.0f;
    if (m_bScale9Enabled) {
        setRendererPreferredSize(m_pBarRenderer, CCSize(m_fTotalLength * share, m_size.height));
    } else {
        // Measured in the image's own width, not the bar's: an image 80 wide at 50 percent is
        // cropped to 40, however long the bar is.
        cropToWidth(m_pBarRenderer, m_barRendererTextureSize.width * share);
    }
}

void LoadingBar::setScale9Enabled(bool enabled) {
    if (m_bScale9Enabled == enabled) {
        return;
    }
    m_bScale9Enabled = enabled;
    m_pBarRenderer = replaceImageRenderer(m_pBarRenderer, -1);
    loadTexture(m_strTextureFile.c_str(), m_eRenderBarTexType);
    adaptSizeToScale9();
    setCapInsets(m_capInsets);
    // Comes after loadTexture, which may set the length that setPercent needs.
    setPercent(m_nPercent);
}

void LoadingBar::setCapInsets(const CCRect& capInsets) {
    m_capInsets = capInsets;
    if (m_bScale9Enabled) {
        setRendererCapInsets(m_pBarRenderer, capInsets);
    }
}

void LoadingBar::applyColorToRenderers() {
    pushColorToRenderer(m_pBarRenderer);
}

void LoadingBar::applyOpacityToRenderers() {
    pushOpacityToRenderer(m_pBarRenderer);
}

void LoadingBar::applyRGBAToRenderers() {
    pushRGBAToRenderer(m_pBarRenderer);
}

Widget* LoadingBar::newCloneInstance() {
    return create();
}

void LoadingBar::copyClassProperties(Widget* model) {
    auto* bar = dynamic_cast<LoadingBar*>(model);
    if (!bar) {
        return;
    }
    m_bPrevIgnoreSize = bar->m_bPrevIgnoreSize;
    // Goes first because it may swap the renderer that the following calls fill. The percent
    // follows the texture, since it is ignored while the bar has no length.
    setScale9Enabled(bar->m_bScale9Enabled);
    loadTexture(bar->m_strTextureFile.c_str(), bar->m_eRenderBarTexType);
    setCapInsets(bar->m_capInsets);
    setPercent(bar->m_nPercent);
    setDirection(bar->m_nBarType);
}

} // namespace ui
} // namespace engine
