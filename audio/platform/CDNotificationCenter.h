#ifndef AUDIO_PLATFORM_CDNOTIFICATIONCENTER_H
#define AUDIO_PLATFORM_CDNOTIFICATIONCENTER_H

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {
namespace audio {

// The process-wide notification centre of the audio classes: observers subscribe to a name and are
// called on the thread that posts it. Usable from any thread.
class CDNotificationCenter {
public:
    typedef std::function<void(const std::string& name, void* object)> Handler;

    static CDNotificationCenter* defaultCenter();

    // Calls the handler for every post of the name (an empty name matches every post).
    void addObserver(const void* observer, const std::string& name, Handler handler);
    // Removes every subscription of the observer.
    void removeObserver(const void* observer);
    void postNotification(const std::string& name, void* object = nullptr);

private:
    struct Entry {
        const void* observer;
        std::string name;
        std::shared_ptr<Handler> handler;
    };
    std::mutex mutex_;
    std::vector<Entry> entries_;
};

} // namespace audio
} // namespace engine

#endif
