#include "platform/linux/CCDirectorCaller.h"

#include <chrono>
#include <thread>

#include "CCDirector.h"
#include "platform/CCDisplayLink.h"
#include "platform/linux/CCSDLView.h"

namespace engine {

namespace {
CCDirectorCaller* s_sharedDirectorCaller = nullptr;
// Set when the shared driver was destroyed while its loop was running: the loop frees it on exit.
CCDirectorCaller* s_pendingDelete = nullptr;
} // namespace

CCDirectorCaller* CCDirectorCaller::sharedDirectorCaller() {
    if (!s_sharedDirectorCaller) {
        s_sharedDirectorCaller = new CCDirectorCaller();
    }
    return s_sharedDirectorCaller;
}

void CCDirectorCaller::destroy() {
    CCDirectorCaller* caller = s_sharedDirectorCaller;
    s_sharedDirectorCaller = nullptr;
    if (!caller) {
        return;
    }
    caller->m_bStopRequested = true;
    caller->m_bLinkActive = false;
    if (caller->m_bRunning) {
        s_pendingDelete = caller;
    } else {
        delete caller;
    }
}

void CCDirectorCaller::startMainLoop() {
    m_bLinkActive = true;
}

void setDisplayLinkInterval(double seconds) {
    CCDirectorCaller::sharedDirectorCaller()->setAnimationInterval(seconds);
}

void CCDirectorCaller::setAnimationInterval(double seconds) {
    // Under 1/60 s the whole part would be 0 refreshes; the link cannot run faster than the display.
    const double refreshes = seconds * kRefreshRate;
    setInterval(refreshes >= 1.0 ? static_cast<int>(refreshes + 1e-9) : 1);
    startMainLoop();
}

bool CCDirectorCaller::pumpEvents() {
    if (m_eventPump) {
        return m_eventPump();
    }
    // By default the shared SDL view's events (input, window close).
    if (CCSDLView* view = CCSDLView::sharedView()) {
        return view->pollEvents();
    }
    return true;
}

void CCDirectorCaller::doCaller() {
    CCDirector::sharedDirector()->mainLoop();
}

void CCDirectorCaller::runLoop() {
    using clock = std::chrono::steady_clock;
    m_bRunning = true;
    m_bStopRequested = false;
    clock::time_point next = clock::now();
    while (!m_bStopRequested) {
        if (!pumpEvents()) {
            break;
        }
        if (m_bStopRequested) {
            break;
        }
        if (m_bLinkActive) {
            doCaller();
            ++m_framesRun;
        }
        if (m_bStopRequested || (m_maxFrames && m_framesRun >= m_maxFrames) ||
            !CCDirector::hasSharedDirector()) {
            break;
        }
        next += std::chrono::duration_cast<clock::duration>(
            std::chrono::duration<double>(interval() / kRefreshRate));
        const clock::time_point now = clock::now();
        if (next < now) {
            next = now; // late: do not try to catch up
        } else {
            std::this_thread::sleep_until(next);
        }
    }
    m_bRunning = false;
    if (s_pendingDelete == this) {
        s_pendingDelete = nullptr;
        delete this;
    }
}

} // namespace engine
