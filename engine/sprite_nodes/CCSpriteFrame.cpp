/*
 * Builds sprite frames and keeps each measure in points and pixels in step. The create functions
 * allocate a frame, run one of the inits and autorelease it; whichever init is used, the work ends
 * in the five-argument initWithTexture, which takes pixels and derives the points. The rect and
 * offset setters convert in the direction their unit needs. The texture is either held with a
 * reference or found through the stored file name when getTexture is called.
 */
#include "sprite_nodes/CCSpriteFrame.h"

#include "CCDirector.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

namespace engine {

namespace {

// Read afresh at each conversion, so a frame keeps the values worked out with the factor of that
// moment; a later change of the factor does not touch frames already built.
float scaleFactor() {
    return CCDirector::sharedDirector()->getContentScaleFactor();
}

CCRect rectTimes(const CCRect& r, float f) {
    return CCRect(r.origin.x * f, r.origin.y * f, r.size.width * f, r.size.height * f);
}

CCRect rectOver(const CCRect& r, float f) {
    return CCRect(r.origin.x / f, r.origin.y / f, r.size.width / f, r.size.height / f);
}

// The callable lets all four create functions share the ownership steps and pick their own init
// overload. Its result is not looked at, as the inits in use return true in every case.
template <typename Init> CCSpriteFrame* autoreleased(Init init) {
    CCSpriteFrame* frame = new CCSpriteFrame();
    init(frame);
    frame->autorelease();
    return frame;
}

} // namespace

CCSpriteFrame::~CCSpriteFrame() {
    CC_SAFE_RELEASE(m_pobTexture);
}

CCSpriteFrame* CCSpriteFrame::create(const char* filename, const CCRect& rect) {
    return autoreleased([&](CCSpriteFrame* f) { f->initWithTextureFilename(filename, rect); });
}

CCSpriteFrame* CCSpriteFrame::createWithTexture(CCTexture2D* pobTexture, const CCRect& rect) {
    return autoreleased([&](CCSpriteFrame* f) { f->initWithTexture(pobTexture, rect); });
}

CCSpriteFrame* CCSpriteFrame::create(const char* filename, const CCRect& rect, bool rotated,
                                     const CCPoint& offset, const CCSize& originalSize) {
    return autoreleased(
        [&](CCSpriteFrame* f) { f->initWithTextureFilename(filename, rect, rotated, offset, originalSize); });
}

CCSpriteFrame* CCSpriteFrame::createWithTexture(CCTexture2D* pobTexture, const CCRect& rect, bool rotated,
                                                const CCPoint& offset, const CCSize& originalSize) {
    return autoreleased(
        [&](CCSpriteFrame* f) { f->initWithTexture(pobTexture, rect, rotated, offset, originalSize); });
}

// Scales to pixels first because the longer overload expects them. With a factor of 2, a rect of
// (10, 20, 30, 40) points goes on as (20, 40, 60, 80) with an original size of 60 x 80, and is
// divided back to points there.
bool CCSpriteFrame::initWithTexture(CCTexture2D* pobTexture, const CCRect& rect) {
    const CCRect inPixels = rectTimes(rect, scaleFactor());
    return initWithTexture(pobTexture, inPixels, false, CCPointZero, inPixels.size);
}

bool CCSpriteFrame::initWithTextureFilename(const char* filename, const CCRect& rect) {
    const CCRect inPixels = rectTimes(rect, scaleFactor());
    return initWithTextureFilename(filename, inPixels, false, CCPointZero, inPixels.size);
}

bool CCSpriteFrame::initWithTexture(CCTexture2D* pobTexture, const CCRect& rect, bool rotated,
                                    const CCPoint& offset, const CCSize& originalSize) {
    // Retained before the old one is released: on a second init with the same texture, the release
    // could otherwise drop its last reference.
    CC_SAFE_RETAIN(pobTexture);
    CC_SAFE_RELEASE(m_pobTexture);
    m_pobTexture = pobTexture;
    const float f = scaleFactor();
    m_obRectInPixels = rect;
    m_obRect = rectOver(rect, f);
    m_obOffsetInPixels = offset;
    m_obOffset = offset / f;
    m_obOriginalSizeInPixels = originalSize;
    m_obOriginalSize = CCSize(originalSize.width / f, originalSize.height / f);
    m_bRotated = rotated;
    return true;
}

bool CCSpriteFrame::initWithTextureFilename(const char* filename, const CCRect& rect, bool rotated,
                                            const CCPoint& offset, const CCSize& originalSize) {
    // Passing null releases a texture held from before, so getTexture goes by the new file name.
    initWithTexture(nullptr, rect, rotated, offset, originalSize);
    m_strTextureFilename = filename ? filename : "";
    return true;
}

CCObject* CCSpriteFrame::copyWithZone(CCZone* pZone) {
    CC_UNUSED_PARAM(pZone);
    CCSpriteFrame* copy = new CCSpriteFrame();
    // The init clears the texture, so setTexture has to come after it. The point values are
    // derived again from the pixel ones.
    copy->initWithTextureFilename(m_strTextureFilename.c_str(), m_obRectInPixels, m_bRotated,
                                  m_obOffsetInPixels, m_obOriginalSizeInPixels);
    copy->setTexture(m_pobTexture);
    return copy;
}

void CCSpriteFrame::setRect(const CCRect& rect) {
    m_obRect = rect;
    m_obRectInPixels = rectTimes(rect, scaleFactor());
}

void CCSpriteFrame::setRectInPixels(const CCRect& rectInPixels) {
    m_obRectInPixels = rectInPixels;
    m_obRect = rectOver(rectInPixels, scaleFactor());
}

void CCSpriteFrame::setOffset(const CCPoint& offset) {
    m_obOffset = offset;
    m_obOffsetInPixels = offset * scaleFactor();
}

void CCSpriteFrame::setOffsetInPixels(const CCPoint& offsetInPixels) {
    m_obOffsetInPixels = offsetInPixels;
    m_obOffset = offsetInPixels / scaleFactor();
}

CCTexture2D* CCSpriteFrame::getTexture() {
    // A held texture wins over the file name; after setTexture(nullptr) the name, if there is one,
    // is used again.
    if (m_pobTexture) {
        return m_pobTexture;
    }
    if (!m_strTextureFilename.empty()) {
        return CCTextureCache::sharedTextureCache()->addImage(m_strTextureFilename.c_str());
    }
    return nullptr;
}

void CCSpriteFrame::setTexture(CCTexture2D* pobTexture) {
    // This test is what allows the release to come first: with the same texture on both sides, the
    // release could destroy it before the retain.
    if (m_pobTexture != pobTexture) {
        CC_SAFE_RELEASE(m_pobTexture);
        CC_SAFE_RETAIN(pobTexture);
        m_pobTexture = pobTexture;
    }
}

} // namespace engine
