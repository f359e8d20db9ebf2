#ifndef ENGINE_PLATFORM_CCCLOCK_H
#define ENGINE_PLATFORM_CCCLOCK_H

#include <functional>

namespace engine {

// A wall-clock reading: whole seconds and microseconds.
struct cc_timeval {
    long tv_sec = 0;
    long tv_usec = 0;
};

// The clock the director measures frames with. Tests install their own source.
class CCClock {
public:
    using TimeSource = std::function<cc_timeval()>;

    // The current time from the installed source (the wall clock by default). Always true.
    static bool getTimeOfDay(cc_timeval* tp);
    // An empty source restores the wall clock.
    static void setTimeSource(TimeSource source);
    // (end - start) in seconds.
    static double secondsBetween(const cc_timeval& start, const cc_timeval& end);
};

} // namespace engine

#endif
