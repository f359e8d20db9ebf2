#ifndef AUDIO_PLATFORM_CDBUFFERMANAGER_H
#define AUDIO_PLATFORM_CDBUFFERMANAGER_H

#include <string>
#include <unordered_map>
#include <vector>

#include "cocoa/CCObject.h"

namespace engine {
namespace audio {

class CDSoundEngine;

// Maps sound file paths to buffer ids of a sound engine, reusing the ids of released files.
class CDBufferManager : public CCObject {
public:
    CDBufferManager();
    // The engine is not retained; it must outlive the manager's use.
    bool initWithEngine(CDSoundEngine* engine);

    // The path's buffer id; with create, a path not loaded yet is loaded into a free id. -1 when the
    // path is not loaded (without create) or cannot be loaded.
    int bufferForFile(const std::string& filePath, bool create);
    void releaseBufferForFile(const std::string& filePath);

    unsigned int loadedBufferCount() const { return static_cast<unsigned int>(loadedBuffers_.size()); }
    int nextBufferId() const { return nextBufferId_; }

private:
    std::unordered_map<std::string, int> loadedBuffers_;
    std::vector<int> freedBuffers_;
    CDSoundEngine* soundEngine_;
    int nextBufferId_;
};

} // namespace audio
} // namespace engine

#endif
