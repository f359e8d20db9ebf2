#ifndef ENGINE_COCOA_CCNS_H
#define ENGINE_COCOA_CCNS_H

#include "cocoa/CCGeometry.h"

#include <string>
#include <vector>

namespace engine {

// Text forms of geometry as found in property lists. Malformed text reads as the zero value; numbers are read
// with atof, so a piece that is not a number reads as 0.

// "{x,y}" -> point.
CCPoint CCPointFromString(const char* text);
// "{w,h}" -> size.
CCSize CCSizeFromString(const char* text);
// "{{x,y},{w,h}}" -> rectangle.
CCRect CCRectFromString(const char* text);

// Splits the text between the first "{" and the first "}" at every ",". True only with exactly two non-empty
// pieces in out; otherwise false with out emptied. Text outside the braces is ignored.
bool splitBracedPair(const char* text, std::vector<std::string>& out);

} // namespace engine

#endif
