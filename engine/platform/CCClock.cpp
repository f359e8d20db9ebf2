/*
 * Reads the time from one process-wide replaceable source, falling back to gettimeofday, and turns
 * two readings into a difference in seconds.
 */
#include "platform/CCClock.h"

#include <sys/time.h>

namespace engine {

namespace {
CCClock::TimeSource& timeSource() {
    static CCClock::TimeSource source;
    return source;
}
} // namespace

bool CCClock::getTimeOfDay(cc_timeval* tp) {
    if (!tp) {
        return false;
    }
    if (const TimeSource& source = timeSource()) {
        *tp = source();
        return true;
    }
    timeval now;
    gettimeofday(&now, nullptr);
    tp->tv_sec = now.tv_sec;
    tp->tv_usec = now.tv_usec;
    return true;
}

void CCClock::setTimeSource(TimeSource source) {
    timeSource() = std::move(source);
}

// The microsecond part may be negative: from 1 s 900000 us to 3 s 100000 us is 2 - 0.8 = 1.2.
double CCClock::secondsBetween(const cc_timeval& start, const cc_timeval& end) {
    return static_cast<double>(end.tv_sec - start.tv_sec) +
           static_cast<double>(end.tv_usec - start.tv_usec) / 1e6;
}

} // namespace engine
