/*
 * Small macros for freeing memory, counting references and leaving blocks early, along with a
 * fatal assertion. Those with several statements are wrapped in do/while (0), so that a use
 * followed by a semicolon is a single statement, even in an if/else without braces. The pointer
 * macros name their argument more than once, so it should be a plain variable or field and not an
 * expression with side effects.
 */
#ifndef ENGINE_PLATFORM_MACROS_H
#define ENGINE_PLATFORM_MACROS_H

#include <cstdio>
#include <cstdlib>

// Common helpers shared by every engine source.

#define CC_SAFE_DELETE(p)                                                                                    \
    do {                                                                                                     \
        delete (p);                                                                                          \
        (p) = nullptr;                                                                                       \
    } while (0)
// For arrays from new[] only; single objects need CC_SAFE_DELETE. No null test is needed because
// delete[] on null does nothing, and clearing the pointer makes a repeated use harmless.
#define CC_SAFE_DELETE_ARRAY(p)                                                                              \
    do {                                                                                                     \
        delete[](p);                                                                                         \
        (p) = nullptr;                                                                                       \
    } while (0)
// For memory from malloc and its relatives. Memory from new must not come here, since mixing the
// two allocators is undefined.
#define CC_SAFE_FREE(p)                                                                                      \
    do {                                                                                                     \
        if (p) {                                                                                             \
            std::free(p);                                                                                    \
            (p) = nullptr;                                                                                   \
        }                                                                                                    \
    } while (0)
// The pointer keeps its value and may dangle afterwards, so this suits destructors and fields that
// are assigned again at once. Elsewhere use CC_SAFE_RELEASE_NULL.
#define CC_SAFE_RELEASE(p)                                                                                   \
    do {                                                                                                     \
        if (p) {                                                                                             \
            (p)->release();                                                                                  \
        }                                                                                                    \
    } while (0)
// The pointer is cleared only after release() returns, so code that runs during the release still
// sees the old value.
#define CC_SAFE_RELEASE_NULL(p)                                                                              \
    do {                                                                                                     \
        if (p) {                                                                                             \
            (p)->release();                                                                                  \
            (p) = nullptr;                                                                                   \
        }                                                                                                    \
    } while (0)
// When one held object replaces another, retain the new one before releasing the old. Both may be
// the same object, and releasing first could destroy it.
#define CC_SAFE_RETAIN(p)                                                                                    \
    do {                                                                                                     \
        if (p) {                                                                                             \
            (p)->retain();                                                                                   \
        }                                                                                                    \
    } while (0)
// Not wrapped in do/while (0) like the others, because the break would then leave only the
// wrapper. It leaves the nearest enclosing loop or switch, which includes a do/while (0) block
// used to jump to shared cleanup. Being a bare if, it would capture an else written after it.
#define CC_BREAK_IF(cond)                                                                                    \
    if (cond)                                                                                                \
    break

// The cast keeps the compiler from warning about an unused name. The argument is still evaluated,
// so a call passed here does run.
#define CC_UNUSED_PARAM(x) (void)(x)

namespace engine {
// Stops the program: prints the condition, the function, the source path from "engine/" on and the line.
[[noreturn]] void ccAssertFailed(const char* cond, const char* function, const char* file, int line,
                                 const char* message);
} // namespace engine

// Fatal assertion for programming errors (never for outside input). Kept in every build type.
#define CCAssert(cond, msg)                                                                                  \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            ::engine::ccAssertFailed(#cond, __func__, __FILE__, __LINE__, msg);                              \
        }                                                                                                    \
    } while (0)

// Lets GCC and Clang check the arguments against the format string. Positions count from 1, and in
// a non-static method the hidden this takes position 1, so a method taking (const char* fmt, ...)
// needs 2, 3. A function that takes a va_list passes 0 as first_arg.
#define CC_FORMAT_PRINTF(fmt_idx, first_arg) __attribute__((format(printf, fmt_idx, first_arg)))

#endif
