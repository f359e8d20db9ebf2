#ifndef ENGINE_ACTIONS_CCACTIONCOLOR_H
#define ENGINE_ACTIONS_CCACTIONCOLOR_H

// Interval actions that change how a node looks: visibility blinks, fades and tints. Opacity and
// colour change only on targets with CCRGBAProtocol; others are left as they are. Channels are
// computed in float, truncated toward zero and passed on as their low 8 bits, so a tint that leaves
// 0..255 wraps around.

#include "actions/CCActionInterval.h"
#include "ccTypes.h"

namespace engine {

// Hidden for the first half of each blink, shown for the second; the start visibility comes back at
// the stop.
class CCBlink : public CCActionInterval {
public:
    CCBlink() = default;

    static CCBlink* create(float duration, unsigned int uBlinks);
    bool initWithDuration(float duration, unsigned int uBlinks);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void update(float time) override;
    CCActionInterval* reverse() override;

protected:
    unsigned int m_nTimes = 0;
    bool m_bOriginalState = false;
};

// Opacity from 0 to 255, whatever it was.
class CCFadeIn : public CCActionInterval {
public:
    CCFadeIn() = default;

    static CCFadeIn* create(float d);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// Opacity from 255 to 0, whatever it was.
class CCFadeOut : public CCActionInterval {
public:
    CCFadeOut() = default;

    static CCFadeOut* create(float d);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// Opacity from its value at the start to a given one.
class CCFadeTo : public CCActionInterval {
public:
    CCFadeTo() = default;

    static CCFadeTo* create(float duration, GLubyte opacity);
    bool initWithDuration(float duration, GLubyte opacity);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    GLubyte m_toOpacity = 0;
    GLubyte m_fromOpacity = 0;
};

// Colour from its value at the start to a given one.
class CCTintTo : public CCActionInterval {
public:
    CCTintTo() = default;

    static CCTintTo* create(float duration, GLubyte red, GLubyte green, GLubyte blue);
    bool initWithDuration(float duration, GLubyte red, GLubyte green, GLubyte blue);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    ccColor3B m_to = {0, 0, 0};
    ccColor3B m_from = {0, 0, 0};
};

// Colour changed by signed amounts per channel.
class CCTintBy : public CCActionInterval {
public:
    CCTintBy() = default;

    static CCTintBy* create(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue);
    bool initWithDuration(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;
    CCActionInterval* reverse() override;

protected:
    GLshort m_deltaR = 0;
    GLshort m_deltaG = 0;
    GLshort m_deltaB = 0;
    GLshort m_fromR = 0;
    GLshort m_fromG = 0;
    GLshort m_fromB = 0;
};

} // namespace engine

#endif
