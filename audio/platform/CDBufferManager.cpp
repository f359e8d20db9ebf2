#include "audio/platform/CDBufferManager.h"

#include "audio/platform/CDSoundEngine.h"

namespace engine {
namespace audio {

CDBufferManager::CDBufferManager() : soundEngine_(nullptr), nextBufferId_(0) {
    loadedBuffers_.reserve(64);
}

bool CDBufferManager::initWithEngine(CDSoundEngine* engine) {
    soundEngine_ = engine;
    return true;
}

int CDBufferManager::bufferForFile(const std::string& filePath, bool create) {
    auto found = loadedBuffers_.find(filePath);
    if (found != loadedBuffers_.end()) {
        return found->second;
    }
    if (!create || !soundEngine_) {
        return -1;
    }
    int soundId;
    if (!freedBuffers_.empty()) {
        soundId = freedBuffers_.back();
        freedBuffers_.pop_back();
    } else {
        soundId = nextBufferId_++;
    }
    if (soundEngine_->loadBuffer(soundId, filePath)) {
        loadedBuffers_[filePath] = soundId;
        return soundId;
    }
    freedBuffers_.push_back(soundId);
    return -1;
}

void CDBufferManager::releaseBufferForFile(const std::string& filePath) {
    const int soundId = bufferForFile(filePath, false);
    if (soundId == -1) {
        return;
    }
    soundEngine_->unloadBuffer(soundId);
    loadedBuffers_.erase(filePath);
    freedBuffers_.push_back(soundId);
}

} // namespace audio
} // namespace engine
