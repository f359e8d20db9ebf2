/*
 * Loads a batch of sound files into engine buffers one after another and reports progress. init()
 * collects the requests and the engine, holding a reference to both; main() then does the loading
 * on the thread that calls it and posts the completion notification from that same thread.
 */
#include "audio/platform/CDAsynchBufferLoader.h"

#include "audio/platform/CDConfig.h"
#include "audio/platform/CDNotificationCenter.h"
#include "audio/platform/CDSoundEngine.h"
#include "cocoa/CCArray.h"

namespace engine {
namespace audio {

bool CDBufferLoadRequest::init(int soundId, const std::string& filePath) {
    soundId_ = soundId;
    filePath_ = filePath;
    return true;
}

CDBufferLoadRequest* CDBufferLoadRequest::create(int soundId, const std::string& filePath) {
    CDBufferLoadRequest* request = new CDBufferLoadRequest();
    request->init(soundId, filePath);
    // The caller gets no reference of its own and must retain the request to keep it; the loader's
    // init() does.
    request->autorelease();
    return request;
}

CDAsynchBufferLoader::CDAsynchBufferLoader() : soundEngine_(nullptr) {}

CDAsynchBufferLoader::~CDAsynchBufferLoader() {
    for (CDBufferLoadRequest* r : loadRequests_) {
        r->release();
    }
    CC_SAFE_RELEASE(soundEngine_);
}

bool CDAsynchBufferLoader::init(CCArray* loadRequests, CDSoundEngine* engine) {
    if (loadRequests) {
        // A copy of the list: the caller's array may change while the loader works.
        const unsigned int n = loadRequests->count();
        for (unsigned int i = 0; i < n; ++i) {
            if (CDBufferLoadRequest* r = dynamic_cast<CDBufferLoadRequest*>(loadRequests->objectAtIndex(i))) {
                r->retain();
                loadRequests_.push_back(r);
            }
        }
    }
    CC_SAFE_RETAIN(engine);
    soundEngine_ = engine;
    return true;
}

void CDAsynchBufferLoader::main() {
    // Without an engine no completion notification is posted either.
    if (!soundEngine_) {
        return;
    }
    soundEngine_->setAsynchLoadProgress(0.0f);
    if (!loadRequests_.empty()) {
        // Equal steps per file: four requests add 0.25 each, giving 0.25, 0.5, 0.75 and 1.
        const float increment = 1.0f / static_cast<float>(loadRequests_.size());
        for (CDBufferLoadRequest* r : loadRequests_) {
            soundEngine_->loadBuffer(r->soundId(), r->filePath());
            soundEngine_->setAsynchLoadProgress(soundEngine_->asynchLoadProgress() + increment);
        }
    }
    // Set outright, since summed fractions can miss 1 by rounding and an empty list adds no steps.
    soundEngine_->setAsynchLoadProgress(1.0f);
    CDNotificationCenter::defaultCenter()->postNotification(kCDN_AsynchLoadComplete);
}

} // namespace audio
} // namespace engine
