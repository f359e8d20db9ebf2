/*
 * Turns key frames into interval actions that lead to the frame's position, scale, rotation,
 * opacity or colour. Each frame type builds its plain action for the given duration and passes it
 * through wrapWithEasing, which puts the chosen easing curve around it. The easing type and its
 * parameters therefore have to be set before getAction is called, as later changes do not affect
 * an action already made. Rotation can also be worked out relative to a source frame.
 */
#include "readers/ActionFrame.h"

#include "actions/CCActionColor.h"
#include "actions/CCActionEase.h"
#include "actions/CCActionTransform.h"
#include "platform/CCCommon.h"
#include "readers/CCActionEaseEx.h"

namespace engine {
namespace extension {

// A fallback for frame types that supply no action of their own: it logs a message and returns
// null, so callers must be ready for null.
CCActionInterval* ActionFrame::getAction(float duration) {
    CC_UNUSED_PARAM(duration);
    CCLog("Need a definition of <getAction> for ActionFrame");
    return nullptr;
}

// The source frame is ignored by default, since most frame types here describe an absolute target.
// Rotation has its own version that uses it.
CCActionInterval* ActionFrame::getAction(float duration, ActionFrame* srcFrame) {
    CC_UNUSED_PARAM(srcFrame);
    return getAction(duration);
}

void ActionFrame::setEasingParameters(const std::vector<float>& parameters) {
    // Keeps a copy, so the caller's vector may change or go away. The values are read only for
    // easing type -1.
    m_easingParameters = parameters;
}

CCActionInterval* ActionFrame::wrapWithEasing(CCActionInterval* action) {
    // Lets a failed create() pass through as null, so no easing is wrapped around a missing
    // action.
    if (!action) {
        return nullptr;
    }
    // From 1 to 30 the types run in groups of three, in the order in, out, in-out. For 14, (14 -
    // 1) / 3 gives group 4 counted from zero, the quintic one, and the remainder 1 picks out. The
    // numbers are matched literally, so reordering them would change the curve of existing data.
    switch (m_easingType) {
    case -1: {
        // A custom curve needs all four control values; with fewer the time is left as it is.
        if (m_easingParameters.size() < 4) {
            return action;
        }
        CCEaseBezierAction* ease = CCEaseBezierAction::create(action);
        // Only the first four values are used; further ones are ignored.
        ease->setBezierParameters(m_easingParameters[0], m_easingParameters[1], m_easingParameters[2],
                                  m_easingParameters[3]);
        return ease;
    }
    case 1:
        return CCEaseSineIn::create(action);
    case 2:
        return CCEaseSineOut::create(action);
    case 3:
        return CCEaseSineInOut::create(action);
    case 4:
        return CCEaseQuadraticActionIn::create(action);
    case 5:
        return CCEaseQuadraticActionOut::create(action);
    case 6:
        return CCEaseQuadraticActionInOut::create(action);
    case 7:
        return CCEaseCubicActionIn::create(action);
    case 8:
        return CCEaseCubicActionOut::create(action);
    case 9:
        return CCEaseCubicActionInOut::create(action);
    case 10:
        return CCEaseQuarticActionIn::create(action);
    case 11:
        return CCEaseQuarticActionOut::create(action);
    case 12:
        return CCEaseQuarticActionInOut::create(action);
    case 13:
        return CCEaseQuinticActionIn::create(action);
    case 14:
        return CCEaseQuinticActionOut::create(action);
    case 15:
        return CCEaseQuinticActionInOut::create(action);
    case 16:
        return CCEaseExponentialIn::create(action);
    case 17:
        return CCEaseExponentialOut::create(action);
    case 18:
        return CCEaseExponentialInOut::create(action);
    case 19:
        return CCEaseCircleActionIn::create(action);
    case 20:
        return CCEaseCircleActionOut::create(action);
    case 21:
        return CCEaseCircleActionInOut::create(action);
    case 22:
        return CCEaseElasticIn::create(action);
    case 23:
        return CCEaseElasticOut::create(action);
    case 24:
        return CCEaseElasticInOut::create(action);
    case 25:
        return CCEaseBackIn::create(action);
    case 26:
        return CCEaseBackOut::create(action);
    case 27:
        return CCEaseBackInOut::create(action);
    case 28:
        return CCEaseBounceIn::create(action);
    case 29:
        return CCEaseBounceOut::create(action);
    case 30:
        return CCEaseBounceInOut::create(action);
    // A type without a case, such as 0 or 31, returns the action itself, so it runs without
    // easing.
    default:
        return action;
    }
}

CCActionInterval* ActionMoveFrame::getAction(float duration) {
    return wrapWithEasing(CCMoveTo::create(duration, m_position));
}

CCActionInterval* ActionScaleFrame::getAction(float duration) {
    return wrapWithEasing(CCScaleTo::create(duration, m_scaleX, m_scaleY));
}

CCActionInterval* ActionRotationFrame::getAction(float duration) {
    return wrapWithEasing(CCRotateTo::create(duration, m_rotation));
}

CCActionInterval* ActionRotationFrame::getAction(float duration, ActionFrame* srcFrame) {
    // Gives null both for a null source and for a frame of another type; either way the absolute
    // rotation is used.
    auto* source = dynamic_cast<ActionRotationFrame*>(srcFrame);
    if (!source) {
        return getAction(duration);
    }
    // Turning by the difference keeps direction and full turns: from 10 to 370 degrees it turns by
    // 360, and from 90 to 30 by -60.
    return wrapWithEasing(CCRotateBy::create(duration, m_rotation - source->m_rotation));
}

CCActionInterval* ActionFadeFrame::getAction(float duration) {
    // The action takes a byte, so the opacity is expected to lie between 0 and 255.
    return wrapWithEasing(CCFadeTo::create(duration, static_cast<GLubyte>(m_opacity)));
}

CCActionInterval* ActionTintFrame::getAction(float duration) {
    return wrapWithEasing(CCTintTo::create(duration, m_color.r, m_color.g, m_color.b));
}

} // namespace extension
} // namespace engine
