#ifndef ENGINE_PLATFORM_COMMON_H
#define ENGINE_PLATFORM_COMMON_H

#include "platform/CCPlatformMacros.h"

namespace engine {

// Longest message CCLog writes after its prefix; longer ones are cut.
constexpr int kMaxLogLength = 16 * 1024;

// printf-style engine log: "Engine: " + message + newline on standard output. Outside text (script
// strings, file names, server text) goes through "%s" only; CCLogText makes that the easy way.
void CCLog(const char* format, ...) CC_FORMAT_PRINTF(1, 2);

// Logs one piece of text as it stands (never interpreted as a format).
void CCLogText(const char* text);

// Script log: the text and a newline, no prefix.
void CCLuaLog(const char* text);

// Shows the message to the player (a message box with one "OK" button when there is a window, the log
// otherwise); either text may be null.
void CCMessageBox(const char* pszMsg, const char* pszTitle);

} // namespace engine

#endif
