#ifndef ENGINE_PLATFORM_LINUX_CCDIRECTORCALLER_H
#define ENGINE_PLATFORM_LINUX_CCDIRECTORCALLER_H

#include <atomic>
#include <functional>

namespace engine {

// The display link: runs the director's main loop once every `interval` refreshes of a 60 Hz display.
// The frame loop itself (runLoop) blocks until it is stopped, the event pump reports a quit, the frame
// limit is reached or the director has ended.
class CCDirectorCaller {
public:
    static constexpr double kRefreshRate = 60.0;

    static CCDirectorCaller* sharedDirectorCaller();
    // Stops the loop and forgets the shared driver.
    static void destroy();

    // Activates the link with the current interval.
    void startMainLoop();
    // Frame interval = whole part of seconds x 60, at least 1; activates the link.
    void setAnimationInterval(double seconds);
    int interval() const { return m_nInterval.load(); }
    void setInterval(int interval) { m_nInterval.store(interval < 1 ? 1 : interval); }
    bool isLinkActive() const { return m_bLinkActive; }

    // One main-loop pass of the shared director.
    void doCaller();

    // Called before every frame; returning false ends the loop (e.g. the window was closed). Without
    // one the shared SDL view's events are polled.
    void setEventPump(std::function<bool()> pump) { m_eventPump = std::move(pump); }
    // 0 means no limit.
    void setMaxFrames(unsigned long frames) { m_maxFrames = frames; }
    unsigned long getFramesRun() const { return m_framesRun; }

    // Runs frames at the interval until stopped.
    void runLoop();
    void stopMainLoop() { m_bStopRequested = true; }
    bool isRunning() const { return m_bRunning; }

private:
    CCDirectorCaller() = default;
    bool pumpEvents();

    std::atomic<int> m_nInterval{1};
    bool m_bLinkActive = false;
    bool m_bRunning = false;
    bool m_bStopRequested = false;
    unsigned long m_maxFrames = 0;
    unsigned long m_framesRun = 0;
    std::function<bool()> m_eventPump;
};

} // namespace engine

#endif
