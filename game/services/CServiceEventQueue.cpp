/*
 * Delays callbacks by collecting them in post() and running them in drain(), which the director
 * reaches through runLogicLoop(). Nothing runs until attachToDirector() has been called or someone
 * drains the queue directly.
 */
#include "services/CServiceEventQueue.h"

#include "CCDirector.h"

CServiceEventQueue& CServiceEventQueue::shared() {
    static CServiceEventQueue queue;
    return queue;
}

void CServiceEventQueue::post(std::function<void()> callback) {
    // Calling an empty std::function would throw, so it is left out here.
    if (callback)
        m_pending.push_back(std::move(callback));
}

int CServiceEventQueue::drain() {
    std::deque<std::function<void()>> batch;
    // Taking the whole batch first makes the drain finite even if a callback posts again. A
    // clear() made by a callback does not stop the rest of this batch.
    batch.swap(m_pending);
    int ran = 0;
    while (!batch.empty()) {
        std::function<void()> callback = std::move(batch.front());
        batch.pop_front();
        callback();
        ++ran;
    }
    return ran;
}

void CServiceEventQueue::attachToDirector() {
    engine::CCDirector* director = engine::CCDirector::sharedDirector();
    // Removing first keeps one entry however often this runs.
    director->removeLogicLoop(this);
    director->addLogicLoop(this);
}
