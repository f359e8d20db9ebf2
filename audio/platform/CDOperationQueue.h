#ifndef AUDIO_PLATFORM_CDOPERATIONQUEUE_H
#define AUDIO_PLATFORM_CDOPERATIONQUEUE_H

#include <functional>

namespace engine {
namespace audio {

// Runs background work of the audio classes, each operation on a thread of its own.
class CDOperationQueue {
public:
    static void addOperation(std::function<void()> operation);
    // Blocks until every operation added so far has finished.
    static void waitUntilAllOperationsAreFinished();
};

} // namespace audio
} // namespace engine

#endif
