#ifndef GAME_SERVICES_CSERVICEEVENTQUEUE_H
#define GAME_SERVICES_CSERVICEEVENTQUEUE_H

#include <deque>
#include <functional>

#include "ILogicLoop.h"

// Where the service stand-ins put the results they report "later": each posted callback runs on the
// main thread in a following frame, as a director logic loop, in the order posted. Callbacks posted
// while the queue is being drained run in the next drain. Main thread only.
class CServiceEventQueue : public engine::ILogicLoop {
public:
    static CServiceEventQueue& shared();

    void post(std::function<void()> callback);
    // Runs what was queued before this call; returns how many ran.
    int drain();
    bool empty() const { return m_pending.empty(); }
    // Drops everything queued.
    void clear() { m_pending.clear(); }

    // Registers the queue as a logic loop of the shared director (once per director).
    void attachToDirector();

    void runLogicLoop() override { drain(); }

private:
    CServiceEventQueue() = default;
    std::deque<std::function<void()>> m_pending;
};

#endif
