/*
 * Writes engine and script log lines to standard output under one shared mutex, and reports failed
 * assertions on standard error before aborting the process.
 */
#include "platform/CCCommon.h"

#include <cstdarg>
#include <cstring>
#include <mutex>

namespace engine {

namespace {
std::mutex& logMutex() {
    static std::mutex m;
    return m;
}
} // namespace

void CCLog(const char* format, ...) {
    char buf[kMaxLogLength + 1] = {0};
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, kMaxLogLength, format, args);
    va_end(args);
    // Taken after formatting, so that only the output is serialised; prefix, text and newline of
    // one message then stay together.
    std::lock_guard<std::mutex> lock(logMutex());
    std::fputs("Engine: ", stdout);
    std::fputs(buf, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void CCLogText(const char* text) {
    CCLog("%s", text ? text : "(null)");
}

void CCLuaLog(const char* text) {
    std::lock_guard<std::mutex> lock(logMutex());
    std::fputs(text ? text : "", stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void ccAssertFailed(const char* cond, const char* function, const char* file, int line, const char* message) {
    // Cuts the path at its first "engine/": "/src/engine/a.cpp" prints as "engine/a.cpp". A path
    // without it is printed whole.
    const char* rel = std::strstr(file, "engine/");
    std::fprintf(stderr, "Assertion failed: (%s), function %s, file %s, line %d.%s%s\n", cond, function,
                 rel ? rel : file, line, message && *message ? " " : "", message ? message : "");
    std::fflush(stderr);
    std::abort();
}

} // namespace engine
