/*
 * Maps a design area onto the frame and translates both ways between the two.
 * setDesignResolutionSize derives the scales and the viewport rectangle from the frame size, so
 * the frame size has to be set first. Viewport and scissor calls multiply by the scales and add
 * the viewport origin, while incoming touches go the opposite way. Touch handlers share one
 * process-wide slot table: a begin claims a slot, moves update its touch, and an end or cancel
 * frees it before the delegate is told.
 */
#include "platform/CCEGLViewProtocol.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "CCDirector.h"
#include "cocoa/CCSet.h"
#include "platform/CCGL.h"
#include "support/ccUtils.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/EGLTouchDelegate.h"

namespace engine {

namespace {

constexpr size_t kMaxViewNameLength = 50;

// Touch slots, shared by every view: the touch in each slot, the bit mask of used slots, and the platform
// id of each touch down mapped to its slot. Platform ids are kept at full width (SDL's are 64-bit).
struct TouchSlots {
    // Each non-null entry holds the reference from its creation, given up when the touch ends or
    // is cancelled, or when the table is destroyed.
    CCTouch* touches[CC_MAX_TOUCHES] = {};
    unsigned int indexBitsUsed = 0;
    std::unordered_map<intptr_t, int> touchIdToSlot;

    ~TouchSlots() {
        for (CCTouch*& touch : touches) {
            if (touch) {
                touch->release();
                touch = nullptr;
            }
        }
    }

    // Claims the lowest free slot, or returns -1 when all are taken. With mask 00101, bit 0 is
    // used and bit 1 is free, so the result is 1 and the mask becomes 00111.
    int getUnUsedIndex() {
        unsigned int temp = indexBitsUsed;
        for (int i = 0; i < CC_MAX_TOUCHES; ++i) {
            if (!(temp & 0x00000001u)) {
                indexBitsUsed |= (1u << i);
                return i;
            }
            temp >>= 1;
        }
        return -1;
    }

