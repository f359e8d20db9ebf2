/*
 * Parses brace-delimited text into points, sizes and rectangles. splitBracedPair does the shared
 * work of cutting out two pieces, and readNumber turns each into a float. CCRectFromString first
 * cuts its text into a point part and a size part so that it can reuse the same splitter. A
 * structural failure yields the zero value as a whole, never a half-filled one.
 */
#include "cocoa/CCNS.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

// Rounds like the hardware does, without the undefined behaviour of casting an out-of-range double.
float toFloat(double value) {
    if (value > FLT_MAX) {
        return HUGE_VALF;
    }
    if (value < -FLT_MAX) {
        return -HUGE_VALF;
    }
    // NaN fails both range tests and reaches this cast, which keeps it NaN.
    return static_cast<float>(value);
}

float readNumber(const std::string& text) {
    return toFloat(std::atof(text.c_str()));
}

} // namespace

bool splitBracedPair(const char* text, std::vector<std::string>& out) {
    out.clear();
    if (text == nullptr || *text == '\0') {
        return false;
    }
    const std::string content(text);
    const size_t left = content.find('{');
    const size_t right = content.find('}');
    if (left == std::string::npos || right == std::string::npos || right < left) {
        return false;
    }
    const std::string inner = content.substr(left + 1, right - left - 1);
    // Text such as {{1,2},{3,4}} leaves {1,2 here and is refused, so a rectangle's text does not
    // read as a point.
    if (inner.empty() || inner.find_first_of("{}") != std::string::npos) {
        return false;
    }

    size_t start = 0;
    while (true) {
        const size_t comma = inner.find(',', start);
        if (comma == std::string::npos) {
            out.push_back(inner.substr(start));
            break;
        }
        out.push_back(inner.substr(start, comma - start));
        start = comma + 1;
    }

    // Empty pieces are counted too: {1,2,} splits into three and is refused.
    if (out.size() != 2 || out[0].empty() || out[1].empty()) {
        out.clear();
        return false;
    }
    return true;
}

CCPoint CCPointFromString(const char* text) {
    CCPoint point = CCPointZero;
    std::vector<std::string> pieces;
    if (splitBracedPair(text, pieces)) {
        point.setPoint(readNumber(pieces[0]), readNumber(pieces[1]));
    }
    return point;
}

CCSize CCSizeFromString(const char* text) {
    CCSize size = CCSizeZero;
    std::vector<std::string> pieces;
    if (splitBracedPair(text, pieces)) {
        size.setSize(readNumber(pieces[0]), readNumber(pieces[1]));
    }
    return size;
}

CCRect CCRectFromString(const char* text) {
    if (text == nullptr) {
        return CCRectZero;
    }
    const std::string content(text);

    // The outer braces span from the first "{" to the third "}".
    const size_t left = content.find('{');
    size_t right = content.find('}');
    // Steps on to the second and then the third closing brace; with fewer than three, right ends
    // as npos.
    for (int i = 1; i < 3 && right != std::string::npos; ++i) {
        right = content.find('}', right + 1);
    }
    if (left == std::string::npos || right == std::string::npos || right < left) {
        return CCRectZero;
    }
    const std::string inner = content.substr(left + 1, right - left - 1);

    const size_t pointEnd = inner.find('}');
    if (pointEnd == std::string::npos) {
        return CCRectZero;
    }
    // Searching from the point's closing brace skips the comma inside it: {1,2},{3,4} has pointEnd
    // 4 and comma 5, giving {1,2} and {3,4}.
    const size_t comma = inner.find(',', pointEnd);
    if (comma == std::string::npos) {
        return CCRectZero;
    }
    const std::string pointText = inner.substr(0, comma);
    const std::string sizeText = inner.substr(comma + 1);

    std::vector<std::string> pointPieces;
    std::vector<std::string> sizePieces;
    if (!splitBracedPair(pointText.c_str(), pointPieces) || !splitBracedPair(sizeText.c_str(), sizePieces)) {
        return CCRectZero;
    }
    return CCRect(readNumber(pointPieces[0]), readNumber(pointPieces[1]), readNumber(sizePieces[0]),
                  readNumber(sizePieces[1]));
}

} // namespace engine
