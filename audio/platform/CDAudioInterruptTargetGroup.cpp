/*
 * Keeps a list of audio objects in step with one mute and one enabled value. A target takes the
 * group's values on joining, and later changes are passed on to the members; a call that sets the
 * value already held is dropped, so a member changed on its own is not corrected by it.
 */
#include "audio/platform/CDAudioInterruptTargetGroup.h"

namespace engine {
namespace audio {

CDAudioInterruptTargetGroup::CDAudioInterruptTargetGroup() : mute_(false), enabled_(true) {
    children_.reserve(32);
}

CDAudioInterruptTargetGroup::~CDAudioInterruptTargetGroup() {
    for (Member& m : children_) {
        CC_SAFE_RELEASE(m.object);
    }
}

CDAudioInterruptTargetGroup* CDAudioInterruptTargetGroup::create() {
    CDAudioInterruptTargetGroup* group = new CDAudioInterruptTargetGroup();
    group->autorelease();
    return group;
}

void CDAudioInterruptTargetGroup::addAudioInterruptTarget(CDAudioInterruptProtocol* target) {
    if (!target) {
        return;
    }
    target->setMute(mute_);
    target->setEnabled(enabled_);
    // Null for a target that is not a CCObject; such a target must be removed before it is
    // destroyed.
    CCObject* object = dynamic_cast<CCObject*>(target);
    CC_SAFE_RETAIN(object);
    children_.push_back(Member{target, object});
}

void CDAudioInterruptTargetGroup::removeAudioInterruptTarget(CDAudioInterruptProtocol* target) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->target == target) {
            CCObject* object = it->object;
            // Erased before the release, which may destroy the target. Only the first match goes,
            // so a target added twice needs two removals.
            children_.erase(it);
            CC_SAFE_RELEASE(object);
            return;
        }
    }
}

void CDAudioInterruptTargetGroup::setMute(bool muteValue) {
    if (muteValue == mute_) {
        return;
    }
    mute_ = muteValue;
    for (Member& m : children_) {
        m.target->setMute(muteValue);
    }
}

void CDAudioInterruptTargetGroup::setEnabled(bool enabledValue) {
    if (enabledValue == enabled_) {
        return;
    }
    enabled_ = enabledValue;
    for (Member& m : children_) {
        m.target->setEnabled(enabledValue);
    }
}

} // namespace audio
} // namespace engine