    void removeUsedIndexBit(int index) {
        if (index < 0 || index >= CC_MAX_TOUCHES) {
            return;
        }
        indexBitsUsed &= ~(1u << index);
    }
};

TouchSlots& slots() {
    static TouchSlots s;
    return s;
}

// Frame pixels for GL, truncated toward zero. Boxes come from scripts too, so any float must convert.
GLint toPixels(float v) {
    return ccTruncateToInt(v);
}

} // namespace

CCEGLViewProtocol::CCEGLViewProtocol()
    : m_pDelegate(nullptr), m_fScaleX(1.0f), m_fScaleY(1.0f), m_eResolutionPolicy(kResolutionUnKnown) {}

CCEGLViewProtocol::~CCEGLViewProtocol() {}

// For a 1000x600 frame and a 400x300 design the raw scales are 2.5 and 2. No-border takes 2.5,
// giving a 1000x750 viewport at (0, -75); show-all takes 2, giving 800x600 at (100, 0). Fixed
// height keeps 2 and widens the design to 500.
void CCEGLViewProtocol::setDesignResolutionSize(float width, float height,
                                                ResolutionPolicy resolutionPolicy) {
    if (width == 0.0f || height == 0.0f) {
        return;
    }
    m_obDesignResolutionSize.setSize(width, height);
    m_fScaleX = m_obScreenSize.width / m_obDesignResolutionSize.width;
    m_fScaleY = m_obScreenSize.height / m_obDesignResolutionSize.height;

    if (resolutionPolicy == kResolutionNoBorder) {
        m_fScaleX = m_fScaleY = std::max(m_fScaleX, m_fScaleY);
    } else if (resolutionPolicy == kResolutionShowAll) {
        m_fScaleX = m_fScaleY = std::min(m_fScaleX, m_fScaleY);
    } else if (resolutionPolicy == kResolutionFixedHeight) {
        m_fScaleX = m_fScaleY;
        // Rounded up, so that the scaled design width does not fall short of the frame by a
        // fraction of a point.
        m_obDesignResolutionSize.width = std::ceil(m_obScreenSize.width / m_fScaleX);
    } else if (resolutionPolicy == kResolutionFixedWidth) {
        m_fScaleY = m_fScaleX;
        m_obDesignResolutionSize.height = std::ceil(m_obScreenSize.height / m_fScaleY);
    }

    float viewPortW = m_obDesignResolutionSize.width * m_fScaleX;
    float viewPortH = m_obDesignResolutionSize.height * m_fScaleY;
    // Centres the viewport in the frame; the origin turns negative on an axis where the design
    // area overflows.
    m_obViewPortRect.setRect((m_obScreenSize.width - viewPortW) / 2, (m_obScreenSize.height - viewPortH) / 2,
                             viewPortW, viewPortH);
    m_eResolutionPolicy = resolutionPolicy;

    CCDirector* director = CCDirector::sharedDirector();
    // The director is updated last, once the size, scales and viewport it may ask for are in
    // place.
    director->m_obWinSizeInPoints = getDesignResolutionSize();
    director->createStatsLabel();
    director->setGLDefaultValues();
}

const CCSize& CCEGLViewProtocol::getDesignResolutionSize() const {
    return m_obDesignResolutionSize;
}

const CCSize& CCEGLViewProtocol::getFrameSize() const {
    return m_obScreenSize;
}

void CCEGLViewProtocol::setFrameSize(float width, float height) {
    // The viewport rectangle is left alone as well, so setDesignResolutionSize has to follow for
    // the mapping to match the new frame.
    m_obDesignResolutionSize = m_obScreenSize = CCSize(width, height);
}

// Only no-border crops the design area. With a 1000x600 frame, a 400x300 design and scale 2.5,
// 400x240 points are visible and getVisibleOrigin gives (0, 30).
CCSize CCEGLViewProtocol::getVisibleSize() const {
    if (m_eResolutionPolicy == kResolutionNoBorder) {
        return CCSize(m_obScreenSize.width / m_fScaleX, m_obScreenSize.height / m_fScaleY);
    }
    return m_obDesignResolutionSize;
}

CCPoint CCEGLViewProtocol::getVisibleOrigin() const {
    if (m_eResolutionPolicy == kResolutionNoBorder) {
        return CCPoint((m_obDesignResolutionSize.width - m_obScreenSize.width / m_fScaleX) / 2,
                       (m_obDesignResolutionSize.height - m_obScreenSize.height / m_fScaleY) / 2);
    }
    return CCPoint(0, 0);
}

void CCEGLViewProtocol::setTouchDelegate(EGLTouchDelegate* pDelegate) {
    m_pDelegate = pDelegate;
}

// Only the position is shifted by the viewport origin; width and height are just scaled.
void CCEGLViewProtocol::setViewPortInPoints(float x, float y, float w, float h) {
    glViewport(toPixels(x * m_fScaleX + m_obViewPortRect.origin.x),
               toPixels(y * m_fScaleY + m_obViewPortRect.origin.y), toPixels(w * m_fScaleX),
               toPixels(h * m_fScaleY));
}

void CCEGLViewProtocol::setScissorInPoints(float x, float y, float w, float h) {
    glScissor(toPixels(x * m_fScaleX + m_obViewPortRect.origin.x),
              toPixels(y * m_fScaleY + m_obViewPortRect.origin.y), toPixels(w * m_fScaleX),
              toPixels(h * m_fScaleY));
}

bool CCEGLViewProtocol::isScissorEnabled() {
    return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
}

// Inverts setScissorInPoints from the box GL holds, so the values can differ slightly from those
// set, which were truncated to whole pixels.
CCRect CCEGLViewProtocol::getScissorRect() {
    GLfloat params[4] = {0, 0, 0, 0};
    glGetFloatv(GL_SCISSOR_BOX, params);
    float x = (params[0] - m_obViewPortRect.origin.x) / m_fScaleX;
    float y = (params[1] - m_obViewPortRect.origin.y) / m_fScaleY;
    float w = params[2] / m_fScaleX;
    float h = params[3] / m_fScaleY;
    return CCRect(x, y, w, h);
}

// A null or empty name keeps the present one; a longer one is cut to kMaxViewNameLength bytes.
void CCEGLViewProtocol::setViewName(const char* pszViewName) {
    if (pszViewName && *pszViewName) {
        m_szViewName.assign(pszViewName, std::min(std::strlen(pszViewName), kMaxViewNameLength));
    }
}

void CCEGLViewProtocol::handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[]) {
    TouchSlots& s = slots();
    CCSet set;
    for (int i = 0; i < num; ++i) {
        intptr_t id = ids[i];
        // An id that is already down keeps its slot and touch; a repeated begin is not reported.
        if (s.touchIdToSlot.count(id)) {
            continue;
        }
        int unusedIndex = s.getUnUsedIndex();
        // With all slots taken the touch is dropped. Its id is never mapped, so its later moves
        // and its end are skipped too.
        if (unusedIndex == -1) {
            continue;
        }
        CCTouch* touch = s.touches[unusedIndex] = new CCTouch();
        // Pixels to design points: with a viewport origin of 100 and scale 2, pixel 300 becomes
        // (300 - 100) / 2 = 100.
        touch->setTouchInfo(unusedIndex, (xs[i] - m_obViewPortRect.origin.x) / m_fScaleX,
                            (ys[i] - m_obViewPortRect.origin.y) / m_fScaleY);
        s.touchIdToSlot[id] = unusedIndex;
        set.addObject(touch);
    }
    // Slots are claimed even without a delegate, so one set later still receives the moves and the
    // end of these touches.
    if (set.count() == 0 || !m_pDelegate) {
        return;
    }
    m_pDelegate->touchesBegan(&set, nullptr);
}

