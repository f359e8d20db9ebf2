#ifndef TESTS_SUPPORT_LABEL_TEST_SUPPORT_H
#define TESTS_SUPPORT_LABEL_TEST_SUPPORT_H

// Shared pieces of the label tests: bitmap-font description text written from a glyph table, a page image
// with one coloured box per glyph, and the director frame fixture of the sprite tests.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/sprite_test_support.h"
#include "platform/CCImage.h"

namespace labeltest {

using spritetest::Picture;
using spritetest::RGBA;

struct Glyph {
    unsigned int id;
    int x, y, width, height;
    int xoffset, yoffset, xadvance;
};

struct Kerning {
    int first, second, amount;
};

struct FontLayout {
    int lineHeight = 20;
    std::string page = "font.png";
    std::vector<Glyph> glyphs;
    std::vector<Kerning> kernings;
    std::string lineEnd = "\n";
};

// The text layout of a bitmap-font description.
inline std::string fntText(const FontLayout& f) {
    std::string out;
    auto line = [&](const std::string& l) { out += l + f.lineEnd; };
    line("info face=\"Test\" size=32 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
         "padding=1,2,3,4 spacing=1,1");
    line("common lineHeight=" + std::to_string(f.lineHeight) +
         " base=16 scaleW=128 scaleH=128 pages=1 packed=0");
    line("page id=0 file=\"" + f.page + "\"");
    line("chars count=" + std::to_string(f.glyphs.size()));
    for (const Glyph& g : f.glyphs) {
        char text[256];
        std::snprintf(
            text, sizeof text,
            "char id=%u   x=%d    y=%d    width=%d    height=%d    xoffset=%d   yoffset=%d   xadvance=%d   "
            "page=0  chnl=15",
            g.id, g.x, g.y, g.width, g.height, g.xoffset, g.yoffset, g.xadvance);
        line(text);
    }
    if (!f.kernings.empty()) {
        line("kernings count=" + std::to_string(f.kernings.size()));
    }
    for (const Kerning& k : f.kernings) {
        line("kerning first=" + std::to_string(k.first) + "  second=" + std::to_string(k.second) +
             "  amount=" + std::to_string(k.amount));
    }
    return out;
}

// A 128 x 128 page: each glyph's rectangle filled opaque white (the rest transparent).
inline std::string pagePNG(const FontLayout& f, unsigned int size = 128) {
    Picture p(size, size, RGBA{0, 0, 0, 0});
    for (const Glyph& g : f.glyphs) {
        if (g.x >= 0 && g.y >= 0 && g.width > 0 && g.height > 0 && g.x + g.width <= static_cast<int>(size) &&
            g.y + g.height <= static_cast<int>(size)) {
            p.fill(static_cast<unsigned int>(g.x), static_cast<unsigned int>(g.y),
                   static_cast<unsigned int>(g.width), static_cast<unsigned int>(g.height),
                   RGBA{255, 255, 255, 255});
        }
    }
    return spritetest::png(p);
}

// Glyphs for "A" .. "Z", "a" .. "z", "0" .. "9" and the space, 10 x 12 pixel boxes on a grid, advance 9.
inline FontLayout simpleFont() {
    FontLayout f;
    int cell = 0;
    auto add = [&](unsigned int id) {
        const int col = cell % 10;
        const int row = cell / 10;
        f.glyphs.push_back(Glyph{id, col * 12, row * 14, 10, 12, 0, 4, 9});
        ++cell;
    };
    for (unsigned int c = 'A'; c <= 'Z'; ++c)
        add(c);
    for (unsigned int c = 'a'; c <= 'z'; ++c)
        add(c);
    for (unsigned int c = '0'; c <= '9'; ++c)
        add(c);
    // The space: no pixels, advance 5.
    f.glyphs.push_back(Glyph{' ', 120, 0, 0, 0, 0, 0, 5});
    return f;
}

// A readable bitmap font: each character rendered with the system font into its own cell of a page
// (white on transparent, straight alpha), the advance being the rendered width.
inline FontLayout renderedFont(const std::string& chars, float size, Picture* page) {
    FontLayout f;
    f.lineHeight = 0;
    unsigned int x = 0;
    unsigned int y = 0;
    unsigned int rowHeight = 0;
    for (char ch : chars) {
        const char text[2] = {ch, 0};
        engine::CCImage* image = new engine::CCImage();
        if (image->initWithString(text, 0, 0, engine::CCImage::kAlignTopLeft, "DejaVu Sans", size)) {
            const unsigned int w = image->getWidth();
            const unsigned int h = image->getHeight();
            if (x + w > page->width) {
                x = 0;
                y += rowHeight + 1;
                rowHeight = 0;
            }
            if (y + h <= page->height) {
                const unsigned char* data = image->getData();
                for (unsigned int j = 0; j < h; ++j)
                    for (unsigned int i = 0; i < w; ++i) {
                        const unsigned char a = data[(j * w + i) * 4 + 3];
                        page->at(x + i, y + j) = RGBA{255, 255, 255, a};
                    }
                f.glyphs.push_back(Glyph{static_cast<unsigned char>(ch), static_cast<int>(x),
                                         static_cast<int>(y), static_cast<int>(w), static_cast<int>(h), 0, 0,
                                         static_cast<int>(w)});
                f.lineHeight = std::max(f.lineHeight, static_cast<int>(h));
                x += w + 1;
                rowHeight = std::max(rowHeight, h);
            }
        } else if (ch == ' ') {
            // Nothing to draw: an advance only.
            f.glyphs.push_back(Glyph{' ', 0, 0, 0, 0, 0, 0, static_cast<int>(size / 3)});
        }
        image->release();
    }
    return f;
}

} // namespace labeltest

#endif
