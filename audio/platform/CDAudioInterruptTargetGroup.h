#ifndef AUDIO_PLATFORM_CDAUDIOINTERRUPTTARGETGROUP_H
#define AUDIO_PLATFORM_CDAUDIOINTERRUPTTARGETGROUP_H

#include <vector>

#include "audio/platform/CDConfig.h"
#include "cocoa/CCObject.h"

namespace engine {
namespace audio {

// Passes mute and enable to a set of audio objects at once.
class CDAudioInterruptTargetGroup : public CCObject, public CDAudioInterruptProtocol {
public:
    CDAudioInterruptTargetGroup();
    ~CDAudioInterruptTargetGroup() override;
    static CDAudioInterruptTargetGroup* create();

    // The member takes the group's mute and enabled, then joins it (retained when it is a CCObject).
    void addAudioInterruptTarget(CDAudioInterruptProtocol* target);
    void removeAudioInterruptTarget(CDAudioInterruptProtocol* target);
    unsigned int count() const { return static_cast<unsigned int>(children_.size()); }

    bool mute() override { return mute_; }
    void setMute(bool muteValue) override;
    bool enabled() override { return enabled_; }
    void setEnabled(bool enabledValue) override;

private:
    struct Member {
        CDAudioInterruptProtocol* target;
        CCObject* object;
    };
    bool mute_;
    bool enabled_;
    std::vector<Member> children_;
};

} // namespace audio
} // namespace engine

#endif
