#ifndef ENGINE_PLATFORM_LINUX_CCTEXTRENDERER_H
#define ENGINE_PLATFORM_LINUX_CCTEXTRENDERER_H

#include <memory>

namespace engine {

struct CCTextStyle {
    const char* fontName = nullptr;
    float fontSize = 0; // pixels; 0 or less means 12
    float fillR = 1, fillG = 1, fillB = 1;
    bool shadow = false;
    float shadowOffsetX = 0, shadowOffsetY = 0; // y positive is up
    float shadowBlur = 0;
    bool stroke = false;
    float strokeR = 1, strokeG = 1, strokeB = 1;
    float strokeWidth = 1;
};

struct CCTextBitmap {
    std::unique_ptr<unsigned char[]> pixels; // RGBA8888, premultiplied, top row first
    int width = 0;
    int height = 0;
};

struct CCTextSize {
    int width = 0;
    int height = 0;
};

// Size of UTF-8 text in the style's font: each "\n"-separated line is word-wrapped to maxWidth (0 or
// less: unbounded) and cut to the whole lines that fit maxHeight (0 or less: unbounded; at least one
// line); the width is the widest line, the height the sum of the lines' heights. False when no font
// can be loaded.
bool ccMeasureText(const char* text, int maxWidth, int maxHeight, const CCTextStyle& style, CCTextSize* out);

// Renders text into a new bitmap: requested size, alignment (low four bits horizontal 1 left,
// 2 right, 3 centre; next four vertical 1 top, 2 bottom, 3 centre), margins for stroke and shadow.
// False for null text, a missing font, or a bitmap that would be empty or too large.
bool ccRenderText(const char* text, int width, int height, int alignment, const CCTextStyle& style,
                  CCTextBitmap* out);

} // namespace engine

#endif
