/*
 * Shows one image and keeps it in step with the widget's size. loadTexture is the central path: it
 * fills the renderer, records the image's size, fits it and puts back anchor, flips and colour.
 * Switching between plain and nine-slice swaps the renderer and runs the same path with the stored
 * name, and cloning goes through these calls too.
 */
#include "widgets/ImageView.h"

#include "sprite_nodes/CCSprite.h"
#include "widgets/ImageRenderer.h"
#include "widgets/ObjectFactory.h"

namespace engine {
namespace ui {

namespace {
const extension::ObjectFactoryEntry s_imageViewEntry("ImageView", &ImageView::createInstance);
} // namespace

// The renderers exist from construction on, so a image view made without its init step (a script's
// `new`) is safe to use.
ImageView::ImageView() {
    addRenderers();
}

ImageView::~ImageView() = default;

ImageView* ImageView::create() {
    return createInitialised<ImageView>();
}

CCObject* ImageView::createInstance() {
    return create();
}

void ImageView::addRenderers() {
    m_pImageRenderer = CCSprite::create();
    CCNode::addChild(m_pImageRenderer, -1, -1);
}

void ImageView::loadTexture(const char* fileName, int texType) {
    if (!fileName || !*fileName) {
        return;
    }
    m_strTextureFile = fileName;
    m_eImageTexType = texType;
    loadImageRenderer(m_pImageRenderer, fileName, texType);
    if (m_bScale9Enabled) {
        setRendererCapInsets(m_pImageRenderer, m_capInsets);
    }
    // Read before the fit: fitRenderer may copy this size into m_size, and a nine-slice sprite
    // reports the stretched size once a preferred size is set.
    m_imageTextureSize = m_pImageRenderer->getContentSize();
    fitRenderer();
    reapplyAnchorPoint();
    applyFlipX();
    applyFlipY();
    pushRGBAToRenderer(m_pImageRenderer);
}

void ImageView::setTextureRect(const CCRect& rect) {
    if (m_bScale9Enabled) {
        return;
    }
    if (auto* sprite = dynamic_cast<CCSprite*>(m_pImageRenderer.get())) {
        sprite->setTextureRect(rect);
    }
}

// A plain image either gives the widget its own size at scale 1 or is stretched to m_size: 64 by
// 32 shown at 128 by 128 takes scales 2 and 4. A nine-slice image gets m_size as its preferred
// size, or is left as it is while the size is ignored.
void ImageView::fitRenderer() {
    if (m_bIgnoreSize) {
        if (!m_bScale9Enabled) {
            m_pImageRenderer->setScale(1.0f);
            m_size = m_imageTextureSize;
        }
        return;
    }
    if (m_bScale9Enabled) {
        setRendererPreferredSize(m_pImageRenderer, m_size);
        return;
    }
    stretchRenderer(m_pImageRenderer, m_size, m_pImageRenderer->getContentSize());
}

void ImageView::handleSizeChanged() {
    Widget::handleSizeChanged();
    fitRenderer();
}

void ImageView::setScale9Enabled(bool able) {
    if (m_bScale9Enabled == able) {
        return;
    }
    // The flag changes first because loadTexture and setCapInsets read it. The swapped-in renderer
    // has no image yet, so the stored one is loaded again; without a stored name that load does
    // nothing.
    m_bScale9Enabled = able;
    m_pImageRenderer = replaceImageRenderer(m_pImageRenderer, -1);
    loadTexture(m_strTextureFile.c_str(), m_eImageTexType);
    adaptSizeToScale9();
    setCapInsets(m_capInsets);
}

void ImageView::setCapInsets(const CCRect& capInsets) {
    // Stored for a plain image as well, so the insets take effect once nine-slice is turned on.
    m_capInsets = capInsets;
    if (m_bScale9Enabled) {
        setRendererCapInsets(m_pImageRenderer, capInsets);
    }
}

void ImageView::setAnchorPoint(const CCPoint& anchor) {
    Widget::setAnchorPoint(anchor);
    m_pImageRenderer->setAnchorPoint(anchor);
}

void ImageView::applyColorToRenderers() {
    pushColorToRenderer(m_pImageRenderer);
}

void ImageView::applyOpacityToRenderers() {
    pushOpacityToRenderer(m_pImageRenderer);
}

void ImageView::applyRGBAToRenderers() {
    pushRGBAToRenderer(m_pImageRenderer);
}

void ImageView::applyFlipX() {
    mirrorRenderer(m_pImageRenderer, true, m_bFlippedX);
}

void ImageView::applyFlipY() {
    mirrorRenderer(m_pImageRenderer, false, m_bFlippedY);
}

Widget* ImageView::newCloneInstance() {
    return create();
}

void ImageView::copyClassProperties(Widget* model) {
    auto* imageView = dynamic_cast<ImageView*>(model);
    if (!imageView) {
        return;
    }
    m_bPrevIgnoreSize = imageView->m_bPrevIgnoreSize;
    // Choosing the kind before loading puts the image straight into the right renderer; the other
    // way round, the switch would load it a second time.
    setScale9Enabled(imageView->m_bScale9Enabled);
    loadTexture(imageView->m_strTextureFile.c_str(), imageView->m_eImageTexType);
    setCapInsets(imageView->m_capInsets);
}

} // namespace ui
} // namespace engine
