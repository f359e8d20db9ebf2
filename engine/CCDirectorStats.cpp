// The director's frame statistics: frames per second, seconds per frame and draw calls, drawn with
// character-map labels over the built-in digits image.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CCDirector.h"
#include "label_nodes/CCLabelAtlas.h"
#include "platform/CCEGLViewProtocol.h"
#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"
#include "support/ccFPSImages.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

namespace engine {

namespace {

// Counts the terminating zero, so a label gets at most 9 characters.
constexpr size_t kStatsTextSize = 10;
constexpr const char* kFPSImagesKey = "cc_fps_images";

// Every statistics text is cut to fit the director's 10-byte buffer.
template <typename T> void formatStat(char* buffer, const char* format, T value) {
    // The wider scratch buffer takes the text before it is cut: 1234567.125 gives 11 characters,
    // of which the first 9, "1234567.1", are kept.
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    const size_t length = std::min(std::strlen(text), kStatsTextSize - 1);
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}

// The caller owns the reference made by new. A label that fails to initialise is released here and
// null is returned.
CCLabelAtlas* makeStatsLabel(const char* text, CCTexture2D* texture, float scale) {
    CCLabelAtlas* label = new CCLabelAtlas();
    label->setIgnoreContentScaleFactor(true);
    if (!label->initWithString(text, texture, 12, 32, '.')) {
        label->release();
        return nullptr;
    }
    label->setScale(scale);
    return label;
}

} // namespace

void CCDirector::createStatsLabel() {
    if (m_pFPSLabel && m_pSPFLabel) {
        releaseStatsLabels();
        CCTextureCache::sharedTextureCache()->removeTextureForKey(kFPSImagesKey);
        CCFileUtils::sharedFileUtils()->purgeCachedEntries();
    }
    // Textures need a GL context: without one the director runs without labels.
    if (!m_pobOpenGLView || !m_pobOpenGLView->isOpenGLReady()) {
        releaseStatsLabels();
        return;
    }

    // The default format is class-wide state, so it is saved and put back below. No return lies in
    // between, and the restore also runs when the image or a label fails.
    const CCTexture2DPixelFormat currentFormat = CCTexture2D::defaultAlphaPixelFormat();
    CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA4444);

    CCTexture2D* texture = nullptr;
    CCImage* image = new CCImage();
    if (image->initWithImageData(const_cast<unsigned char*>(cc_fps_images_png),
                                 static_cast<int>(ccFpsImagesLength))) {
        texture = CCTextureCache::sharedTextureCache()->addUIImage(image, kFPSImagesKey);
    }
    image->release();

    if (texture) {
        // The layout is made for a design height of 320: at 640 the scale is 2, and the rows sit
        // 0, 34 and 68 units above the visible origin.
        const float scale = m_pobOpenGLView->getDesignResolutionSize().height / 320.0f;
        m_pFPSLabel = makeStatsLabel("00.0", texture, scale);
        m_pSPFLabel = makeStatsLabel("0.000", texture, scale);
        m_pDrawsLabel = makeStatsLabel("000", texture, scale);
        // Either all three labels exist or none, so the positioning below tests only one pointer.
        // It relies on releaseStatsLabels() clearing them.
        if (!m_pFPSLabel || !m_pSPFLabel || !m_pDrawsLabel) {
            releaseStatsLabels();
        }
    }
    CCTexture2D::setDefaultAlphaPixelFormat(currentFormat);

    if (m_pFPSLabel) {
        const CCPoint origin = m_pobOpenGLView->getVisibleOrigin();
        const float scale = m_pobOpenGLView->getDesignResolutionSize().height / 320.0f;
        m_pDrawsLabel->setPosition(CCPoint(origin.x, origin.y + 34 * scale));
        m_pSPFLabel->setPosition(CCPoint(origin.x, origin.y + 17 * scale));
        m_pFPSLabel->setPosition(origin);
    }
}

void CCDirector::showStats() {
    m_uFrames++;
    m_fAccumDt += m_fDeltaTime;

    if (m_pFPSLabel && m_pSPFLabel && m_pDrawsLabel) {
        // The texts change only after more than half a second. With frames of 0.2 s the third
        // brings the sum to 0.6, and 3 / 0.6 shows as "5.0".
        if (m_fAccumDt > 0.5f) {
            formatStat(m_pszFPS, "%.3f", static_cast<double>(m_fSecondsPerFrame));
            // One buffer serves all three texts, so each goes to its label before the next is
            // formatted.
            m_pSPFLabel->setString(m_pszFPS);

            m_fFrameRate = static_cast<float>(m_uFrames) / m_fAccumDt;
            m_uFrames = 0;
            m_fAccumDt = 0.0f;

            formatStat(m_pszFPS, "%.1f", static_cast<double>(m_fFrameRate));
            m_pFPSLabel->setString(m_pszFPS);

            formatStat(m_pszFPS, "%4lu", static_cast<unsigned long>(ccDrawCallCount));
            m_pDrawsLabel->setString(m_pszFPS);
        }
        m_pDrawsLabel->visit();
        m_pFPSLabel->visit();
        m_pSPFLabel->visit();
    }
    // Reset after the labels are visited, so draw calls they add are not carried into the next
    // frame's count.
    ccDrawCallCount = 0;
}

} // namespace engine
