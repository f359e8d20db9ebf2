/*
 * Compiles a PCRE pattern for one call, runs it once from the start of the text and accepts the
 * text if the match spans it.
 */
#include "update/CRegularCheck.h"

#include <pcre.h>

#include <cstring>

bool RegularCheck(const char* pattern, const char* text, int flags) {
    if (!pattern || !*pattern || !text || !*text)
        return false;
    const char* error = nullptr;
    int errorOffset = 0;
    pcre* compiled = pcre_compile(pattern, flags, &error, &errorOffset, nullptr);
    if (!compiled)
        return false;
    const int length = int(std::strlen(text));
    int vector[3] = {0, 0, 0}; // room for the whole match only
    const int result = pcre_exec(compiled, nullptr, text, length, 0, 0, vector, 3);
    pcre_free(compiled);
    // A result of 0 is still a match, with more groups than the vector holds. Pattern "a|ab" on
    // "ab" stops at "a", so the end 1 differs from length 2 and the check fails.
    return result >= 0 && vector[0] == 0 && vector[1] == length;
}
