#include "audio/platform/CDNotificationCenter.h"

#include <algorithm>

namespace engine {
namespace audio {

CDNotificationCenter* CDNotificationCenter::defaultCenter() {
    // Never destroyed: worker threads may still post while the process exits.
    static CDNotificationCenter* center = new CDNotificationCenter();
    return center;
}

void CDNotificationCenter::addObserver(const void* observer, const std::string& name, Handler handler) {
    if (!observer || !handler) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.push_back(Entry{observer, name, std::make_shared<Handler>(std::move(handler))});
}

void CDNotificationCenter::removeObserver(const void* observer) {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [observer](const Entry& e) { return e.observer == observer; }),
                   entries_.end());
}

void CDNotificationCenter::postNotification(const std::string& name, void* object) {
    // Handlers run outside the lock, so that they may subscribe, unsubscribe or post themselves.
    std::vector<std::shared_ptr<Handler>> matching;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const Entry& e : entries_) {
            if (e.name.empty() || e.name == name) {
                matching.push_back(e.handler);
            }
        }
    }
    for (const std::shared_ptr<Handler>& handler : matching) {
        (*handler)(name, object);
    }
}

} // namespace audio
} // namespace engine
