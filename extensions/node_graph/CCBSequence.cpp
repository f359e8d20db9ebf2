/*
 * Manages what the timeline objects own: a keyframe its value, a property its keyframe array and a
 * sequence its two channels, each reference being released in the owner's destructor.
 */
#include "extensions/node_graph/CCBSequence.h"

#include "extensions/controls/retained.h"

namespace engine {
namespace extension {

CCBKeyframe::~CCBKeyframe() {
    CC_SAFE_RELEASE(m_pValue);
}

void CCBKeyframe::setValue(CCObject* pValue) {
    assignRetained(m_pValue, pValue);
}

CCBSequenceProperty::CCBSequenceProperty() {
    init();
}

CCBSequenceProperty::~CCBSequenceProperty() {
    CC_SAFE_RELEASE(m_pKeyframes);
}

bool CCBSequenceProperty::init() {
    // The constructor has already made the array, so calling init() again keeps it and its
    // keyframes.
    if (!m_pKeyframes) {
        m_pKeyframes = new CCArray();
        m_pKeyframes->init();
    }
    return true;
}

CCBSequence::~CCBSequence() {
    CC_SAFE_RELEASE(m_pCallbackChannel);
    CC_SAFE_RELEASE(m_pSoundChannel);
}

void CCBSequence::setCallbackChannel(CCBSequenceProperty* pChannel) {
    assignRetained(m_pCallbackChannel, pChannel);
}

void CCBSequence::setSoundChannel(CCBSequenceProperty* pChannel) {
    assignRetained(m_pSoundChannel, pChannel);
}

} // namespace extension
} // namespace engine
