#ifndef AUDIO_PLATFORM_CDASYNCHBUFFERLOADER_H
#define AUDIO_PLATFORM_CDASYNCHBUFFERLOADER_H

#include <string>
#include <vector>

#include "cocoa/CCObject.h"

namespace engine {

class CCArray;

namespace audio {

class CDSoundEngine;

// One file to load into one buffer id.
class CDBufferLoadRequest : public CCObject {
public:
    CDBufferLoadRequest() : soundId_(0) {}
    bool init(int soundId, const std::string& filePath);
    static CDBufferLoadRequest* create(int soundId, const std::string& filePath);

    int soundId() const { return soundId_; }
    const std::string& filePath() const { return filePath_; }

private:
    int soundId_;
    std::string filePath_;
};

// Loads a list of requests into the engine's buffers on a background thread, advancing the
// engine's progress, then posts kCDN_AsynchLoadComplete.
class CDAsynchBufferLoader : public CCObject {
public:
    CDAsynchBufferLoader();
    ~CDAsynchBufferLoader() override;
    // Takes the CDBufferLoadRequest elements of the array (others are skipped) and the engine, both
    // retained until the loader is released.
    bool init(CCArray* loadRequests, CDSoundEngine* engine);
    // The body of the operation.
    void main();

private:
    std::vector<CDBufferLoadRequest*> loadRequests_;
    CDSoundEngine* soundEngine_;
};

} // namespace audio
} // namespace engine

#endif
