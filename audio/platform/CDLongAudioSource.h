#ifndef AUDIO_PLATFORM_CDLONGAUDIOSOURCE_H
#define AUDIO_PLATFORM_CDLONGAUDIOSOURCE_H

#include <string>

#include "audio/platform/CDAudioPlayer.h"
#include "audio/platform/CDConfig.h"
#include "cocoa/CCObject.h"

namespace engine {
namespace audio {

class CDLongAudioSource;

// Told when a long source's file changes and when it finishes playing.
class CDLongAudioSourceDelegate {
public:
    virtual void cdAudioSourceDidFinishPlaying(CDLongAudioSource* audioSource) {
        CC_UNUSED_PARAM(audioSource);
    }
    virtual void cdAudioSourceFileDidChange(CDLongAudioSource* audioSource) { CC_UNUSED_PARAM(audioSource); }

protected:
    ~CDLongAudioSourceDelegate() = default;
};

// One channel of long sounds (music): a file played by a CDAudioPlayer, with volume, loops,
// mute and enable.
class CDLongAudioSource : public CCObject, public CDAudioPlayerDelegate, public CDAudioInterruptProtocol {
public:
    CDLongAudioSource();
    ~CDLongAudioSource() override;
    bool init();
    static CDLongAudioSource* create();

    // Loads a file; the file already loaded is only paused and rewound.
    void load(const std::string& filePath);
    void play();
    void stop();
    void pause();
    void rewind();
    void resume();
    bool isPlaying();

    float volume() const { return volume_; }
    void setVolume(float volume);
    int numberOfLoops() const { return numberOfLoops_; }
    void setNumberOfLoops(int loops);

    bool mute() override { return mute_; }
    void setMute(bool muteValue) override;
    bool enabled() override { return enabled_; }
    void setEnabled(bool enabledValue) override;

    CDLongAudioSourceDelegate* delegate() const { return delegate_; }
    void setDelegate(CDLongAudioSourceDelegate* delegate) { delegate_ = delegate; }
    bool backgroundMusic() const { return backgroundMusic_; }
    void setBackgroundMusic(bool value) { backgroundMusic_ = value; }
    bool paused() const { return paused_; }
    bool systemPaused() const { return systemPaused_; }
    void setSystemPaused(bool value) { systemPaused_ = value; }
    int state() const { return state_; }
    // Null when the last file could not be opened.
    CDAudioPlayer* audioSourcePlayer() const { return audioSourcePlayer_; }
    const std::string& audioSourceFilePath() const { return audioSourceFilePath_; }

    // CDAudioPlayerDelegate
    void audioPlayerDidFinishPlaying(CDAudioPlayer* player, bool successfully) override;
    void audioPlayerBeginInterruption(CDAudioPlayer* player) override;
    void audioPlayerEndInterruption(CDAudioPlayer* player) override;

private:
    void releasePlayer();

    CDAudioPlayer* audioSourcePlayer_;
    std::string audioSourceFilePath_;
    int numberOfLoops_;
    float volume_;
    CDLongAudioSourceDelegate* delegate_;
    bool mute_;
    bool enabled_;
    bool backgroundMusic_;
    bool paused_;
    bool systemPaused_;
    int state_;
};

} // namespace audio
} // namespace engine

#endif
