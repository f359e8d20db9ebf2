#ifndef GAME_UPDATE_CREGULARCHECK_H
#define GAME_UPDATE_CREGULARCHECK_H

// True when the PCRE pattern's leftmost match covers the whole text. flags are PCRE compile options.
// False for a null or empty pattern or text, and for a pattern that does not compile.
bool RegularCheck(const char* pattern, const char* text, int flags);

#endif