void CCEGLViewProtocol::handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[]) {
    TouchSlots& s = slots();
    CCSet set;
    for (int i = 0; i < num; ++i) {
        auto it = s.touchIdToSlot.find(ids[i]);
        if (it == s.touchIdToSlot.end()) {
            continue;
        }
        CCTouch* touch = s.touches[it->second];
        if (!touch) {
            return;
        }
        touch->setTouchInfo(it->second, (xs[i] - m_obViewPortRect.origin.x) / m_fScaleX,
                            (ys[i] - m_obViewPortRect.origin.y) / m_fScaleY);
        set.addObject(touch);
    }
    if (set.count() == 0 || !m_pDelegate) {
        return;
    }
    m_pDelegate->touchesMoved(&set, nullptr);
}

// Records the final position, then moves each known touch out of its slot and into the set. Slots
// are free again before the delegate runs, so a begin raised from its callback can reuse them.
void CCEGLViewProtocol::getSetOfTouchesEndOrCancel(CCSet& set, int num, intptr_t ids[], float xs[],
                                                   float ys[]) {
    TouchSlots& s = slots();
    for (int i = 0; i < num; ++i) {
        auto it = s.touchIdToSlot.find(ids[i]);
        if (it == s.touchIdToSlot.end()) {
            continue;
        }
        int index = it->second;
        CCTouch* touch = s.touches[index];
        if (!touch) {
            return;
        }
        touch->setTouchInfo(index, (xs[i] - m_obViewPortRect.origin.x) / m_fScaleX,
                            (ys[i] - m_obViewPortRect.origin.y) / m_fScaleY);
        // The set keeps the touch alive until the dispatch returns.
        set.addObject(touch);
        // Drops the slot's own reference, so it has to come after the set has taken the touch.
        touch->release();
        s.touches[index] = nullptr;
        s.removeUsedIndexBit(index);
        s.touchIdToSlot.erase(it);
    }
}

void CCEGLViewProtocol::handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[]) {
    CCSet set;
    getSetOfTouchesEndOrCancel(set, num, ids, xs, ys);
    // Called even when no id was known, so the delegate can receive an empty set.
    if (m_pDelegate) {
        m_pDelegate->touchesEnded(&set, nullptr);
    }
}

void CCEGLViewProtocol::handleTouchesCancel(int num, intptr_t ids[], float xs[], float ys[]) {
    CCSet set;
    getSetOfTouchesEndOrCancel(set, num, ids, xs, ys);
    if (m_pDelegate) {
        m_pDelegate->touchesCancelled(&set, nullptr);
    }
}

int CCEGLViewProtocol::getActiveTouchCount() {
    return static_cast<int>(slots().touchIdToSlot.size());
}

} // namespace engine
